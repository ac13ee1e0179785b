/*
 * Checks a queue that keeps timed messages sorted by sample offset while a block takes them from
 * the front. Tests add entries out of order and mostly read them back through Drain, whose Peek
 * and Remove loop empties the queue. The cases cover growth, reuse of taken slots, resizing, and
 * Flush, which moves waiting offsets into the next block's time.
 */
#include "framework/IMidiQueue.h"

#include <gtest/gtest.h>

#include <vector>

using iplug::IMidiMsg;
using iplug::IMidiQueue;

namespace
{
// The tag in data1 shows the order of arrival.
IMidiMsg Msg(int offset, int tag = 0)
{
  return IMidiMsg(offset, 0x90, static_cast<uint8_t>(tag), 100);
}

struct Entry
{
  int offset;
  int tag;
  bool operator==(const Entry&) const = default;
};

// Takes the queue by reference and leaves it empty, so a test can compare the content once.
std::vector<Entry> Drain(IMidiQueue& queue)
{
  std::vector<Entry> entries;
  while (!queue.Empty())
  {
    entries.push_back({queue.Peek().mOffset, queue.Peek().mData1});
    queue.Remove();
  }
  return entries;
}
} // namespace

TEST(IMidiQueue, KeepsOffsetOrderAndArrivalOrderForEqualOffsets)
{
  IMidiQueue queue;
  // The tag is the index here: offset 3 arrives as tags 1 and 2 and must come out in that order.
  const int offsets[] = {5, 3, 3, 9, 0};
  for (int i = 0; i < 5; ++i)
    queue.Add(Msg(offsets[i], i));
  EXPECT_EQ(queue.ToDo(), 5);
  EXPECT_EQ(Drain(queue), (std::vector<Entry>{{0, 4}, {3, 1}, {3, 2}, {5, 0}, {9, 3}}));
}

TEST(IMidiQueue, InsertsNeverBeforeWhatWasAlreadyTaken)
{
  IMidiQueue queue;
  queue.Add(Msg(1, 0));
  queue.Add(Msg(10, 1));
  queue.Add(Msg(20, 2));
  queue.Remove();
  queue.Add(Msg(0, 3)); // earlier than everything left: goes to the front of what is waiting
  queue.Add(Msg(10, 4));
  EXPECT_EQ(Drain(queue), (std::vector<Entry>{{0, 3}, {10, 1}, {10, 4}, {20, 2}}));
}

TEST(IMidiQueue, The600thMessageOfABlockGrowsTheQueueTo1024)
{
  // Starts with 512 entries and grows by 512, so one growth step makes room for the 600.
  IMidiQueue queue(512, 512);
  EXPECT_EQ(queue.GetSize(), 512);
  for (int i = 0; i < 600; ++i)
    queue.Add(Msg(600 - i, i % 128)); // reversed offsets: every add searches and moves
  EXPECT_EQ(queue.GetSize(), 1024);
  EXPECT_EQ(queue.ToDo(), 600);
  int previous = -1;
  int count = 0;
  while (!queue.Empty())
  {
    EXPECT_LE(previous, queue.Peek().mOffset);
    previous = queue.Peek().mOffset;
    queue.Remove();
    ++count;
  }
  EXPECT_EQ(count, 600);
}

TEST(IMidiQueue, AFullQueueReusesTakenEntriesBeforeGrowing)
{
  IMidiQueue queue(4, 4);
  for (int i = 0; i < 4; ++i)
    queue.Add(Msg(i, i));
  queue.Remove();
  queue.Remove();
  // Two of the four slots are free again after the removals, so the fifth entry fits without
  // growth.
  queue.Add(Msg(7, 4));
  EXPECT_EQ(queue.GetSize(), 4);
  EXPECT_EQ(Drain(queue), (std::vector<Entry>{{2, 2}, {3, 3}, {7, 4}}));
}

TEST(IMidiQueue, WithoutGrowthAFullQueueDropsTheEntry)
{
  IMidiQueue queue(2, 0);
  queue.Add(Msg(1, 0));
  queue.Add(Msg(2, 1));
  // Offset 0 would sort first, yet it is the new entry that is dropped and the waiting ones stay.
  queue.Add(Msg(0, 2));
  EXPECT_EQ(queue.GetSize(), 2);
  EXPECT_EQ(Drain(queue), (std::vector<Entry>{{1, 0}, {2, 1}}));
}

TEST(IMidiQueue, FlushCarriesWhatIsLeftIntoTheNextBlock)
{
  IMidiQueue queue;
  queue.Add(Msg(10, 0));
  queue.Add(Msg(70, 1));
  queue.Add(Msg(130, 2));
  queue.Remove(); // the entry due in this block of 64
  // Offsets drop by the block length: 70 - 64 = 6, and 130 - 64 = 66, which is still beyond the
  // next block.
  queue.Flush(64);
  EXPECT_EQ(Drain(queue), (std::vector<Entry>{{6, 1}, {66, 2}}));
  queue.Flush(64);
  EXPECT_TRUE(queue.Empty());
}

TEST(IMidiQueue, ResizeKeepsWaitingEntries)
{
  IMidiQueue queue(8, 8);
  for (int i = 0; i < 6; ++i)
    queue.Add(Msg(i, i));
  queue.Remove();
  EXPECT_TRUE(queue.Resize(2)); // never below what waits
  // Six added and one removed leaves five, so the request for 2 ends at 5 and still succeeds.
  EXPECT_EQ(queue.GetSize(), 5);
  EXPECT_TRUE(queue.Resize(64));
  EXPECT_EQ(queue.GetSize(), 64);
  EXPECT_EQ(queue.ToDo(), 5);
  EXPECT_EQ(queue.Peek().mOffset, 1);
  queue.Clear();
  EXPECT_TRUE(queue.Empty());
}

TEST(IMidiQueueBase, QueuesSysExEntries)
{
  iplug::IMidiQueueBase<iplug::SysExData> queue;
  const uint8_t first[] = {0xF0, 0x01, 0xF7};
  const uint8_t second[] = {0xF0, 0x02, 0xF7};
  // The later entry goes in first, so the order seen below comes from the offsets.
  queue.Add(iplug::SysExData(40, 3, second));
  queue.Add(iplug::SysExData(4, 3, first));
  ASSERT_EQ(queue.ToDo(), 2);
  EXPECT_EQ(queue.Peek().mOffset, 4);
  EXPECT_EQ(queue.Peek().mData[1], 0x01);
  queue.Remove();
  EXPECT_EQ(queue.Peek().mData[1], 0x02);
}
