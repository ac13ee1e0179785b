#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

// The tap arithmetic both delays share: where the read index sits for a delay in samples, and the
// linearly interpolated value read there.
namespace DelayTap
{
constexpr int32_t kDefaultRate = 44100;
constexpr int32_t kSeconds = 5;       // a line holds 5 s at any rate
constexpr int32_t kMaxRate = 1536000; // higher rates count as this: the length stays a 32-bit count

// A delay in samples the line can hold: 0 .. length - 1 (non-finite counts as 0).
inline double ClampDelay(double samples, int32_t length)
{
  if (!std::isfinite(samples)) return 0.0;
  return std::clamp(samples, 0.0, double(std::max<int32_t>(0, length - 1)));
}

// write - int(delay), wrapped once (the delay is below the length).
inline int32_t ReadIndex(int32_t write, double delay, int32_t length)
{
  int32_t read = write - static_cast<int32_t>(delay);
  if (read < 0) read += length;
  return read;
}

// The fractional part of a delay that ClampDelay gave (not negative: truncation is its floor).
inline double Fraction(double delay)
{
  return delay - double(static_cast<int32_t>(delay));
}

// The value delay samples old: buffer[read] blended towards the sample before it by the delay's
// fraction, in double precision whatever the cells hold. A delay of exactly 0 passes in; below one
// sample the newest value is in itself.
template <typename Cell>
inline double Read(const Cell* buffer, int32_t read, int32_t write, int32_t length, double delay, double frac,
                   double in)
{
  if (delay == 0.0) return in;
  const double v = (read == write && delay < 1.0) ? in : double(buffer[read]);
  const int32_t previous = read == 0 ? length - 1 : read - 1;
  return v + (double(buffer[previous]) - v) * frac;
}
// Non-zero in the sign bit when the float x is an infinity or NaN: its exponent all ones, which one
// more carries into the sign bit. Integer steps with no comparison, which vectorise on every unit.
inline uint32_t NotFiniteBit(float x)
{
  uint32_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return (bits & 0x7f800000u) + 0x00800000u;
}

// The longest run from read and write (a delay of a sample or more, so they differ) on which no cell
// written is one read, the cell before read included: the gap ahead of the reads, or the gap behind
// them less that one cell. 0 when the write index is just behind the cell before read.
inline int32_t FreeRun(int32_t read, int32_t write)
{
  return write > read ? write - read : read - write - 1;
}

// True when the n values written before index write (wrapping round the line) are all exactly 0.
template <typename Cell> inline bool WrittenZero(const Cell* buffer, int32_t write, int32_t length, int32_t n)
{
  n = std::min(n, length);
  // Bits below the sign: -0 counts as 0 too.
  using Bits = std::conditional_t<sizeof(Cell) == 8, uint64_t, uint32_t>;
  static_assert(sizeof(Bits) == sizeof(Cell));
  auto zero = [buffer](int32_t from, int32_t to)
  {
    Bits any = 0;
    for (int32_t i = from; i < to; ++i)
    {
      Bits bits;
      std::memcpy(&bits, buffer + i, sizeof bits);
      any |= Bits(bits << 1);
    }
    return any == 0;
  };
  if (n <= write) return zero(write - n, write);
  return zero(0, write) && zero(length - (n - write), length);
}

// How many of the newest samples of a line are known to be 0: once the whole line is, a silent
// input leaves it so, and a run of silence only moves its indexes on.
struct SilenceRun
{
  int32_t mZeros = 0;

  bool Whole(int32_t length) const { return mZeros >= length; }
  void Clear(int32_t length) { mZeros = length; }
  // After n samples written normally: allZero tells whether every one of them was 0.
  void Written(bool allZero, int32_t n, int32_t length)
  {
    mZeros = allZero ? std::min(length, mZeros + n) : 0;
  }
};
} // namespace DelayTap
