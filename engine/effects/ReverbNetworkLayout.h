#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where the cells of one network's sixteen lines lie: a power-of-two ring per line, read L ticks behind
// the shared tick count, so that a line costs one store and one load at constant offsets and masks.
struct ReverbNetworkLayout
{
  static constexpr int kLines = 16;
  std::array<int32_t, kLines> mLength{}; // L, stage after stage
  std::array<uint32_t, kLines> mMask{};  // ring size - 1; the ring holds at least L + 1 cells
  std::array<int32_t, kLines> mOffset{}; // first cell among all lines' cells
  int32_t mEnd = 0;                      // one past the network's last cell

  // The left network's line (stage s, position j) is lengths[s][j]; the right one's is lengths[j][3 - s].
  static constexpr ReverbNetworkLayout Of(const std::array<int32_t, kLines>& lengths, int network,
                                          int32_t firstCell)
  {
    ReverbNetworkLayout layout;
    int32_t offset = firstCell;
    for (int s = 0; s < 4; ++s)
      for (int j = 0; j < 4; ++j)
      {
        const size_t i = size_t(s * 4 + j);
        const int32_t length = network == 0 ? lengths[i] : lengths[size_t(j * 4 + 3 - s)];
        uint32_t ring = 1;
        while (ring < uint32_t(length) + 1)
          ring *= 2;
        layout.mLength[i] = length;
        layout.mMask[i] = ring - 1;
        layout.mOffset[i] = offset;
        offset += int32_t(ring);
      }
    layout.mEnd = offset;
    return layout;
  }
};
