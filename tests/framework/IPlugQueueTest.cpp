/*
 * Checks a fixed-size queue between one producer and one consumer thread. Push and Pop report a
 * full or empty queue through their result instead of waiting, so the caller decides whether to
 * retry. The early tests run in a single thread and cover capacity, wrap-around and the element
 * types carried; the last one runs both sides at once.
 */
#include "framework/IPlugQueue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "framework/IMidiMsg.h"
#include "framework/ParamToHost.h"

using iplug::IPlugQueue;

TEST(IPlugQueue, HoldsExactlyItsCapacityAndPopsInOrder)
{
  IPlugQueue<int> queue(32);
  EXPECT_EQ(queue.Capacity(), 32);
  for (int i = 0; i < 32; ++i)
    ASSERT_TRUE(queue.Push(i));
  // The 32 entries above all fitted, so a ring that keeps one slot free needs 33 slots inside.
  EXPECT_FALSE(queue.Push(99));
  EXPECT_EQ(queue.ElementsAvailable(), 32u);
  for (int i = 0; i < 32; ++i)
  {
    int v = -1;
    ASSERT_TRUE(queue.Pop(v));
    EXPECT_EQ(v, i);
  }
  int v = -1;
  EXPECT_FALSE(queue.Pop(v));
  // A failed Pop leaves its argument as it was.
  EXPECT_EQ(v, -1);
}

TEST(IPlugQueue, OnePopMakesRoomForOnePush)
{
  IPlugQueue<int> queue(32);
  for (int i = 0; i < 32; ++i)
    queue.Push(i);
  int v = 0;
  queue.Pop(v);
  EXPECT_TRUE(queue.Push(32));
  EXPECT_FALSE(queue.Push(33));
  // The count stays right after the indexes wrapped around.
  EXPECT_EQ(queue.ElementsAvailable(), 32u);
  // 0 was taken and 33 refused, so 1 to 32 remain.
  for (int expected = 1; expected <= 32; ++expected)
  {
    ASSERT_TRUE(queue.Pop(v));
    EXPECT_EQ(v, expected);
  }
  EXPECT_EQ(queue.ElementsAvailable(), 0u);
}

TEST(IPlugQueue, CarriesParameterEntries)
{
  IPlugQueue<iplug::ParamToHost> queue(512);
  EXPECT_TRUE(queue.Push({iplug::ParamToHost::kBegin, 3}));
  EXPECT_TRUE(queue.Push({iplug::ParamToHost::kValue, 3, 0.75}));
  EXPECT_TRUE(queue.Push({iplug::ParamToHost::kEnd, 3}));
  iplug::ParamToHost entry;
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.Kind(), iplug::ParamToHost::kBegin);
  // Begin was pushed without a value, which reads as 0.0.
  EXPECT_EQ(entry.Value(), 0.0);
  ASSERT_TRUE(queue.Pop(entry));
  EXPECT_EQ(entry.Kind(), iplug::ParamToHost::kValue);
  EXPECT_EQ(entry.Idx(), 3);
  EXPECT_EQ(entry.Value(), 0.75);
}

TEST(IPlugQueue, A512ByteSysExCrossesWhole)
{
  std::vector<uint8_t> bytes(512);
  // Multiplying by 7 modulo 256 gives 256 different bytes in a row, so a shifted or shortened copy
  // would be noticed.
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(i * 7);
  IPlugQueue<iplug::SysExData> queue(4);
  ASSERT_TRUE(queue.Push(iplug::SysExData(12, 512, bytes.data())));
  iplug::SysExData out;
  ASSERT_TRUE(queue.Pop(out));
  EXPECT_EQ(out.mOffset, 12);
  ASSERT_EQ(out.mSize, 512);
  EXPECT_EQ(std::vector<uint8_t>(out.mData, out.mData + 512), bytes);
}

TEST(IPlugQueue, OneProducerAndOneConsumerPassAMillionItemsInOrder)
{
  constexpr uint32_t kItems = 1000000;
  // Far smaller than the item count, so the indexes wrap many times.
  IPlugQueue<uint32_t> queue(512);
  std::thread producer(
      [&]
      {
        // i advances after a successful Push, so a refused item is tried again and not lost.
        for (uint32_t i = 0; i < kItems;)
        {
          if (queue.Push(i))
            ++i;
          else
            std::this_thread::yield();
        }
      });

  uint32_t expected = 0;
  bool inOrder = true;
  while (expected < kItems)
  {
    uint32_t v = 0;
    if (queue.Pop(v))
    {
      // expected advances even on a mismatch, so the loop ends after kItems successful pops
      // whatever their order.
      inOrder = inOrder && (v == expected);
      ++expected;
    }
    else
      std::this_thread::yield();
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  EXPECT_EQ(queue.ElementsAvailable(), 0u);
}
