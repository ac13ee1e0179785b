#pragma once

#include "engine/FastAtan.h"

#include <cstdint>

// Four-stage zero-delay-feedback ladder lowpass with a saturating first stage; the output is taken after
// stage 1, 2, 3 or 4 (6 to 24 dB per octave), as a weighted pair of neighbouring stages. Audio thread;
// coefficients change once per rendering call, never while a Kernel runs.
class LadderFilter
{
public:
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
    float mG, mH, mInvOnePlusG, mC2, mC3;
    float mInputScale, mFeedbackScale, mFirstStateScale; // u = p x - f R - B s1
    float mWInput, mWRest, mWState;                      // w = 2 y1 - s1 from x, R and s1
    float mSmallW2, mK3, mK5, mK7;                       // atan(a w) / a = w q(w^2) for small w
    float mA, mInvA, mEarlier, mLater, mCompensation;
    float mS1, mS2, mS3, mS4;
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
};

template <typename Visitor> void LadderFilter::Visit(Visitor&& visit)
{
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
    : mG(f.mG), mH(1.0f - f.mG), mInvOnePlusG(f.mInvOnePlusG), mC2(f.mG2 * f.mInvOnePlusG),
      mC3(f.mG * f.mInvOnePlusG), mInputScale(1.0f / (1.0f + f.mFeedback * f.mG4)),
      mFeedbackScale(f.mFeedback * mInputScale), mFirstStateScale(mFeedbackScale * f.mG3 * f.mInvOnePlusG),
      mWInput(2.0f * mG * mInputScale), mWRest(2.0f * mG * mFeedbackScale),
      mWState(2.0f * mH - 1.0f - 2.0f * mG * mFirstStateScale),
      mSmallW2(1.0f / (64.0f * f.mSaturation * f.mSaturation)), mK3(-f.mSaturation * f.mSaturation / 3.0f),
      mK5(mK3 * mK3 * 1.8f), mK7(mK5 * mK3 * (5.0f / 7.0f)), mA(f.mSaturation), mInvA(f.mInvSaturation),
      mEarlier(f.mEarlierWeight), mLater(f.mLaterWeight), mCompensation(f.mCompensation), mS1(f.mS1),
      mS2(f.mS2), mS3(f.mS3), mS4(f.mS4)
{
}

template <int Mode> void LadderFilter::Kernel<Mode>::Store(LadderFilter& f) const
{
  f.mS1 = mS1;
  f.mS2 = mS2;
  f.mS3 = mS3;
  f.mS4 = mS4;
}

// The ladder written out: the feedback sum of the later states R, the input to the stages u, the stages'
// outputs y_k; the first state, behind the saturation, is w q(w^2) with w = 2 y1 - s1 formed straight
// from x, R and s1, so that the saturation does not wait for the stages.
template <int Mode> inline float LadderFilter::Kernel<Mode>::Tick(float x)
{
  const float s1 = mS1, s2 = mS2, s3 = mS3, s4 = mS4, H = mH;
  const float rest = (mC2 * s2 + mC3 * s3) + mInvOnePlusG * s4;
  const float u = (x * mInputScale - mFeedbackScale * rest) - mFirstStateScale * s1;
  // y_k = G y_(k-1) + (1 - G) s_k: the stages in a row, the fewest operations.
  const float y1 = mG * u + H * s1;
  const float y2 = mG * y1 + H * s2;
  const float y3 = mG * y2 + H * s3;
  const float y4 = mG * y3 + H * s4;
  // Each state moves on to y + v = 2y - s; the first one through atan(a w) / a.
  const float w = (x * mWInput - mWRest * rest) + mWState * s1;
  const float w2 = w * w;
  if (w2 < mSmallW2)
    mS1 = w * (1.0f + w2 * (mK3 + w2 * (mK5 + w2 * mK7)));
  else
    mS1 = FastAtan(mA * w) * mInvA;
  mS2 = 2.0f * y2 - s2;
  mS3 = 2.0f * y3 - s3;
  mS4 = 2.0f * y4 - s4;
  float y;
  if constexpr (Mode == kAfterStage1)
    y = y1;
  else if constexpr (Mode == kAfterStages12)
    y = mEarlier * y1 + mLater * y2;
  else if constexpr (Mode == kAfterStages23)
    y = mEarlier * y2 + mLater * y3;
  else
    y = mEarlier * y3 + mLater * y4;
  return y * mCompensation;
}
