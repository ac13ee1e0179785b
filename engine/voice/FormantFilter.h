#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// One two-pole band-pass section of the formant filter, tuned to one formant of a vowel.
struct FormantSection
{
  float mFrequency = 0.0f; // centre, Hz
  float mX1 = 0.0f, mX2 = 0.0f, mY1 = 0.0f, mY2 = 0.0f;
  float mBandwidth = 0.1f; // bandwidth as a fraction of the centre frequency
  int32_t mRate = 44100;   // Hz
  float mInvRate = 1.0f / 44100.0f;
  float mPiOverRate = 3.14159265f / 44100.0f;
  float mB0 = 0.0f, mB1 = 0.0f, mB2 = 0.0f, mA1 = 0.0f, mA2 = 0.0f;

  void SetRate(int rate);
  // Centre (Hz) and bandwidth fraction; the coefficients follow.
  void Tune(float frequency, float bandwidth);
};

// The vowel formants "Formant A" .. "Formant U": four band-pass sections in parallel at the vowel's
// formant frequencies, summed. The whole set shifts by -50 % .. +50 %; the bandwidth narrows with the
// resonance modulation. Audio thread; Process never changes the tuning.
class FormantFilter
{
public:
  static constexpr int kNumVowels = 5;
  static constexpr int kNumFormants = 4;
  // Hz; row = vowel (A, E, I, O, U).
  static constexpr float kVowelFormants[kNumVowels][kNumFormants] = {{660.0f, 1120.0f, 2750.0f, 3000.0f},
                                                                     {440.0f, 1800.0f, 2700.0f, 3000.0f},
                                                                     {270.0f, 1850.0f, 2900.0f, 3350.0f},
                                                                     {430.0f, 820.0f, 2700.0f, 3000.0f},
                                                                     {325.0f, 700.0f, 2700.0f, 3800.0f}};

  // The four sections for one run of samples, in locals; Store puts the histories back.
  class Kernel
  {
  public:
    explicit Kernel(const FormantFilter& f);
    float Tick(float x);
    void Store(FormantFilter& f) const;

  private:
    float mB0[kNumFormants], mB2[kNumFormants], mA1[kNumFormants], mA2[kNumFormants];
    float mY1[kNumFormants], mY2[kNumFormants];
    float mX1, mX2; // every section sees the same input
  };

  FormantFilter();

  // Hz: every section's rate; the tuning is recomputed.
  void SetSampleRate(int sampleRate);
  // 0..4 (others are clamped), then the tuning.
  void SetVowel(int vowel);
  // -0.5..0.5 of the formant frequencies, from "Filter Cutoff"; applied at the next tuning.
  void SetShift(float shift) { mShift = shift; }
  // Per rendering call: the matrix's cutoff and resonance outputs, then the tuning.
  void SetModulation(float cutoffModulation, float resonanceModulation);
  template <typename Visitor> void Visit(Visitor&& visit)
  {
    Kernel kernel(*this);
    visit(kernel);
    kernel.Store(*this);
  }
  // Filters x[0 .. n) in place.
  void Process(float* x, int n);
  void Clear();

  int Vowel() const { return mVowel; }
  // For a kernel outside the class (the voices' lanes): the sections' coefficients and histories
  // (every section keeps the same input history), the tuning left alone.
  std::array<FormantSection, kNumFormants>& SectionsForLanes() { return mSections; }
  const FormantSection& Section(int j) const { return mSections[static_cast<size_t>(j)]; }

private:
  void Tune();

  std::array<FormantSection, kNumFormants> mSections;
  int32_t mVowel = 0;
  float mShift = 0.0f;
  float mCutoffModulation = 0.0f;    // 0.5 x the matrix's cutoff output
  float mBaseBandwidth = 10.0f;      // q before the modulation
  float mResonanceModulation = 0.0f; // 12 x the matrix's resonance output
  float mTunedShift = -2.0f;         // the shift and q of the present coefficients
  float mTunedQ = -1.0f;
};

inline float FormantFilter::Kernel::Tick(float x)
{
  constexpr float kDenormalGuard = 1e-30f;
  float sum = 0.0f;
  for (int j = 0; j < kNumFormants; ++j)
  {
    const float y = mB0[j] * x + mB2[j] * mX2 - mA1[j] * mY1[j] - mA2[j] * mY2[j] + kDenormalGuard;
    mY2[j] = mY1[j];
    mY1[j] = y;
    sum += y;
  }
  mX2 = mX1;
  mX1 = x;
  return sum;
}
