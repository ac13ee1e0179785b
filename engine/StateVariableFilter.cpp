/*
 * Solves the feedback loop in closed form for each sample and overwrites the input with a weighted
 * mix of the three outputs, the two integrator states carrying over between calls until Clear.
 */
#include "engine/StateVariableFilter.h"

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
  if (mBandpass)
    ProcessForm<true>(x, n);
  else
    ProcessForm<false>(x, n);
}

template <bool Bandpass> void StateVariableFilter::ProcessForm(float* __restrict x, int n)
{
  const float g = mG, damping = mDamping, g2 = g * g;
  float s1 = mS1, s2 = mS2;
  // The output weights: one pair for each form, chosen once.
  float highWeight, bandWeight, lowWeight;
  if constexpr (Bandpass)
  {
    // w = 0.25 gives 0.5 x bandpass + 2 c2 x lowpass; w of exactly 0.5 already takes the highpass
    // branch.
    if (mW < 0.5f)
    {
      highWeight = 0.0f;
      bandWeight = 2.0f * mW;
      lowWeight = 2.0f * mC2;
    }
    else
    {
      highWeight = 2.0f * mC3;
      bandWeight = 2.0f * mLowWeight;
      lowWeight = 0.0f;
    }
  }
  else
  {
    highWeight = mW;
    bandWeight = 0.0f;
    lowWeight = mLowWeight;
  }
  for (int i = 0; i < n; ++i)
  {
    // The damping grows with the level of the band state, which keeps a self-oscillating filter bounded.
    const float t = 0.0876f * s1;
    const float r = damping + t * (0.05f + t * (0.185f + t * (0.00920833f + t * 0.0103592f)));
    // Putting bp and lp into hp = x - 2 r bp - lp and solving for hp; r comes from the previous
    // state, so no iteration is needed.
    const float hp = (x[i] - 2.0f * r * s1 - g * s1 - s2) / (1.0f + 2.0f * r * g + g2);
    const float bp = g * hp + s1;
    const float lp = g * bp + s2;
    // Trapezoidal integration: each new state is twice the output less the old state.
    s1 = bp + g * hp;
    s2 = lp + g * bp;
    x[i] = highWeight * hp + bandWeight * bp + lowWeight * lp;
  }
  mS1 = s1;
  mS2 = s2;
}
