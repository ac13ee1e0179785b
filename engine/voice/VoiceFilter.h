#pragma once

#include "engine/voice/FormantFilter.h"
#include "engine/voice/LadderFilter.h"
#include "engine/voice/StateVariableFilter.h"

#include <array>
#include <cstdint>

// The filter of one voice: the ladder lowpass ("Lowpass 6" .. "Lowpass 24 db/Oct"), the state-variable
// highpass and bandpass, or the vowel formants, as the patch's filter type chooses at each rendering
// call. The per-voice setters configure it between blocks; SetUp runs once per rendering call with the
// modulation, Process filters the call's samples.
class VoiceFilter
{
public:
  static constexpr float kLowestCutoff = 30.0f;     // Hz
  static constexpr float kHighestCutoff = 20000.0f; // Hz, before the rate's own limit
  static constexpr float kHighestCutoffOfRate = 0.49f;
  static constexpr float kCutoffModulationHz = 19970.0f; // Hz per unit of the "Cutoff" destination

  VoiceFilter();

  // Hz: ladder, state-variable filter and formant sections.
  void SetSampleRate(float sampleRate);
  // "Filter Type" 0..10: the output configuration of the lowpass, highpass and bandpass types, or the
  // vowel of a formant type. Other values change nothing.
  void SetType(int filterType);
  // -0.5..0.5: "Filter Cutoff" x 0.00005 - 0.5, while a formant type is set.
  void SetFormantShift(float shift) { mFormant.SetShift(shift); }
  // "Filter Resonance" 0..100 (controller 71 arrives the same way).
  void SetResonance(double resonance);
  // At a note: velocity 0..1 and "Filter Velocity Sensitivity" 0..100 scale this note's cutoff by
  // 1 - s + s x velocity (s = sensitivity / 100), as the operators' velocity sense scales their level.
  void SetVelocity(double velocity, double sensitivityPercent);

  // Once per rendering call. filterType: the patch's type; cutoffHz: the patch's cutoff; the matrix's
  // "Cutoff" (-1..1 of 19970 Hz) and "Resonance" (added to 0..1) outputs.
  void SetUp(int filterType, double cutoffHz, float cutoffModulation, float resonanceModulation);
  // Runs visit(kernel) with the per-sample kernel of the design SetUp chose (kernel.Tick(x) filters one
  // sample), so that the voice can filter inside its own sample loop; the states are kept afterwards.
  template <typename Visitor> void Visit(Visitor&& visit)
  {
    if (mBypass)
    {
      FlushPassedSamples();
      PassKernel kernel(*this);
      visit(kernel);
      kernel.Store(*this);
      return;
    }
    switch (mDesign)
    {
    case EDesign::kLadder:
      mLadder.Visit(visit);
      break;
    case EDesign::kStateVariable:
      mStateVariable.Visit(visit);
      break;
    case EDesign::kFormant:
      mFormant.Visit(visit);
      break;
    }
  }
  // Filters x[0 .. n) in place with the design SetUp chose.
  void Process(float* x, int n);
  // A note starts: every state back to 0.
  void Clear();

  // For the lane renderer, after SetUp: what this call runs. kPass: the bypass (the samples pass, and
  // KeepPassedSamples keeps them); kLadder, kStateVariable and kFormant: the design whose
  // coefficients and states the lanes take (LadderForLanes, StateVariableForLanes, FormantForLanes);
  // kOther (never from here): filtered on its own through Process.
  enum class ELaneDesign
  {
    kPass,
    kLadder,
    kStateVariable,
    kFormant,
    kOther
  };
  ELaneDesign LaneDesign() const
  {
    if (mBypass) return ELaneDesign::kPass;
    switch (mDesign)
    {
    case EDesign::kLadder:
      return ELaneDesign::kLadder;
    case EDesign::kStateVariable:
      return ELaneDesign::kStateVariable;
    case EDesign::kFormant:
      break;
    }
    return ELaneDesign::kFormant;
  }
  FormantFilter& FormantForLanes() { return mFormant; }
  LadderFilter& LadderForLanes() { return mLadder; }
  StateVariableFilter& StateVariableForLanes() { return mStateVariable; }
  // The bypass's bookkeeping for samples that passed elsewhere: column[i x stride], i = 0 .. n - 1,
  // kept as Process would have kept them. They are read from the column only when something needs
  // them (FlushPassedSamples, or any use of the filter); a newer column of at least kHistory samples
  // replaces them unread. The column must hold them until then: before it changes, the caller
  // flushes (or passes a newer column of kHistory samples).
  void KeepPassedSamplesLater(const float* column, int stride, int n)
  {
    if (n < kHistory) FlushPassedSamples();
    mPendingColumn = column;
    mPendingStride = stride;
    mPendingCount = n;
  }
  void FlushPassedSamples()
  {
    if (!mPendingColumn) return;
    const float* column = mPendingColumn;
    const int stride = mPendingStride, n = mPendingCount;
    mPendingColumn = nullptr;
    if (n >= kHistory)
    {
      // The newest kHistory samples fill the ring from its start, the oldest first.
      const float* newest = column + (n - kHistory) * stride;
      for (int i = 0; i < kHistory; ++i)
        mHistory[static_cast<size_t>(i)] = newest[i * stride];
      mHistoryPosition = 0;
      return;
    }
    for (int i = 0; i < n; ++i)
      mHistory[mHistoryPosition++ & (kHistory - 1)] = column[i * stride];
  }
  bool HasPassedSamplesToKeep() const { return mPendingColumn != nullptr; }

  // True while the filter cannot change the sound and its samples pass untouched: "Lowpass 6" at
  // its highest cutoff with no resonance, at a rate where that one-pole lowpass takes at most 1 dB
  // below 16 kHz (44.1 and 48 kHz, not 96 kHz).
  bool Bypassed() const { return mBypass; }

  // The values in force since the last SetUp, for tests and the editor's display.
  float CutoffHz() const { return mCutoffHz; }
  float Resonance() const { return mResonance; }
  float BaseResonance() const { return mBaseResonance; }
  float Compensation() const { return 1.0f + 3.5f * 0.45f * mResonance; }
  const FormantFilter& Formant() const { return mFormant; }
  const LadderFilter& Ladder() const { return mLadder; }
  const StateVariableFilter& StateVariable() const { return mStateVariable; }

private:
  enum class EDesign
  {
    kLadder,
    kStateVariable,
    kFormant
  };

  static constexpr int kHistory = 32; // samples kept while bypassed, a power of two

  // The bypass's kernel: passes each sample and keeps the newest kHistory of them.
  class PassKernel
  {
  public:
    explicit PassKernel(VoiceFilter& f) : mRing(f.mHistory.data()), mPosition(f.mHistoryPosition) {}
    float Tick(float x)
    {
      mRing[mPosition++ & (kHistory - 1)] = x;
      return x;
    }
    void Store(VoiceFilter& f) const { f.mHistoryPosition = mPosition; }

  private:
    float* mRing;
    uint32_t mPosition;
  };

  void HandOverSharedStates();
  // Leaving the bypass: the ladder's states as the bypassed lowpass would have left them, from the
  // samples kept (its poles die out within them).
  void CatchUpAfterBypass(float highestCutoffHz);

  LadderFilter mLadder;
  StateVariableFilter mStateVariable;
  FormantFilter mFormant;
  EDesign mDesign = EDesign::kLadder;
  // The ladder and the state-variable filter share the states s1 and s2: the one that ran last holds them.
  EDesign mLastTwoPole = EDesign::kLadder;
  float mRate = 44000.0f;
  float mBaseResonance = 0.0f; // r0 = "Filter Resonance" x 0.01
  float mResonance = 0.0f;     // r of the present call
  float mCutoffHz = 0.0f;      // fc of the present call
  float mVelocityScale = 1.0f; // of the note's cutoff
  bool mBypassAllowed = true;   // at this rate
  bool mBypass = false;
  std::array<float, kHistory> mHistory{};
  uint32_t mHistoryPosition = 0;
  const float* mPendingColumn = nullptr; // samples passed elsewhere, not in the ring yet
  int mPendingStride = 0;
  int mPendingCount = 0;
};
