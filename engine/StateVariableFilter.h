#pragma once

// Two-pole zero-delay-feedback state-variable filter with level-dependent damping, giving the voice's
// highpass and bandpass. Audio thread; coefficients change once per rendering call, never inside
// Process.
class StateVariableFilter
{
public:
  // bandpass false: w x highpass + lowWeight x lowpass. bandpass true: when w < 0.5,
  // 2 (w x bandpass + c2 x lowpass), else 2 (c3 x highpass + lowWeight x bandpass).
  void SetOutput(bool bandpass, float w, float lowWeight, float c2, float c3);
  // g = tan(pi x cutoff / rate), cutoff in 0 < cutoff < rate / 2; damping = 1 - resonance (0..1).
  void SetUp(float g, float damping);
  // Filters x[0 .. n) in place.
  void Process(float* x, int n);
  void Clear();

private:
  template <bool Bandpass> void ProcessForm(float* x, int n);

  float mS1 = 0.0f, mS2 = 0.0f;
  bool mBandpass = false;
  float mW = 1.0f;
  float mLowWeight = 0.0f; // c1
  float mC2 = 0.0f, mC3 = 0.0f;
  float mG = 0.0f;
  float mDamping = 1.0f;
};
