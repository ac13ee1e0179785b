#pragma once

#include <cmath>

// Reads a single-cycle table of Size samples plus a guard sample at a fractional index, with linear
// interpolation. Any index (huge, negative, non-finite) is wrapped into 0 <= index < Size with floor
// arithmetic first, so the read never leaves the table. Allocation-free; for the audio thread.
template <int Size> inline float ReadWrappedTable(const float* table, double index)
{
  double wrapped = index - Size * std::floor(index / Size);
  // Rounding can land on Size itself; NaN and infinities fail the test too.
  if (!(wrapped >= 0.0 && wrapped < Size)) wrapped = 0.0;
  const int j = static_cast<int>(wrapped);
  const float fraction = static_cast<float>(wrapped - j);
  return table[j] + (table[j + 1] - table[j]) * fraction;
}
