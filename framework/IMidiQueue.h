#pragma once

#include <climits>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "framework/IMidiMsg.h"

namespace iplug
{

// Queue of timed entries kept sorted by mOffset; entries with equal offsets keep their order of
// arrival. Used from one thread at a time, without a lock. The consumer reads from the front
// (Peek, Remove) and Flush moves what is left to the next block. Add allocates only when the
// queue is full and nothing at the front can be reclaimed.
template <typename T> class IMidiQueueBase
{
  static_assert(std::is_trivially_copyable_v<T>, "entries are moved as bytes");

public:
  static constexpr int kDefaultSize = 512;
  static constexpr int kDefaultGrowth = 512;

  explicit IMidiQueueBase(int size = kDefaultSize, int grow = kDefaultGrowth) : mGrow(grow > 0 ? grow : 0)
  {
    Resize(size);
  }
  ~IMidiQueueBase() { std::free(mBuf); }
  IMidiQueueBase(const IMidiQueueBase&) = delete;
  IMidiQueueBase& operator=(const IMidiQueueBase&) = delete;

  // Inserts in offset order; false when the entry was dropped (the queue is full and cannot grow).
  bool Add(const T& entry)
  {
    if (mBack >= mSize)
    {
      if (mFront > 0)
        Compact();
      else if (mGrow == 0 || mSize > INT_MAX - mGrow || !Resize(Grown(mSize)))
        return false;
    }

    int pos = mBack;
    if (mBack > mFront && entry.mOffset < mBuf[mBack - 1].mOffset)
    {
      pos = mBack - 1;
      while (pos > mFront && mBuf[pos - 1].mOffset > entry.mOffset)
        --pos;
      std::memmove(static_cast<void*>(mBuf + pos + 1), mBuf + pos,
                   sizeof(T) * static_cast<size_t>(mBack - pos));
    }
    mBuf[pos] = entry;
    ++mBack;
    return true;
  }

  // Consumer side: the first waiting entry (only when !Empty()), and taking it.
  const T& Peek() const { return mBuf[mFront]; }
  void Remove()
  {
    if (mFront < mBack) ++mFront;
  }
  bool Empty() const { return mFront == mBack; }
  // Number of entries waiting.
  int ToDo() const { return mBack - mFront; }
  // Capacity in entries.
  int GetSize() const { return mSize; }

  // End of a block of nFrames: what is left moves to the start and its offsets are made relative
  // to the next block.
  void Flush(int nFrames)
  {
    Compact();
    for (int i = 0; i < mBack; ++i)
      mBuf[i].mOffset -= nFrames;
  }

  void Clear() { mFront = mBack = 0; }

  // Sets the capacity to size (never below the entries waiting, which are kept and moved to the
  // start). False when the memory could not be had; the queue is then unchanged.
  bool Resize(int size)
  {
    Compact();
    if (size < mBack) size = mBack;
    if (size == mSize && mBuf) return true;
    void* pNew = std::realloc(mBuf, sizeof(T) * static_cast<size_t>(size > 0 ? size : 1));
    if (!pNew) return false;
    mBuf = static_cast<T*>(pNew);
    mSize = size;
    return true;
  }

private:
  int Grown(int size) const { return mGrow * (size / mGrow + 1); }

  void Compact()
  {
    if (mFront == 0) return;
    std::memmove(static_cast<void*>(mBuf), mBuf + mFront, sizeof(T) * static_cast<size_t>(mBack - mFront));
    mBack -= mFront;
    mFront = 0;
  }

  T* mBuf = nullptr;
  int mSize = 0;
  int mGrow = 0;
  int mFront = 0;
  int mBack = 0;
};

using IMidiQueue = IMidiQueueBase<IMidiMsg>;

} // namespace iplug
