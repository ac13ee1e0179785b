#pragma once

#include "engine/voice/FastAtan.h"

#include <array>
#include <cstdint>
#include <utility>

// Four-stage zero-delay-feedback ladder lowpass with a saturating first stage; the output is taken after
// stage 1, 2, 3 or 4 (6 to 24 dB per octave), as a weighted pair of neighbouring stages. Audio thread;
// coefficients change once per rendering call, never while a Kernel runs.
class LadderFilter
{
public:
  // Every quantity of one sample is linear in the input and the four states but for the saturation:
  // each row holds the weights of x, s1, s2, s3 and s4.
  using Row = std::array<float, 5>;
  struct Rows
  {
    Row mW;            // w = 2 y1 - s1, which the saturation turns into the next s1
    Row mS2, mS3, mS4; // the next s2, s3, s4
    Row mOutput;       // the mode's stage blend, compensated
  };

  // The first stage's saturation atan(a w) / a: the scale a and its inverse, and for small w
  // (w^2 < mSmallW2) the series w (1 + k3 w^2 + k5 w^4 + k7 w^6).
  struct Saturation
  {
    float mSmallW2, mK3, mK5, mK7, mA, mInvA;
  };

  // Where the output is taken: after stage 1, or a blend of stages (1, 2), (2, 3), (3, 4).
  enum EMode
  {
    kAfterStages34 = 0,
    kAfterStages23 = 1,
    kAfterStages12 = 2,
    kAfterStage1 = 3
  };

  // The filter for one run of samples, its coefficients and states in locals, so that the voice can run
  // it inside its own sample loop. Store puts the states back.
  template <int Mode> class Kernel
  {
  public:
    explicit Kernel(const LadderFilter& f);
    float Tick(float x);
    void Store(LadderFilter& f) const;

  private:
    static float Apply(const Row& r, float x, float s1, float s2, float s3, float s4)
    {
      return (r[0] * x + r[1] * s1) + ((r[2] * s2 + r[3] * s3) + r[4] * s4);
    }

    Row mW, mS2, mS3, mS4, mOutput; // as in Rows
    float mSmallW2, mK3, mK5, mK7;  // atan(a w) / a = w q(w^2) for small w
    float mA, mInvA;
    float mS1, mS2v, mS3v, mS4v;
  };

  // Hz; sets the saturation scale of the first stage.
  void SetSampleRate(float sampleRate);
  // earlierWeight and laterWeight blend the two stages of the mode (stage 1 alone for kAfterStage1).
  void SetOutput(int mode, float earlierWeight, float laterWeight);
  // cutoffHz must lie in 0 < cutoff < rate / 2; resonance 0..1 (feedback 3.5 x resonance).
  void SetUp(float cutoffHz, float resonance);
  // Runs visit(kernel) with the kernel of the present mode, then keeps its states.
  template <typename Visitor> void Visit(Visitor&& visit);
  // Filters x[0 .. n) in place.
  void Process(float* x, int n);
  void Clear();
  // s1 and s2, the states the state-variable filter shares with the ladder.
  std::array<float, 2> FirstStates() const { return {mS1, mS2}; }
  void SetFirstStates(const std::array<float, 2>& states)
  {
    mS1 = states[0];
    mS2 = states[1];
  }
  std::array<float, 4> States() const { return {mS1, mS2, mS3, mS4}; }
  void SetStates(const std::array<float, 4>& states)
  {
    mS1 = states[0];
    mS2 = states[1];
    mS3 = states[2];
    mS4 = states[3];
  }
  // Runs x[0 .. n) through the stages for their states alone (the output mode plays no part).
  void AdvanceStates(const float* x, int n);
  // For a kernel outside the class (the voices' lanes): the rows of the present coefficients, built
  // again when stale, and the saturation's terms.
  const Rows& CurrentRows()
  {
    if (mRowsStale) BuildRows();
    return mRows;
  }
  const Saturation& SaturationTerms() const { return mSaturationTerms; }
  // Counts the changes of the rows and the saturation's terms: the same count, the same values.
  uint32_t RowsVersion() const { return mRowsVersion; }

  float SampleRate() const { return mRate; }

private:
  template <int Mode, typename Visitor> void VisitMode(Visitor& visit)
  {
    Kernel<Mode> kernel(*this);
    visit(kernel);
    kernel.Store(*this);
  }

  float mS1 = 0.0f, mS2 = 0.0f, mS3 = 0.0f, mS4 = 0.0f;
  float mRate = 44000.0f;
  float mInvRate = 1.0f / 44000.0f;
  float mSaturation = 0.022045454f; // first-stage scale a; its inverse below
  float mInvSaturation = 1.0f / 0.022045454f;
  // Follow the rate with the scale.
  static Saturation TermsOf(float scale, float inverse)
  {
    const float k3 = -scale * scale / 3.0f;
    const float k5 = k3 * k3 * 1.8f;
    return {1.0f / (64.0f * scale * scale), k3, k5, k5 * k3 * (5.0f / 7.0f), scale, inverse};
  }
  Saturation mSaturationTerms = TermsOf(0.022045454f, 1.0f / 0.022045454f);
  int32_t mMode = kAfterStage1;
  float mEarlierWeight = 0.0f;
  float mLaterWeight = 1.0f;
  // Per rendering call.
  float mCutoff = -1.0f; // Hz the coefficients below belong to
  float mG = 0.0f;       // G = g / (1 + g), g = tan(pi x cutoff / rate)
  float mInvOnePlusG = 1.0f;
  float mG2 = 0.0f, mG3 = 0.0f, mG4 = 0.0f;
  float mFeedback = 0.0f;
  float mCompensation = 1.0f;
  // The kernel's rows, built again only when coefficients, feedback or output settings move.
  void BuildRows();
  Rows mRows{};
  bool mRowsStale = true;
  uint32_t mRowsVersion = 0;
};

template <typename Visitor> void LadderFilter::Visit(Visitor&& visit)
{
  if (mRowsStale) BuildRows();
  switch (mMode)
  {
  case kAfterStages34:
    VisitMode<kAfterStages34>(visit);
    break;
  case kAfterStages23:
    VisitMode<kAfterStages23>(visit);
    break;
  case kAfterStages12:
    VisitMode<kAfterStages12>(visit);
    break;
  default:
    VisitMode<kAfterStage1>(visit);
    break;
  }
}

template <int Mode>
LadderFilter::Kernel<Mode>::Kernel(const LadderFilter& f)
    : mW(f.mRows.mW), mS2(f.mRows.mS2), mS3(f.mRows.mS3), mS4(f.mRows.mS4), mOutput(f.mRows.mOutput),
      mS1(f.mS1), mS2v(f.mS2), mS3v(f.mS3), mS4v(f.mS4)
{
  const Saturation terms = f.SaturationTerms();
  mSmallW2 = terms.mSmallW2;
  mK3 = terms.mK3;
  mK5 = terms.mK5;
  mK7 = terms.mK7;
  mA = terms.mA;
  mInvA = terms.mInvA;
}

template <int Mode> void LadderFilter::Kernel<Mode>::Store(LadderFilter& f) const
{
  f.mS1 = mS1;
  f.mS2 = mS2v;
  f.mS3 = mS3v;
  f.mS4 = mS4v;
}

template <int Mode> inline float LadderFilter::Kernel<Mode>::Tick(float x)
{
  const float s1 = mS1, s2 = mS2v, s3 = mS3v, s4 = mS4v;
  const float w = Apply(mW, x, s1, s2, s3, s4);
  const float w2 = w * w;
  // q(w^2) = (1 + k3 w^2) + w^4 (k5 + k7 w^2): two short chains instead of one long one.
  if (w2 < mSmallW2)
    mS1 = w * ((1.0f + mK3 * w2) + (w2 * w2) * (mK5 + mK7 * w2));
  else
    mS1 = FastAtan(mA * w) * mInvA;
  mS2v = Apply(mS2, x, s1, s2, s3, s4);
  mS3v = Apply(mS3, x, s1, s2, s3, s4);
  mS4v = Apply(mS4, x, s1, s2, s3, s4);
  return Apply(mOutput, x, s1, s2, s3, s4);
}
