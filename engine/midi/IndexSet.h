#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace iplug
{

// A fixed set of indexes 0 .. kSize - 1, walked in increasing order at a cost that follows the
// members rather than kSize: the allocator keeps its sounding voices and moving ramps in these, so
// that idle ones cost nothing per piece. Never allocates.
template <int kSize> class IndexSet
{
public:
  void Insert(int i)
  {
    mWords[Word(i)] |= Bit(i);
    mWordsInUse = std::max(mWordsInUse, static_cast<int>(Word(i)) + 1);
  }
  void Erase(int i) { mWords[Word(i)] &= ~Bit(i); }
  bool Contains(int i) const { return (mWords[Word(i)] & Bit(i)) != 0; }
  void Clear()
  {
    mWords.fill(0);
    mWordsInUse = 0;
  }
  bool Empty() const
  {
    for (int w = 0; w < mWordsInUse; ++w)
      if (mWords[static_cast<size_t>(w)]) return false;
    return true;
  }

  // keep(i) for every member in increasing order; a member for which it returns false leaves the set.
  template <typename F> void Filter(F&& keep)
  {
    for (int w = 0; w < mWordsInUse; ++w)
    {
      uint64_t bits = mWords[static_cast<size_t>(w)];
      while (bits)
      {
        const int b = __builtin_ctzll(bits);
        bits &= bits - 1;
        if (!keep(w * 64 + b)) mWords[static_cast<size_t>(w)] &= ~(uint64_t(1) << b);
      }
    }
  }

private:
  static constexpr int kWords = (kSize + 63) / 64;
  static size_t Word(int i) { return static_cast<size_t>(i) >> 6; }
  static uint64_t Bit(int i) { return uint64_t(1) << (i & 63); }

  std::array<uint64_t, kWords> mWords{};
  int mWordsInUse = 0; // no member lies beyond these words
};

} // namespace iplug
