#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where the cells of one network's sixteen lines lie. Each line is a power-of-two ring of R >= L +
// kGroup cells, kept twice over 2 R cells: the network runs kGroup ticks at once, so a group's writes
// start at a multiple of kGroup and never wrap, and its reads of kGroup cells L ticks back lie at the
// constant distance R - L past the write position, in the second copy or running on into it.
struct ReverbNetworkLayout
{
  static constexpr int kLines = 16;
  static constexpr int kStages = 4;
  static constexpr int kLanes = 4;
  static constexpr int kGroup = 8;        // ticks run at once; below every line's length
  std::array<int32_t, kLines> mLength{};  // L, stage after stage
  std::array<uint32_t, kLines> mMask{};   // R - 1
  std::array<int32_t, kLines> mOffset{};  // the line's first cell among all lines' cells
  int32_t mEnd = 0;                       // one past the network's last cell
  int32_t mShortest = 0;                  // the shortest line

  // The left network's line (stage s, position j) is lengths[s][j]; the right one's is lengths[j][3 - s].
  static constexpr ReverbNetworkLayout Of(const std::array<int32_t, kLines>& lengths, int network,
                                          int32_t firstCell)
  {
    ReverbNetworkLayout layout;
    int32_t offset = firstCell;
    layout.mShortest = lengths[0];
    for (int s = 0; s < kStages; ++s)
      for (int j = 0; j < kLanes; ++j)
      {
        const size_t i = size_t(s * kLanes + j);
        const int32_t length = network == 0 ? lengths[i] : lengths[size_t(j * 4 + 3 - s)];
        uint32_t cells = kGroup;
        while (cells < uint32_t(length) + kGroup)
          cells *= 2;
        layout.mLength[i] = length;
        layout.mMask[i] = cells - 1;
        layout.mOffset[i] = offset;
        offset += 2 * int32_t(cells);
        layout.mShortest = length < layout.mShortest ? length : layout.mShortest;
      }
    layout.mEnd = offset;
    return layout;
  }
};
