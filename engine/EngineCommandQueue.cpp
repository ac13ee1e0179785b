/*
 * Implements the producer side of the command ring: posting, batching, and parking what does not
 * fit. Single commands and finished batches both become a Unit, which goes through PublishOrPark
 * and is copied into the ring as a whole or queued in mPending. Only TryPublish writes ring slots
 * and the write index.
 */
#include "engine/EngineCommandQueue.h"

#include <algorithm>
#include <set>
#include <utility>

// One slot stays empty so that equal indices can only mean an empty ring. The minimum of 3 leaves
// room for two batch markers and one command, which keeps the piece size in EndBatch at 1 or more.
EngineCommandQueue::EngineCommandQueue(int capacity)
    : mRing(static_cast<std::size_t>(std::max(capacity, 3)) + 1)
{
}

void EngineCommandQueue::Post(const EngineCommand& command)
{
  if (mBatchDepth > 0)
  {
    mBatch.push_back(command);
    return;
  }
  PublishOrPark(Unit{command});
}

void EngineCommandQueue::BeginBatch()
{
  if (mBatchDepth++ == 0) mBatch.clear();
}

void EngineCommandQueue::EndBatch()
{
  // The first test stops an unmatched call before the depth could go below zero.
  if (mBatchDepth == 0 || --mBatchDepth > 0) return;
  Unit batch = std::move(mBatch);
  mBatch.clear();
  if (batch.size() + 2 > static_cast<std::size_t>(Capacity())) batch = Coalesced(batch);
  const std::size_t piece = static_cast<std::size_t>(Capacity()) - 2;
  // With capacity 512 a piece holds 510 commands, so 600 go out as 510 and 90. The test for first
  // == 0 lets an empty batch through once, as a bare pair of markers.
  for (std::size_t first = 0; first < batch.size() || first == 0; first += piece)
  {
    Unit unit;
    unit.reserve(std::min(piece, batch.size() - first) + 2);
    unit.push_back(EngineCommand::Marker(EngineCommand::EKind::kBatchBegin));
    const std::size_t last = std::min(first + piece, batch.size());
    unit.insert(unit.end(), batch.begin() + static_cast<std::ptrdiff_t>(first),
                batch.begin() + static_cast<std::ptrdiff_t>(last));
    unit.push_back(EngineCommand::Marker(EngineCommand::EKind::kBatchEnd));
    PublishOrPark(std::move(unit));
    if (last >= batch.size()) break;
  }
}

bool EngineCommandQueue::FlushPending()
{
  while (!mPending.empty())
  {
    const Unit& unit = mPending.front();
    if (!TryPublish(unit.data(), unit.size())) return false;
    mPending.pop_front();
  }
  return true;
}

std::size_t EngineCommandQueue::FreeSlots() const
{
  // Relaxed is enough for the index this thread writes itself. The acquire pairs with the release
  // in Drain, so a slot counts as free only after the consumer has finished reading it.
  const std::size_t writeIdx = mWriteIndex.load(std::memory_order_relaxed);
  const std::size_t readIdx = mReadIndex.load(std::memory_order_acquire);
  // After a wrap, write 2 and read 510 in a ring of 513 slots give 2 + 513 - 510 = 5 used.
  const std::size_t used = writeIdx >= readIdx ? writeIdx - readIdx : writeIdx + mRing.size() - readIdx;
  return static_cast<std::size_t>(Capacity()) - used;
}

bool EngineCommandQueue::TryPublish(const EngineCommand* commands, std::size_t count)
{
  if (count > FreeSlots()) return false;
  std::size_t writeIdx = mWriteIndex.load(std::memory_order_relaxed);
  for (std::size_t i = 0; i < count; ++i)
  {
    mRing[writeIdx] = commands[i];
    writeIdx = Next(writeIdx);
  }
  // The release store comes after all the copies, so a consumer that sees the new index also sees
  // complete commands.
  mWriteIndex.store(writeIdx, std::memory_order_release);
  return true;
}

void EngineCommandQueue::PublishOrPark(Unit unit)
{
  // Older parked commands go first, so nothing overtakes them.
  if (FlushPending() && TryPublish(unit.data(), unit.size())) return;
  mPending.push_back(std::move(unit));
}

EngineCommandQueue::Unit EngineCommandQueue::Coalesced(const Unit& batch)
{
  // The last command per target decides the end state; keep those, in the order they were posted.
  std::set<std::pair<int, int>> seen;
  Unit kept;
  // Walking backwards makes the first hit per kind and index the latest one: A=1, B=2, A=3 is kept
  // as A=3, B=2 and then reversed to B=2, A=3.
  for (auto it = batch.rbegin(); it != batch.rend(); ++it)
  {
    if (it->mKind == EngineCommand::EKind::kBatchBegin || it->mKind == EngineCommand::EKind::kBatchEnd)
      continue;
    if (seen.insert({static_cast<int>(it->mKind), it->mIndex}).second) kept.push_back(*it);
  }
  std::reverse(kept.begin(), kept.end());
  return kept;
}
