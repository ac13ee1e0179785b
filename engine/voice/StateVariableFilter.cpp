#include "engine/voice/StateVariableFilter.h"

StateVariableFilter::Kernel::Kernel(const StateVariableFilter& f)
    : mG(f.mG), mG2(f.mG * f.mG), mDamping(f.mDamping), mS1(f.mS1), mS2(f.mS2)
{
  // The output weights of each form, chosen once.
  if (!f.mBandpass)
  {
    mHighWeight = f.mW;
    mBandWeight = 0.0f;
    mLowWeight = f.mLowWeight;
  }
  else if (f.mW < 0.5f)
  {
    mHighWeight = 0.0f;
    mBandWeight = 2.0f * f.mW;
    mLowWeight = 2.0f * f.mC2;
  }
  else
  {
    mHighWeight = 2.0f * f.mC3;
    mBandWeight = 2.0f * f.mLowWeight;
    mLowWeight = 0.0f;
  }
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
