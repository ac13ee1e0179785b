#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Where the cells of one network's sixteen lines lie. The four lines of a stage share one
// power-of-two ring of rows, one lane per line: a tick writes the stage's four inputs as one row at the
// shared tick count and reads each lane L ticks behind it, at constant offsets and masks.
struct ReverbNetworkLayout
{
  static constexpr int kLines = 16;
  static constexpr int kStages = 4;
  static constexpr int kLanes = 4;
  std::array<int32_t, kLines> mLength{};  // L, stage after stage
  std::array<uint32_t, kStages> mMask{};  // rows - 1; the ring holds at least L + 1 rows for each lane
  std::array<int32_t, kStages> mOffset{}; // the stage's first cell among all lines' cells
  int32_t mEnd = 0;                       // one past the network's last cell

  // The left network's line (stage s, position j) is lengths[s][j]; the right one's is lengths[j][3 - s].
  static constexpr ReverbNetworkLayout Of(const std::array<int32_t, kLines>& lengths, int network,
                                          int32_t firstCell)
  {
    ReverbNetworkLayout layout;
    int32_t offset = firstCell;
    for (int s = 0; s < kStages; ++s)
    {
      uint32_t rows = 1;
      for (int j = 0; j < kLanes; ++j)
      {
        const size_t i = size_t(s * kLanes + j);
        const int32_t length = network == 0 ? lengths[i] : lengths[size_t(j * 4 + 3 - s)];
        while (rows < uint32_t(length) + 1)
          rows *= 2;
        layout.mLength[i] = length;
      }
      layout.mMask[size_t(s)] = rows - 1;
      layout.mOffset[size_t(s)] = offset;
      offset += int32_t(rows) * kLanes;
    }
    layout.mEnd = offset;
    return layout;
  }
};
