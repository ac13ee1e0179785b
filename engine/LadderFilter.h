#pragma once

#include <cstdint>

// Four-stage zero-delay-feedback ladder lowpass with a saturating first stage; the output is taken after
// stage 1, 2, 3 or 4 (6 to 24 dB per octave), as a weighted pair of neighbouring stages. Audio thread;
// coefficients change once per rendering call, never inside Process.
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

  // Hz; sets the saturation scale of the first stage.
  void SetSampleRate(float sampleRate);
  // earlierWeight and laterWeight blend the two stages of the mode (stage 1 alone for kAfterStage1).
  void SetOutput(int mode, float earlierWeight, float laterWeight);
  // cutoffHz must lie in 0 < cutoff < rate / 2; resonance 0..1 (feedback 3.5 x resonance).
  void SetUp(float cutoffHz, float resonance);
  // Filters x[0 .. n) in place.
  void Process(float* x, int n);
  void Clear();

  float SampleRate() const { return mRate; }

private:
  template <int Mode> void ProcessMode(float* x, int n);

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
