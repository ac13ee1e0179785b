#pragma once

#include "engine/effects/SVFilter.h"
#include "engine/effects/SamplePair.h"

// Two SVFilters side by side, one per lane, held in locals over a run of values: the arithmetic of
// SVFilter::Process lane by lane, so each lane's result is the filter's own to the bit.
struct SVFilterPair
{
  SamplePair mXp, mS1, mS2;
  SamplePair mM1, mM2, mM3, mM4;

  static SVFilterPair Load(const SVFilter& a, const SVFilter& b)
  {
    const SVFilter::State sa = a.GetState(), sb = b.GetState();
    const SVFilter::Coefficients ca = a.GetCoefficients(), cb = b.GetCoefficients();
    return {PairOf(sa.mXp, sb.mXp), PairOf(sa.mS1, sb.mS1), PairOf(sa.mS2, sb.mS2), PairOf(ca.mM1, cb.mM1),
            PairOf(ca.mM2, cb.mM2), PairOf(ca.mM3, cb.mM3), PairOf(ca.mM4, cb.mM4)};
  }

  void Keep(SVFilter& a, SVFilter& b) const
  {
    a.SetState({mXp[0], mS1[0], mS2[0]});
    b.SetState({mXp[1], mS1[1], mS2[1]});
  }

  // x's low-pass output, lane by lane.
  SamplePair Process(SamplePair x)
  {
    const SamplePair v = mXp + x - SplatPair(2.0) * mS2;
    const SamplePair s1 = mS1 + v * mM1 - mS1 * mM2;
    const SamplePair s2 = mS2 + v * mM3 + mS1 * mM4;
    mXp = x;
    mS1 = s1;
    mS2 = s2;
    return s2;
  }
};
