#pragma once

#include <cstdint>

namespace iplug
{

// A parameter value on its way to the editor.
struct ParamTuple
{
  int32_t idx = 0;
  double value = 0.0;

  ParamTuple() = default;
  ParamTuple(int index, double v) : idx(index), value(v) {}
};

// A gesture begin, value or gesture end on its way from the editor to the host.
struct ParamToHost
{
  enum EKind
  {
    kBegin = 0,
    kValue = 1,
    kEnd = 2
  };

  int32_t mKind = kValue;
  int32_t mIdx = 0;
  double mValue = 0.0; // 0 for gesture entries

  ParamToHost() = default;
  ParamToHost(EKind kind, int index, double value = 0.0) : mKind(kind), mIdx(index), mValue(value) {}

  EKind Kind() const { return static_cast<EKind>(mKind); }
  int Idx() const { return mIdx; }
  double Value() const { return mValue; }
};

} // namespace iplug
