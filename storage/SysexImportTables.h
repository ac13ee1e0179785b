#pragma once

#include <array>

namespace storage
{

// The conversion data of a voice-bank import: where each packed operator block goes, and the
// frequencies the instruments give to CRS, FINE and FIXRG.
struct SysexImportTables
{
  static constexpr int kCoarseSteps = 64; // CRS 0..63
  static constexpr int kFineSteps = 16;   // FINE 0..15
  static constexpr int kFixedRanges = 8;  // FIXRG 0..7

  SysexImportTables();

  // The operator (A = 0 .. D = 3) of packed block k: the banks store OP4, OP2, OP3, OP1.
  std::array<int, 4> mOperatorOrder{3, 1, 2, 0};
  // Frequency ratio by [CRS][FINE].
  std::array<std::array<double, kFineSteps>, kCoarseSteps> mRatios{};
  // Fixed frequency in Hz by [FIXRG][CRS div 4]: 2^FIXRG x 8 for column 0, else 2^FIXRG x 16 x column.
  std::array<std::array<double, kFineSteps>, kFixedRanges> mFixedFrequencies{};
  // 2^FIXRG: the Hz one FINE step adds to a fixed frequency.
  std::array<double, kFixedRanges> mPowers{};
};

} // namespace storage
