#pragma once

#include <atomic>
#include <cstddef>
#include <vector>

namespace iplug
{

// Lock-free ring with exactly one producer and one consumer at any moment. The entries are
// allocated once, here; Push and Pop never allocate or block. A push onto a full ring is dropped.
template <typename T> class IPlugQueue final
{
public:
  // capacity usable entries; one more slot stays free so that full and empty differ.
  explicit IPlugQueue(int capacity) : mEntries(static_cast<std::size_t>(capacity > 0 ? capacity : 0) + 1) {}

  IPlugQueue(const IPlugQueue&) = delete;
  IPlugQueue& operator=(const IPlugQueue&) = delete;

  // Producer side. False (entry dropped) when the ring is full.
  bool Push(const T& entry)
  {
    const std::size_t writeIdx = mWriteIndex.load(std::memory_order_relaxed);
    const std::size_t next = Next(writeIdx);
    if (next == mReadIndex.load(std::memory_order_acquire)) return false;
    mEntries[writeIdx] = entry;
    mWriteIndex.store(next, std::memory_order_release);
    return true;
  }

  // Consumer side. False when the ring is empty.
  bool Pop(T& entry)
  {
    const std::size_t readIdx = mReadIndex.load(std::memory_order_relaxed);
    if (readIdx == mWriteIndex.load(std::memory_order_acquire)) return false;
    entry = mEntries[readIdx];
    mReadIndex.store(Next(readIdx), std::memory_order_release);
    return true;
  }

  // Entries waiting; exact on either side, a snapshot elsewhere.
  std::size_t ElementsAvailable() const
  {
    const std::size_t writeIdx = mWriteIndex.load(std::memory_order_acquire);
    const std::size_t readIdx = mReadIndex.load(std::memory_order_acquire);
    return writeIdx >= readIdx ? writeIdx - readIdx : writeIdx + mEntries.size() - readIdx;
  }

  int Capacity() const { return static_cast<int>(mEntries.size()) - 1; }

private:
  std::size_t Next(std::size_t idx) const { return idx + 1 == mEntries.size() ? 0 : idx + 1; }

  std::vector<T> mEntries;
  alignas(64) std::atomic<std::size_t> mWriteIndex{0};
  alignas(64) std::atomic<std::size_t> mReadIndex{0};
};

} // namespace iplug
