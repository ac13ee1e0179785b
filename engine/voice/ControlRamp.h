#pragma once

namespace iplug
{

// One control input of a voice for the current piece: the value moves linearly from mStartValue to
// mEndValue between the sample indexes mTransitionStart and mTransitionEnd of the piece.
struct ControlRamp
{
  double mStartValue = 0.0;
  double mEndValue = 0.0;
  int mTransitionStart = 0;
  int mTransitionEnd = 0;

  void Clear() { *this = ControlRamp(); }
};

} // namespace iplug
