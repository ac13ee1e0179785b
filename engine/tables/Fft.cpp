/*
 * Forward radix-2 transform in place: BitReverse reorders the values, then Fft merges blocks of
 * doubling length. The size has to be a power of two, and the result is not divided by it.
 */
#include "engine/tables/Fft.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
void BitReverse(std::vector<std::complex<double>>& data)
{
  const size_t n = data.size();
  // j follows i with its bits reversed, by carrying from the top bit downwards: for n = 8, i = 1,
  // 2, 3 give j = 4, 2, 6.
  for (size_t i = 1, j = 0; i < n; ++i)
  {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1)
      j ^= bit;
    j ^= bit;
    // Swapping only when i < j handles each pair once; a second swap would undo the first.
    if (i < j) std::swap(data[i], data[j]);
  }
}
} // namespace

void Fft(std::vector<std::complex<double>>& data)
{
  const size_t n = data.size();
  BitReverse(data);
  for (size_t length = 2; length <= n; length <<= 1)
  {
    const size_t half = length / 2;
    for (size_t k = 0; k < half; ++k)
    {
      // Twiddles computed directly per index, so errors do not accumulate across a long butterfly.
      const double angle = -2.0 * std::numbers::pi * static_cast<double>(k) / static_cast<double>(length);
      const std::complex<double> w(std::cos(angle), std::sin(angle));
      for (size_t start = 0; start < n; start += length)
      {
        // Both inputs are copied first, because the two results overwrite their slots.
        const std::complex<double> even = data[start + k];
        const std::complex<double> odd = data[start + k + half] * w;
        data[start + k] = even + odd;
        data[start + k + half] = even - odd;
      }
    }
  }
}
