#pragma once

#include <emmintrin.h>

// Two doubles side by side, one SSE2 register: the two chorus stages, the two output channels. A GCC
// vector type, so that lane-wise arithmetic is one instruction for both and gives, lane by lane, the
// exact result the scalar code gives (no fused operations on this target).
using SamplePair = double __attribute__((vector_size(16)));
// The lanes' comparison results: all bits set where true.
using SampleMask = long long __attribute__((vector_size(16)));

inline SamplePair PairOf(double a, double b)
{
  const SamplePair pair = {a, b};
  return pair;
}

inline SamplePair SplatPair(double v)
{
  return PairOf(v, v);
}

// where ? a : b, lane by lane.
inline SamplePair SelectPair(SampleMask where, SamplePair a, SamplePair b)
{
  return where ? a : b;
}

// True when any lane of v is at or below lo or at or above hi.
inline bool AnyAtOrBeyond(SamplePair v, SamplePair lo, SamplePair hi)
{
  return _mm_movemask_pd(_mm_or_pd(_mm_cmple_pd(v, lo), _mm_cmpge_pd(v, hi))) != 0;
}

// std::clamp lane by lane, as max then min (maxpd and minpd): a NaN lane becomes lo.
inline SamplePair ClampPair(SamplePair v, SamplePair lo, SamplePair hi)
{
  return _mm_min_pd(_mm_max_pd(v, lo), hi);
}

// As many doubles side by side as Bytes hold (a GCC vector type), two at least: one register of the
// vector unit, split into as many as it takes where it is narrower.
template <int Bytes> struct DoubleLanes
{
  // From Bytes, not sizeof(Type): inside the template GCC sizes the type before its attribute.
  static constexpr int kCount = (Bytes < 16 ? 16 : Bytes) / int(sizeof(double));
  typedef double Type __attribute__((vector_size(kCount * sizeof(double))));
};
