/*
 * Shapes a voice's sound into a vowel by running four band-pass sections side by side on the same
 * input and summing them. SetVowel, SetModulation and SetSampleRate all end in the private Tune,
 * which turns shift and q into section coefficients. Process leaves the coefficients alone: it
 * works on a Kernel that copies them with the histories, and Store writes the histories back.
 */
#include "engine/voice/FormantFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
// Keeps every centre below 0.49 x rate, where the band-pass design still holds.
constexpr float kHighestCentre = 0.49f;
} // namespace

void FormantSection::SetRate(int rate)
{
  mRate = std::max(1, rate);
  mInvRate = 1.0f / float(mRate);
  mPiOverRate = std::numbers::pi_v<float> / float(mRate);
  Tune(mFrequency, mBandwidth);
}

void FormantSection::Tune(float frequency, float bandwidth)
{
  // The requested centre is kept unclamped, so SetRate can tune from it again when a higher rate
  // makes room for it.
  mFrequency = frequency;
  mBandwidth = bandwidth;
  const float f = std::clamp(frequency, 1.0f, kHighestCentre * float(mRate));
  const float k = 1.0f / std::tan(bandwidth * f * mPiOverRate);
  const float norm = 1.0f / (1.0f + k);
  // With b0 = norm and b2 = -norm the gain at the centre is 1; b1 is 0, so Kernel leaves it out.
  mB0 = norm;
  mB1 = 0.0f;
  mB2 = -norm;
  mA1 = -2.0f * k * std::cos(2.0f * f * mPiOverRate) * norm;
  mA2 = (k - 1.0f) * norm;
}

FormantFilter::FormantFilter()
{
  SetSampleRate(44100);
}

void FormantFilter::SetSampleRate(int sampleRate)
{
  for (FormantSection& section : mSections)
    section.SetRate(sampleRate);
  // No clamped q is negative, so -1 makes Tune recompute even when shift and q are unchanged.
  mTunedQ = -1.0f;
  Tune();
}

void FormantFilter::SetVowel(int vowel)
{
  mVowel = std::clamp(vowel, 0, kNumVowels - 1);
  mTunedQ = -1.0f;
  Tune();
}

void FormantFilter::SetModulation(float cutoffModulation, float resonanceModulation)
{
  mCutoffModulation = 0.5f * cutoffModulation;
  mResonanceModulation = 12.0f * resonanceModulation;
  Tune();
}

void FormantFilter::Tune()
{
  const float shift = std::clamp(mShift + mCutoffModulation, -0.5f, 0.5f);
  const float q = std::clamp(mBaseBandwidth + mResonanceModulation, 0.1f, 12.0f);
  // The transcendental functions run only when the tuning really changes.
  if (shift == mTunedShift && q == mTunedQ) return;
  mTunedShift = shift;
  mTunedQ = q;
  // A q of 10 gives 10^-1, a band one tenth of its centre wide; q 12 gives about 0.063.
  const float bandwidth = std::pow(10.0f, -0.1f * q);
  for (int j = 0; j < kNumFormants; ++j)
    mSections[static_cast<size_t>(j)].Tune(kVowelFormants[mVowel][j] * (1.0f + shift), bandwidth);
}

void FormantFilter::Clear()
{
  for (FormantSection& section : mSections)
    section.mX1 = section.mX2 = section.mY1 = section.mY2 = 0.0f;
}

FormantFilter::Kernel::Kernel(const FormantFilter& f) : mX1(f.mSections[0].mX1), mX2(f.mSections[0].mX2)
{
  for (int j = 0; j < kNumFormants; ++j)
  {
    const FormantSection& s = f.mSections[static_cast<size_t>(j)];
    mB0[j] = s.mB0;
    mB2[j] = s.mB2;
    mA1[j] = s.mA1;
    mA2[j] = s.mA2;
    mY1[j] = s.mY1;
    mY2[j] = s.mY2;
  }
}

void FormantFilter::Kernel::Store(FormantFilter& f) const
{
  for (int j = 0; j < kNumFormants; ++j)
  {
    FormantSection& s = f.mSections[static_cast<size_t>(j)];
    s.mX1 = mX1;
    s.mX2 = mX2;
    s.mY1 = mY1[j];
    s.mY2 = mY2[j];
  }
}

void FormantFilter::Process(float* x, int n)
{
  Visit(
      [x, n](Kernel& kernel)
      {
        for (int i = 0; i < n; ++i)
          x[i] = kernel.Tick(x[i]);
      });
}
