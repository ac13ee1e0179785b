#pragma once

#include "engine/patch/FmAlgorithm.h"
#include "engine/voice/EnvelopeGenerator.h"
#include "engine/voice/FmLaneBlock.h"
#include "engine/voice/FmOperatorLanes.h"
#include "engine/voice/FmOperatorStep.h"
#include "engine/voice/Glide.h"
#include "engine/voice/ModMatrix.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceFilter.h"
#include "engine/voice/VoiceSharedState.h"
#include "engine/voice/WavetableOscillator.h"

#include <array>

// What one rendering call of a voice takes besides the patch.
struct VoicePieceInputs
{
  // The engine's smoothed control rows, indexed by the rendering call's sample indexes; row 1 + k holds
  // operator k's linear level. A missing row reads the patch operator's mLevel instead.
  const double* const* mRows = nullptr;
  int mRowCount = 0;
  double mPitchBend = 0.0; // semitones, before the engine's MPE bend factor
  double mGain = 1.0;      // the allocator's voice gain
  double mPressure = 0.0;  // MPE pressure 0..1, the end value of the call's ramp
  double mTimbre = 0.0;    // MPE timbre 0..1, idem
  // True when every row holds one value over the whole call (a settled smoother): the amplitudes of a
  // held note then stay constant over a chunk.
  bool mRowsConstant = false;
  // True when the patch and shared inputs of the set-ups (VoicePatchInputs) are those of the voice's
  // last rendering call: the voice then forms again only what its own inputs moved.
  bool mPatchUnchanged = false;
};

// One voice of the engine: plays one note on four operators (A..D), each a wavetable oscillator with its
// own amplitude envelope, phase-modulating one another as the patch's algorithm routes them (one sample
// late on every path, D with feedback onto itself). Its modulation matrix (two modulation envelopes, two
// LFOs, the controllers) and its glide move levels, pitches, phases, FM and the filter once per
// rendering call. The mixed carriers, scaled by the voice gain, pass the voice filter and are added to
// both output channels. Everything runs on the audio thread and never allocates; the per-voice setters
// run between blocks.
//
// The allocator drives it through iplug::SynthVoice; the overrides read the allocator's key, gain and
// pitch-bend input and run the plain entry points below, which the engine's tests also call directly.
class KorvaVoice final : public iplug::SynthVoice
{
public:
  static constexpr int kFirstLevelRow = 1; // rows 1..4 of the engine's control rows: levels of A..D

  // voiceIndex: 0 .. voice count - 1. The shared state must outlive the voice.
  KorvaVoice(VoiceSharedState& engine, int voiceIndex);

  // iplug::SynthVoice
  bool GetBusy() const override { return IsBusy(); }
  // Which operators are carriers follows the algorithm: any envelope still running may sound again.
  bool CanSoundAgain() const override;
  // level: velocity 0..1; the key is the one the allocator has just set. isRetrigger changes nothing.
  void Trigger(double level, bool isRetrigger) override;
  void Release() override { ReleaseNote(); }
  // inputs: the engine's smoothed control rows (row 1 + k: operator k's level); adds the piece into
  // outputs 0 and 1 from startIdx.
  void ProcessSamplesAccumulating(double** inputs, double** outputs, int nInputs, int nOutputs, int startIdx,
                                  int nFrames) override;
  void SetSampleRateAndBlockSize(double sampleRate, int blockSize) override;
  void Reset() override;

  // A note starts on key (0..127) with velocity 0..1 (also on a voice that still sounds).
  void StartNote(int key, double velocity);
  // The key is up: every envelope goes on from where it is with its release stage.
  void ReleaseNote();
  // True while operator A's envelope or that of another carrier of the current algorithm runs.
  bool IsBusy() const;
  // Adds frames start .. start + n - 1 into every output channel given (null channels are skipped).
  // Pitch, increments and octave tables are set once per call: calls of at most 32 samples.
  void RenderPiece(const VoicePieceInputs& inputs, double* const* outputs, int nOutputs, int start, int n);
  // What a rendering call takes from the allocator's inputs (the engine's control rows) and the voice's
  // own controls.
  VoicePieceInputs PieceInputs(double** rows, int rowCount, bool rowsConstant) const;

  // The same rendering call in steps, for the lane renderer, which runs the operators of several voices
  // at once. BeginPiece: the call's control-rate work, once per call of n samples (false: there is
  // nothing to read yet, and the voice has moved on by the call alone). Then for every chunk of at most
  // 32 samples: LoadLane ticks the envelopes and writes the chunk into lane `lane` of the block (true
  // when its amplitudes stand still over the chunk, in block.mLevel; else per sample), with the
  // ladder's rows and states when the voice runs the ladder; the kernel runs; FinishLane takes the
  // phases, FM inputs and filter states back and leaves the voice's filtered output in the lane's
  // column of block.mOutput, for the renderer to add. A chunk the bounded step cannot take (huge FM
  // inputs, amplitudes that are not finite) leaves its lane silent and renders in FinishLane on its own.
  //
  // keep: the lane may go on holding the voice's running state (its phases, FM inputs and filter
  // states) after the chunk, so that the next chunk in the same lane writes only what moved; the voice
  // takes the state back (ReturnLaneState) before anything else reads or changes it, the renderer
  // hands it back before the lane goes to another voice, and at the end of every block the voice
  // takes a copy of it (SyncLaneState) while the lane goes on holding it.
  bool BeginPiece(const VoicePieceInputs& inputs, int n);
  // The same rendering call with the voice's four operators side by side in block `group` of the
  // operator lanes (the lane kernel's mRenderOperators), the same samples. After BeginPiece:
  // BeginOperatorLanes once; then for every chunk LoadOperatorLanes writes it into the group (with
  // what the kernel's form takes: amplitudes constant over the chunk, every operator audible, no
  // output that reaches full scale), the kernel runs, and FinishOperatorLanes takes the phases and FM
  // inputs back, filters the group's output and adds it into the channels. A chunk the bounded step
  // cannot take leaves the group silent and renders in FinishOperatorLanes on its own.
  struct OperatorChunk
  {
    bool mAlone = false;
    bool mConstant = true;
    bool mAllAudible = true;
    bool mUnclamped = true;
  };
  void BeginOperatorLanes(FmOperatorLanes& lanes, int group);
  OperatorChunk LoadOperatorLanes(FmOperatorLanes& lanes, int group, int first, int count);
  void FinishOperatorLanes(FmOperatorLanes& lanes, int group, const OperatorChunk& chunk, double* left,
                           double* right, int first, int count);
  // A silent group that reads the base's first samples; keepRouting leaves its FM routing, mix and gain.
  static void SilenceOperatorLanes(FmOperatorLanes& lanes, int group, bool keepRouting = false);
  bool LoadLane(FmLaneBlock& block, int lane, int first, int count);
  void FinishLane(FmLaneBlock& block, int lane, int count, bool keep)
  {
    if (mLaneAlone)
    {
      FinishLaneAlone(block, lane, count);
      return;
    }
    mHeldBlock = &block;
    mHeldLane = lane;
    if (mLaneDesign == VoiceFilter::ELaneDesign::kPass)
      mFilter.KeepPassedSamplesLater(&block.mOutput[0][lane], FmLaneBlock::kMaxLanes, count);
    else if (mLaneDesign == VoiceFilter::ELaneDesign::kOther)
      FinishLaneAlone(block, lane, count);
    if (!keep) ReturnLaneState();
  }
  // Takes back the running state lane `lane` of block holds for this voice (nothing when it holds none).
  void ReturnLaneState(const FmLaneBlock& block, int lane)
  {
    if (mHeldBlock == &block && mHeldLane == lane) ReturnLaneState();
  }
  // The same copy of the state, while the lane goes on holding it.
  void SyncLaneState(const FmLaneBlock& block, int lane)
  {
    if (mHeldBlock == &block && mHeldLane == lane) CopyLaneState(block, lane);
  }
  // The lane's FM inputs could leave the bounded step's range (FmLaneKernel::mPrepare): the voice renders
  // this chunk alone, and its lane stays silent.
  void LeaveLane(FmLaneBlock& block, int lane);

  // Per-voice setters, run on every voice by the engine's parameter setter.
  // "Filter Type" 0..10 (others change nothing), the formant shift -0.5..0.5, "Filter Resonance" 0..100.
  void SetFilterType(int filterType)
  {
    mFilter.SetType(filterType);
    mSetUpsStale = true;
  }
  void SetFormantShift(float shift)
  {
    mFilter.SetFormantShift(shift);
    mSetUpsStale = true;
  }
  void SetFilterResonance(double resonance)
  {
    mFilter.SetResonance(resonance);
    mSetUpsStale = true;
  }
  // Modulation slot 0..7: source (EModSource), destination (EModDestination), amount -1..1.
  void SetModSource(int slot, int source) { mMatrix.SetSlotSource(slot, source); }
  void SetModDestination(int slot, int destination) { mMatrix.SetSlotDestination(slot, destination); }
  void SetModAmount(int slot, float amount) { mMatrix.SetSlotAmount(slot, amount); }
  // LFO 0 or 1 takes the patch's rate in force (mRateHz) at the engine's rate.
  void UpdateLfoRate(int lfo);
  // "Note Glide Time" in ms, at the voice's rate.
  void SetGlideTime(double ms) { mGlide.SetTimeMs(ms); }

  int VoiceIndex() const { return mVoiceIndex; }
  ModMatrix& Modulation() { return mMatrix; }
  const VoiceFilter& Filter() const { return mFilter; }
  const Glide& GetGlide() const { return mGlide; }
  // Operator k's pitch in semitones relative to key 69, as set at the last trigger.
  float OperatorPitch(int op) const { return mOperatorPitch[op]; }
  const WavetableOscillator& Oscillator(int op) const { return mOscillators[op]; }
  const EnvelopeGenerator& Envelope(int op) const { return mEnvelopes[op]; }

private:
  // Everything of a rendering call that stays constant over its samples: where the levels come from and
  // the operators' routing (formed in double precision, kept in the single precision of the sample loop,
  // the precision of the phases it moves), and the voice gain.
  struct PieceConstants
  {
    std::array<const double*, kNumOperators> mLevelRow{}; // null: the patch level
    std::array<double, kNumOperators> mPatchLevel{};
    std::array<double, kNumOperators> mLevelOffset{};
    FmRouting mRouting;
    // Per operator |constant| + the sum of |coefficients|: how far the routing can move its FM input.
    std::array<float, kNumOperators> mRoutingBound{};
    float mGain = 1.0f;
    bool mRowsConstant = false;
  };
  // What the routing is formed from, without padding: the same bytes again leave it as it stands.
  struct RoutingInputs
  {
    double mFmAmount = 0.0, mFeedback = 0.0;
    float mModFmAmount = 0.0f, mModFeedback = 0.0f;
    std::array<std::array<float, kNumOperators>, kNumOperators> mModGains{};
    std::array<float, kNumOperators> mMix{}, mPhase{}, mPhaseMod{}, mModPhase{};
  };
  static_assert(sizeof(RoutingInputs) == 2 * sizeof(double) + (2 + 8 * kNumOperators) * sizeof(float),
                "compared as bytes");
  // Envelope values are worked out this many samples ahead of the oscillators.
  static constexpr int kChunkFrames = 32;
  using AmplitudeChunk = std::array<OperatorAmplitudes, kChunkFrames>;

  // The call's constants into mPiece; the routing only when its inputs moved.
  // fresh: the patch may have moved since the last call. True when the routing stands as it was.
  bool PreparePiece(const VoicePieceInputs& inputs, const ModMatrix::Outputs& modulation, bool fresh);
  bool PrepareMovedRouting(const ModMatrix::Outputs& modulation);
  void PrepareRouting(const RoutingInputs& in);
  void TickAmplitudes(const PieceConstants& constants, int first, int count, AmplitudeChunk& amplitude);
  // The chunk's filtered output into y[0 .. count).
  void RenderChunk(const FmRouting& routing, float gain, const AmplitudeChunk& amplitude, float* y,
                   int count);
  void LoadLaneFilter(FmLaneBlock& block, int lane, bool held);
  // The running state back from the lane that holds it, if any.
  void ReturnLaneState();
  void CopyLaneState(const FmLaneBlock& block, int lane);
  // Amplitudes into the lane; false when they move within the chunk. sum: the sizes' sums per operator.
  bool LoadLaneAmplitudes(FmLaneBlock& block, int lane, int first, int count,
                          std::array<float, kNumOperators>& sum);
  // True when every amplitude stands still over the next chunk (held envelopes, constant rows).
  bool AmplitudesHeld() const;
  // The chunk's amplitudes into level[k x kStep] (constant) or amplitude[j x jStep + k x kStep]; sum:
  // the sizes' sums per operator, largest (when given) the largest size.
  void FillAmplitudes(bool constant, float* level, float* amplitude, int jStep, int kStep, int first,
                      int count, std::array<float, kNumOperators>& sum,
                      std::array<float, kNumOperators>* largest = nullptr);
  // Where the lanes read each operator's table (from base, in floats) and its raised phase offset;
  // false when the bounded step cannot take the chunk (sum: FillAmplitudes's).
  bool ReachOfLanes(const float* base, const std::array<float, kNumOperators>& sum,
                    std::array<int32_t, kNumOperators>& table,
                    std::array<float, kNumOperators>& offset) const;
  bool LaneStands(FmLaneBlock& block, int lane, int first);
  void FinishLaneAlone(FmLaneBlock& block, int lane, int count);
  bool LoadLaneInFull(FmLaneBlock& block, int lane, int first, int count, bool held);
  void SetUpPiece(const VoicePieceInputs& inputs, const ModMatrix::Outputs& modulation, double bend,
                  double glideOctaves, bool fresh);
  bool AmplitudesStand(int first) const;
  template <typename FilterKernel, typename FmStep>
  void RenderChunkThrough(FilterKernel& filter, FmStep operators, float gain, const AmplitudeChunk& amplitude,
                          float* y, int count);
  void ComputeOperatorPitches(int key, double velocity);
  void StartOperatorEnvelopes(double velocity);
  void ReleaseOperatorEnvelopes();
  void RestartOscillators();
  void StartPolyphonic(double velocity, int previousKey, float drift);
  void StartMonophonic(double velocity, int previousKey, float drift);
  void StartModulation(double velocity);
  void SetUpOscillators(double bendSemitones, double glideOctaves, const ModMatrix::Outputs& modulation,
                        bool fresh);

  VoiceSharedState& mEngine;
  std::array<WavetableOscillator, kNumOperators> mOscillators;
  std::array<EnvelopeGenerator, kNumOperators> mEnvelopes;
  VoiceFilter mFilter;
  ModMatrix mMatrix;
  Glide mGlide;
  std::array<float, kNumOperators> mOperatorPitch{}; // semitones relative to key 69
  std::array<double, kNumOperators> mOperatorHz{};   // the same pitches in Hz
  // A pitch input (octaves, or semitones for an operator's own) and the factor 2^input it gives.
  struct PitchFactor
  {
    double mInput = 0.0;
    double mFactor = 1.0;
  };
  PitchFactor mSharedPitch;
  std::array<PitchFactor, kNumOperators> mOperatorPitchFactor{};
  PieceConstants mPiece;             // of the rendering call in progress
  AmplitudeChunk mAloneAmplitudes{}; // a chunk in operator lanes that renders on its own
  RoutingInputs mRoutingInputs;
  bool mRoutingValid = false;
  uint32_t mRoutingVersion = 0;  // counts the routings formed
  uint32_t mFeedbackVersion = 0; // counts the changes of D's constant alone
  uint32_t mPhaseVersion = 0;    // counts the phase offsets formed
  // The voice's own inputs of the last call's set-ups; stale after a note starts or a setter ran.
  ModMatrix::Outputs mSetUpModulation;
  double mSetUpBend = 0.0, mSetUpGlide = 0.0;
  bool mSetUpsStale = true;
  bool mSetUpsStood = false; // the last call formed nothing again
  bool mFilterStood = false; // nor the filter
  // The held lane's amplitudes: from these levels and offsets (while mLaneLevelsStand), and gain.
  std::array<double, kNumOperators> mLaneLevelInputs{}, mLaneLevelOffsets{};
  bool mLaneLevelsStand = false;
  std::array<bool, kNumOperators> mLaneAudible{};
  float mLaneGain = 0.0f;
  // The lane that holds the voice's running state between chunks (none: mHeldLane -1), and what that
  // lane was last given: tables (the base and each operator's table), routing and ladder rows.
  const FmLaneBlock* mHeldBlock = nullptr;
  int mHeldLane = -1;
  const float* mLaneBase = nullptr;
  std::array<const float*, kNumOperators> mLaneTable{};
  uint32_t mLaneRoutingVersion = 0, mLaneFeedbackVersion = 0;
  uint32_t mLanePhaseVersion = 0;
  uint32_t mLaneLadderVersion = 0;
  int mSetUpFilterType = -1;  // the filter type of the last set-up
  bool mLaneAlone = false;    // the chunk in the lane renders on its own
  bool mLaneConstant = false; // its amplitudes are in block.mLevel
  VoiceFilter::ELaneDesign mLaneDesign = VoiceFilter::ELaneDesign::kOther;
  int mVoiceIndex;
};
