#pragma once

#include "engine/patch/EnvelopeDesc.h"
#include "engine/patch/EnvelopeStages.h"
#include "engine/patch/FmAlgorithm.h"
#include "engine/patch/LfoSettings.h"
#include "engine/voice/OperatorOutput.h"
#include "engine/patch/PatchOperator.h"

#include <array>
#include <cstdint>
#include <span>

// The one patch of an instance as the engine, the voices, the preview and the storage read it.
// It has no lock: changes from the main thread reach the audio thread between blocks.
struct PatchModel
{
  // Envelope indexes of SetEnvelope: 0..3 operators A..D, 4 and 5 modulation envelopes 1 and 2.
  static constexpr int kNumEnvelopes = 6;

  PatchModel();

  // The initial patch as far as the model holds it: operators reset (A at level 1), algorithm 1, filter, LFOs
  // and modulation envelopes to their defaults. Rates, signs, drift, delay sync, reverb, transpose and the
  // voices' scratch values stay.
  void Reset();
  // Stores the algorithm (0..15, clamped) and rebuilds mModGains and every mMix from the mSign values.
  void SetAlgorithm(int32_t algorithm);
  // Replaces envelope `which` with one built from the description at mSampleRate. Returns false and
  // changes nothing for `which` outside 0..5 or a description that gives no envelope.
  bool SetEnvelope(int32_t which, const EnvelopeDesc& desc);
  // Copies envelope `source`'s stages, flags and sustain index onto each target (0..5; others are
  // skipped); each target keeps its sample rate, its lengths following it from the copied times.
  void CopyEnvelope(int32_t source, std::span<const int32_t> targets);
  // Envelope `which` (0..5), or null for any other index.
  EnvelopeStages* Envelope(int32_t which);
  // A new engine rate (Hz): mSampleRate, every mTableStep, and the six envelopes' lengths rebuilt
  // from their milliseconds. A rate that is not finite and above 0 changes nothing.
  void SetSampleRate(float sampleRate);

  float mSampleRate = 44100.0f;
  std::array<PatchOperator, kNumOperators> mOperators;
  std::array<EnvelopeStages, 2> mModEnvelopes;
  std::array<OperatorOutput, kNumOperators> mOutputs;
  // Phase-modulation gain [source][target] in wavetable samples; [D][D] is D's feedback gain.
  std::array<std::array<float, kNumOperators>, kNumOperators> mModGains{};
  int32_t mFilterType = 0;     // EFilterType
  double mCutoff = 18000.0;    // Hz
  double mResonance = 0.0;     // sqrt(resonance / 100)
  float mFilterVelSens = 0.0f; // percent 0..100
  std::array<LfoSettings, 2> mLfo;
  int32_t mAlgorithm = 0;                                                     // 0..15
  double mFeedback = 0.0;                                                     // 0..1
  double mFMAmount = 0.0;                                                     // 0..1
  std::array<std::array<uint8_t, kNumOperators>, kNumAlgorithms> mCarriers{}; // 1 = carrier
  bool mDelaySync = false;
  float mDrift = 0.0f;     // pitch drift x 0.005
  float mMonoDrift = 0.0f; // scratch of monophonic mode (voices only)
  bool mMono = false;
  bool mReverbOn = false;
  bool mDacOn = false;
  int32_t mMonoLastKey = 0; // scratch of monophonic mode (voices only)
  int32_t mMonoVoice = 0;   // scratch of monophonic mode (voices only)
  int32_t mTranspose = 0;   // semitones
};
