/*
 * Prepares the state-variable filter's coefficients and runs it over blocks. The output forms are
 * reduced to one set of high, band and low weights, so that a kernel's Tick needs no branch. A
 * kernel copies settings and states when built, so new settings count from the next Visit.
 */
#include "engine/voice/StateVariableFilter.h"

StateVariableFilter::Kernel::Kernel(const StateVariableFilter& f) : mS1(f.mS1), mS2(f.mS2)
{
  const Coefficients c = f.KernelCoefficients();
  mG = c.mG;
  mG2 = c.mG2;
  mDamping = c.mDamping;
  mHighWeight = c.mHighWeight;
  mBandWeight = c.mBandWeight;
  mLowWeight = c.mLowWeight;
}

StateVariableFilter::Coefficients StateVariableFilter::KernelCoefficients() const
{
  // The output weights of each form, chosen once.
  if (!mBandpass) return {mG, mG * mG, mDamping, mW, 0.0f, mLowWeight};
  if (mW < 0.5f) return {mG, mG * mG, mDamping, 0.0f, 2.0f * mW, 2.0f * mC2};
  // Here mLowWeight weighs the band output, not the low one.
  return {mG, mG * mG, mDamping, 2.0f * mC3, 2.0f * mLowWeight, 0.0f};
}

void StateVariableFilter::Kernel::Store(StateVariableFilter& f) const
{
  f.mS1 = mS1;
  f.mS2 = mS2;
}

void StateVariableFilter::SetOutput(bool bandpass, float w, float lowWeight, float c2, float c3)
{
  mBandpass = bandpass;
  mW = w;
  mLowWeight = lowWeight;
  mC2 = c2;
  mC3 = c3;
}

void StateVariableFilter::SetUp(float g, float damping)
{
  // The states stay, so the sound rings on through a cutoff change.
  mG = g;
  mDamping = damping;
}

void StateVariableFilter::Clear()
{
  mS1 = mS2 = 0.0f;
}

void StateVariableFilter::Process(float* x, int n)
{
  Visit(
      [x, n](Kernel& kernel)
      {
        for (int i = 0; i < n; ++i)
          x[i] = kernel.Tick(x[i]);
      });
}
