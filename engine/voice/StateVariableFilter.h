#pragma once

#include <array>

// Two-pole zero-delay-feedback state-variable filter with level-dependent damping, giving the voice's
// highpass and bandpass. Audio thread; coefficients change once per rendering call, never while a
// Kernel runs.
class StateVariableFilter
{
public:
  // What one sample takes besides x and the states: g, g^2, the damping and the output weights of the
  // form in force (highpass, bandpass and lowpass outputs).
  struct Coefficients
  {
    float mG, mG2, mDamping, mHighWeight, mBandWeight, mLowWeight;
  };

  // The filter for one run of samples with its weights and states in locals; Store puts the states back.
  class Kernel
  {
  public:
    explicit Kernel(const StateVariableFilter& f);
    float Tick(float x);
    void Store(StateVariableFilter& f) const;

  private:
    float mG, mG2, mDamping, mHighWeight, mBandWeight, mLowWeight;
    float mS1, mS2;
  };

  // bandpass false: w x highpass + lowWeight x lowpass. bandpass true: when w < 0.5,
  // 2 (w x bandpass + c2 x lowpass), else 2 (c3 x highpass + lowWeight x bandpass).
  void SetOutput(bool bandpass, float w, float lowWeight, float c2, float c3);
  // g = tan(pi x cutoff / rate), cutoff in 0 < cutoff < rate / 2; damping = 1 - resonance (0..1).
  void SetUp(float g, float damping);
  template <typename Visitor> void Visit(Visitor&& visit)
  {
    Kernel kernel(*this);
    visit(kernel);
    kernel.Store(*this);
  }
  // Filters x[0 .. n) in place.
  void Process(float* x, int n);
  void Clear();
  // For a kernel outside the class (the voices' lanes).
  Coefficients KernelCoefficients() const;
  // s1 and s2, the states it shares with the ladder.
  std::array<float, 2> States() const { return {mS1, mS2}; }
  void SetStates(const std::array<float, 2>& states)
  {
    mS1 = states[0];
    mS2 = states[1];
  }

private:
  float mS1 = 0.0f, mS2 = 0.0f;
  bool mBandpass = false;
  float mW = 1.0f;
  float mLowWeight = 0.0f; // c1
  float mC2 = 0.0f, mC3 = 0.0f;
  float mG = 0.0f;
  float mDamping = 1.0f;
};

inline float StateVariableFilter::Kernel::Tick(float x)
{
  const float s1 = mS1, s2 = mS2, g = mG;
  // The damping grows with the level of the band state, which keeps a self-oscillating filter bounded.
  const float t = 0.0876f * s1;
  const float r = mDamping + t * (0.05f + t * (0.185f + t * (0.00920833f + t * 0.0103592f)));
  const float hp = (x - 2.0f * r * s1 - g * s1 - s2) / (1.0f + 2.0f * r * g + mG2);
  const float bp = g * hp + s1;
  const float lp = g * bp + s2;
  mS1 = bp + g * hp;
  mS2 = lp + g * bp;
  return mHighWeight * hp + mBandWeight * bp + mLowWeight * lp;
}
