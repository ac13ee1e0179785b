#pragma once

#include <algorithm>
#include <cmath>

// The reverb's damping low-pass: a state-variable filter with damping k = 0.99 whose low-pass
// output replaces the value. Coefficients change only through SetCutoff.
class SVFilter
{
public:
  static constexpr double kDamping = 0.99;
  static constexpr double kMinCutoff = 50.0;    // Hz
  static constexpr double kMaxCutoff = 18000.0; // Hz
  static constexpr double kNyquistShare = 0.49; // the cutoff stays below this share of the rate

  // Main thread, not processing: the rate (Hz, above 0) the coefficients are computed for.
  void SetSampleRate(double rate)
  {
    mSampleRate = rate > 0.0 ? rate : 44100.0;
    mPiOverRate = M_PI / mSampleRate;
  }

  // frequency in Hz, kept within 50 .. 18000 Hz and below 0.49 x the rate.
  void SetCutoff(double frequency)
  {
    double f = std::clamp(std::isfinite(frequency) ? frequency : kMaxCutoff, kMinCutoff, kMaxCutoff);
    f = std::min(f, kNyquistShare * mSampleRate);
    mG = std::tan(f * mPiOverRate);
    mA = mG / (mG * (kDamping + mG) + 1.0);
    mM1 = mA;
    mM2 = mA * 2.0 * (kDamping + mG);
    mM3 = mA * mG;
    mM4 = 2.0 * mA;
  }

  // Audio thread: x becomes the low-pass output.
  void Process(double& x)
  {
    const double v = mXp + x - 2.0 * mS2;
    const double s1 = mS1 + v * mM1 - mS1 * mM2;
    const double s2 = mS2 + v * mM3 + mS1 * mM4;
    mXp = x;
    mS1 = s1;
    mS2 = s2;
    x = s2;
  }

  double M3() const { return mM3; }

  // What Process carries from one value to the next, and the coefficients it reads: for running
  // filters side by side (SVFilterPair) with the same arithmetic.
  struct State
  {
    double mXp, mS1, mS2;
  };
  struct Coefficients
  {
    double mM1, mM2, mM3, mM4;
  };
  State GetState() const { return {mXp, mS1, mS2}; }
  void SetState(const State& state)
  {
    mXp = state.mXp;
    mS1 = state.mS1;
    mS2 = state.mS2;
  }
  Coefficients GetCoefficients() const { return {mM1, mM2, mM3, mM4}; }

private:
  double mSampleRate = 44100.0;
  double mXp = 0.0;
  double mS1 = 0.0;
  double mS2 = 0.0;
  double mG = 0.0;
  double mA = 0.0;
  double mM1 = 0.0;
  double mM2 = 0.0;
  double mM3 = 0.0;
  double mM4 = 0.0;
  double mPiOverRate = M_PI / 44100.0;
};
