/*
 * Keeps a lowest and a highest offset for each modulation slot and turns their sums into the span
 * that a value can reach.
 */
#include "controls/IModControl.h"

#include <algorithm>
#include <cmath>
#include <numeric>

void IModControl::SetNumModSlots(int n)
{
  const size_t size = n > 0 ? static_cast<size_t>(n) : 0;
  mModMinOffsets.resize(size, 0.f);
  mModMaxOffsets.resize(size, 0.f);
  mModEnabled = true;
}

void IModControl::SetModRange(int slot, float minOffset, float maxOffset)
{
  if (slot < 0 || slot >= NumModSlots() || !std::isfinite(minOffset) || !std::isfinite(maxOffset)) return;
  mModMinOffsets[static_cast<size_t>(slot)] = minOffset;
  mModMaxOffsets[static_cast<size_t>(slot)] = maxOffset;
  mModMinSum = std::accumulate(mModMinOffsets.begin(), mModMinOffsets.end(), 0.f);
  mModMaxSum = std::accumulate(mModMaxOffsets.begin(), mModMaxOffsets.end(), 0.f);
}

IModControl::ModReach IModControl::GetModReach(double v) const
{
  ModReach r = mModReach ? mModReach(v, mModMinSum, mModMaxSum) : ModReach{v + mModMinSum, v + mModMaxSum};
  // This check must precede the clamp, which would let a NaN through. Without a custom function,
  // value 0.8 with sums -0.1 and 0.3 reaches from 0.7 to 1.
  if (!std::isfinite(r.lo) || !std::isfinite(r.hi)) r = ModReach{v, v};
  return {std::clamp(r.lo, 0.0, 1.0), std::clamp(r.hi, 0.0, 1.0)};
}
