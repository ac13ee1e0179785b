/*
 * Tests the queue that carries engine commands from one producer to one consumer. Commands are
 * posted singly or between BeginBatch and EndBatch, and Drain hands the published ones to a
 * callback. What finds no room in the ring waits on the producer's side until FlushPending moves
 * it over, so the tests alternate drains and flushes. They check order, completeness and that a
 * batch is never seen in part, first on one thread and then on two.
 */
#include "engine/EngineCommandQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using EKind = EngineCommand::EKind;

std::vector<EngineCommand> DrainAll(EngineCommandQueue& queue)
{
  std::vector<EngineCommand> taken;
  queue.Drain([&](const EngineCommand& c) { taken.push_back(c); });
  return taken;
}

// Drops batch marks, envelopes and tempo, so only the parameter commands are compared.
std::vector<int> ParamIndexes(const std::vector<EngineCommand>& commands)
{
  std::vector<int> indexes;
  for (const EngineCommand& c : commands)
    if (c.mKind == EKind::kParam) indexes.push_back(c.mIndex);
  return indexes;
}
} // namespace

// A full ring parks commands on the producer's side; nothing is lost and nothing overtakes.
TEST(EngineCommandQueue, FullRingParksCommandsAndKeepsTheirOrder)
{
  EngineCommandQueue queue(8);
  for (int i = 0; i < 50; ++i)
    queue.Post(EngineCommand::Param(i, i * 0.5));
  EXPECT_TRUE(queue.HasPending());

  std::vector<EngineCommand> all;
  // Each drain frees the ring and each flush refills it from the parked commands. The round limit
  // turns a command that never arrives into a failed size check instead of an endless loop.
  for (int round = 0; round < 20 && (queue.HasPending() || all.size() < 50); ++round)
  {
    for (const EngineCommand& c : DrainAll(queue))
      all.push_back(c);
    queue.FlushPending();
  }
  ASSERT_EQ(all.size(), 50u);
  for (int i = 0; i < 50; ++i)
  {
    EXPECT_EQ(all[i].mIndex, i);
    EXPECT_EQ(all[i].mValue, i * 0.5);
  }
  EXPECT_FALSE(queue.HasPending());
}

TEST(EngineCommandQueue, BatchIsPublishedWholeAtItsEnd)
{
  EngineCommandQueue queue(32);
  queue.Post(EngineCommand::Param(1, 1.0));
  queue.BeginBatch();
  queue.Post(EngineCommand::Param(2, 2.0));
  EnvelopeStages envelope;
  envelope.ResetStages(5);
  queue.Post(EngineCommand::Envelope(3, envelope));
  queue.BeginBatch(); // nested: the outer end publishes
  queue.Post(EngineCommand::Tempo(90.0));
  queue.EndBatch();
  // The inner EndBatch has published nothing: only the command posted before the batch is visible.
  EXPECT_EQ(ParamIndexes(DrainAll(queue)), std::vector<int>{1});

  queue.EndBatch();
  const std::vector<EngineCommand> batch = DrainAll(queue);
  // One pair of marks around three commands; the nested pair leaves no marks of its own.
  ASSERT_EQ(batch.size(), 5u);
  EXPECT_EQ(batch[0].mKind, EKind::kBatchBegin);
  EXPECT_EQ(batch[1].mIndex, 2);
  EXPECT_EQ(batch[2].mKind, EKind::kEnvelope);
  EXPECT_EQ(batch[2].mEnvelope.StageCount(), 5);
  EXPECT_EQ(batch[3].mKind, EKind::kTempo);
  EXPECT_EQ(batch[3].mValue, 90.0);
  EXPECT_EQ(batch[4].mKind, EKind::kBatchEnd);
}

// A batch that cannot fit the ring keeps the last value per target, in the order of those last values.
TEST(EngineCommandQueue, BatchLargerThanTheRingKeepsTheLastValuePerTarget)
{
  // Twelve commands and two marks would need 14 places. One value for each of the four targets
  // plus the marks makes 6, which just fits.
  EngineCommandQueue queue(6);
  queue.BeginBatch();
  for (int round = 0; round < 3; ++round)
    for (int i = 0; i < 4; ++i)
      queue.Post(EngineCommand::Param(i, round * 10 + i));
  queue.EndBatch();
  const std::vector<EngineCommand> batch = DrainAll(queue);
  ASSERT_EQ(batch.size(), 6u);
  EXPECT_EQ(batch.front().mKind, EKind::kBatchBegin);
  EXPECT_EQ(batch.back().mKind, EKind::kBatchEnd);
  for (int i = 0; i < 4; ++i)
  {
    EXPECT_EQ(batch[1 + i].mIndex, i);
    // The last round is 2, so target i ends at 2 * 10 + i, from 20 to 23.
    EXPECT_EQ(batch[1 + i].mValue, 20 + i);
  }
}

// One producer and one consumer thread: every drain sees whole batches, all commands arrive in order.
TEST(EngineCommandQueue, ConcurrentDrainsSeeWholeBatchesInOrder)
{
  constexpr int kBatches = 2000;
  // The largest batch has 40 commands and two marks, 42 entries, so each batch fits the ring
  // whole. Every command has an index of its own, so no two share a target.
  EngineCommandQueue queue(64);
  std::atomic<bool> done{false};
  // Plain variables, written only by the consumer and read here only after join.
  std::vector<int> received;
  bool splitBatch = false;

  std::thread consumer(
      [&]
      {
        for (;;)
        {
          // Must be read before the drain. The producer sets it after its last flush, so a drain
          // that starts after seeing true takes all that is left; read afterwards, it could end
          // the loop with commands still in the ring.
          const bool finished = done.load();
          int depth = 0;
          queue.Drain(
              [&](const EngineCommand& c)
              {
                if (c.mKind == EKind::kBatchBegin) ++depth;
                if (c.mKind == EKind::kBatchEnd) --depth;
                if (c.mKind == EKind::kParam) received.push_back(c.mIndex);
              });
          // The depth starts at 0 for each drain, so any other value here means a batch was cut
          // between two drains.
          if (depth != 0) splitBatch = true;
          if (finished) break;
          std::this_thread::yield();
        }
      });

  int next = 0;
  for (int b = 0; b < kBatches; ++b)
  {
    queue.BeginBatch();
    for (int i = 0; i < 1 + b % 40; ++i)
      queue.Post(EngineCommand::Param(next++, 0.0));
    queue.EndBatch();
    queue.FlushPending();
  }
  // Parked commands need the consumer to make room, so done may be set only once the flush
  // succeeds.
  while (!queue.FlushPending())
    std::this_thread::yield();
  done.store(true);
  consumer.join();

  EXPECT_FALSE(splitBatch);
  ASSERT_EQ(static_cast<int>(received.size()), next);
  for (int i = 0; i < next; ++i)
    ASSERT_EQ(received[i], i);
}
