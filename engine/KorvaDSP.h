#pragma once

#include "engine/EngineCommandQueue.h"
#include "engine/effects/GlobalEffectSettings.h"
#include "engine/effects/GlobalEffectsChain.h"
#include "engine/voice/KorvaVoice.h"
#include "engine/voice/VoiceLaneRenderer.h"
#include "engine/tables/LfoTables.h"
#include "engine/LogParamSmooth.h"
#include "engine/midi/MidiInputRouter.h"
#include "engine/midi/MidiSynth.h"
#include "engine/patch/PatchModel.h"
#include "engine/patch/VoiceSettings.h"
#include "engine/voice/VoiceSharedState.h"
#include "engine/tables/WavetableSet.h"

#include <array>
#include <memory>
#include <vector>

// The sound engine of one plug-in instance: the MIDI front end with its voices, a smoother for the
// output gain and the four operator levels, the global effects chain, and the hand-over of the main
// thread's changes to the audio thread. Everything it keeps is its own (rate, tables held, effects);
// only the wavetables and LFO tables are shared process-wide, by reference.
//
// Threads:
// - main thread, not processing: construction, Reset, Deactivate, destruction;
// - audio thread, while active: ResetOnAudioThread (the host's reset);
// - audio thread: ProcessBlock and everything marked "audio thread" (also the main thread while the
//   engine is not active, that is before the first Reset and after Deactivate);
// - main thread while active: the Post*, batch, SetTempo and FlushPendingChanges calls. They queue
//   the change; the next block applies it, whole and in order, before it renders.
template <typename T> class KorvaDSP
{
  static_assert(sizeof(T) == sizeof(double), "the voices render 64-bit floats");

public:
  using Voice = KorvaVoice;

  static constexpr int kNumSmoothRows = 5;     // output gain, levels of A..D
  static constexpr int kPieceSize = 32;        // samples per piece of the MIDI front end
  static constexpr int kInitialBendRange = 24; // twelfths of a semitone: two semitones

  // nVoices voices in zone 0 (the plug-in passes 16); the patch must outlive the engine.
  KorvaDSP(int nVoices, PatchModel* pPatch);
  ~KorvaDSP();
  KorvaDSP(const KorvaDSP&) = delete;
  KorvaDSP& operator=(const KorvaDSP&) = delete;

  // Main thread, not processing (activation): applies what is still queued, then makes the engine
  // ready for sampleRate (Hz) and blocks of up to blockSize samples; every voice is silenced and
  // the smoothed gain and levels stand at their current values. From
  // here on the main thread's changes are queued. A rate that is not finite and above 0 keeps the
  // old rate; a block size below 1 counts as 1.
  void Reset(double sampleRate, int blockSize);
  // Audio thread, while active (the host's reset): the changes handed over so far apply, as at the
  // start of a block; then every voice is silenced, the delays and the reverb's predelay are
  // cleared and the smoothed values stand at their current values, at the rate and block size in force. The main thread's side of the hand-over is left
  // alone, and nothing is allocated.
  void ResetOnAudioThread();
  // Main thread, once the audio thread has stopped (deactivation): applies what is queued; until the
  // next Reset the main thread's changes apply at once.
  void Deactivate();

  // Audio thread: applies the queued changes, then renders nFrames samples into nOutputs channels
  // (2 for the plug-in; a null channel is skipped). Longer blocks than the reset's size are rendered
  // in pieces of that size. 0 frames or fewer change nothing.
  void ProcessBlock(T** outputs, int nOutputs, int nFrames);

  // Audio thread (or main thread while not active). One parameter's plain value, converted into the
  // patch, the engine, its effects, the MIDI front end or the voices. Indexes outside EParams and
  // non-finite values change nothing.
  void SetParam(int index, double plainValue);
  void ApplyParamChange(int index, double plainValue) { SetParam(index, plainValue); }
  // Replaces envelope which (0..3 operators A..D, 4 and 5 modulation envelopes); lengths follow the
  // engine's rate from the envelope's milliseconds. Other indexes change nothing.
  void ApplyEnvelope(int which, const EnvelopeStages& stages);
  // A new host tempo (beats per minute): the synchronised delay time and LFO rates follow. The same
  // tempo again, or one that is not finite and above 0, changes nothing.
  void ApplyTempo(double bpm);
  // The LFO's rate in force: its division at the tempo when synced, else its free rate.
  void UpdateLfo1(bool synced) { UpdateLfo(0, synced); }
  void UpdateLfo2(bool synced) { UpdateLfo(1, synced); }
  // The delay time in force from sync, division, tempo and free time, clamped to the delay lines.
  void UpdateDelayTime();
  // Queues the MPE configuration message with zero member channels on the channel (0 or 15) at
  // offset 0: controllers 101 = 0, 100 = 6, 6 = 0. The next block processes them.
  void QueueMPEZoneOff(int channel);

  // Main thread. While active they queue; otherwise they apply at once.
  void PostParamChange(int index, double plainValue);
  void PostEnvelope(int which, const EnvelopeStages& stages);
  // The reverb's lines are cleared between two blocks (a preset load).
  void PostClearReverb();
  // Around a preset or a state: the changes in between are applied together between two blocks.
  void BeginChangeBatch();
  void EndChangeBatch();
  // Idle work: the host tempo (a tempo equal to the last one given is not queued again). Also hands
  // over changes parked by a full queue.
  void SetTempo(double bpm);
  void FlushPendingChanges();

  // The MIDI front end and the plug-in's MIDI routing (Korva::ProcessMidiMsg): audio thread.
  iplug::MidiSynth& GetMidiSynth() { return mSynth; }
  MidiInputRouter& GetMidiInput() { return mMidiInput; }
  // The per-engine values the voices share (rate, tables, random generator).
  VoiceSharedState& GetSharedState() { return mShared; }
  int NVoices() const { return static_cast<int>(mVoices.size()); }
  Voice& GetVoice(int index) { return *mVoices[static_cast<size_t>(index)]; }
  // The renderer that runs the busy voices side by side in vector lanes.
  VoiceLaneRenderer& GetLaneRenderer() { return mLanes; }

  // Read-outs for the audio thread and tests.
  double GetSampleRate() const { return mSampleRate; }
  float GetLfoTableStep() const { return mLfoTableStep; } // 1024 / rate: LFO table samples per sample of 1 Hz
  double GetTempo() const { return mTempo; }
  double GetLfoDivision(int lfo) const { return mLfoDivision[lfo & 1]; }
  double GetLfoFreeRateHz(int lfo) const { return mLfoRateHz[lfo & 1]; }
  T GetSmoothTarget(int row) const { return mSmoothTargets[static_cast<size_t>(row)]; }
  const GlobalEffectSettings& GetEffects() const { return mEffects; }
  // The chain's effects; the preset load clears the reverb's lines through it (audio thread, or main
  // thread while not active).
  GlobalEffectsChain& GetEffectsChain() { return mChain; }
  const GlobalEffectsChain& GetEffectsChain() const { return mChain; }
  const VoiceSettings& GetVoiceSettings() const { return mVoiceSettings; }
  const WavetableSet* GetWavetables() const { return mWavetables.get(); }
  // The longest delay time (ms) the mono line holds at the engine's rate; ping-pong takes half of it.
  double MaxDelayTimeMs() const;

private:
  void SetOperatorParam(int op, int field, double x);
  void SetModSlotParam(int slot, int field, double x);
  void SetLfoParam(int lfo, int field, double x);
  void SetMPE(bool on);
  // Runs setter(Voice&) on every voice through the MIDI front end, in the allocator's order; every voice
  // the engine adds is a Voice.
  template <typename F> void ForEachKorvaVoice(F&& setter)
  {
    mSynth.ForEachVoice([&setter](iplug::SynthVoice& voice) { setter(static_cast<Voice&>(voice)); });
  }
  void UpdateLfo(int lfo, bool synced);
  void ApplyLfoDelay(int lfo);
  void ApplyCommand(const EngineCommand& command);
  // Main thread while not active: everything queued or parked is applied now.
  void ApplyQueuedOnMainThread();
  void AcquireTablesForRate(int rate);
  void RenderPiece(T** outputs, int nOutputs, int nFrames);
  void RunGlobalChain(T** outputs, int nOutputs, int nFrames);

  PatchModel* mPatch;
  VoiceSharedState mShared;
  iplug::MidiSynth mSynth;
  MidiInputRouter mMidiInput;
  std::vector<std::unique_ptr<Voice>> mVoices;
  VoiceLaneRenderer mLanes{mShared};

  double mSampleRate = 48000.0;
  float mLfoTableStep = 1024.0f / 48000.0f;
  int mTableRate = 0; // integer rate of the wavetables held, 0 before the first reset
  std::shared_ptr<const WavetableSet> mWavetables;
  std::shared_ptr<const LfoTables> mLfoTables;

  double mTempo = 120.0;
  std::array<double, 2> mLfoDivision{10.0, 7.0};
  std::array<double, 2> mLfoRateHz{2.0, 2.0};
  GlobalEffectSettings mEffects;
  GlobalEffectsChain mChain{mSampleRate};
  VoiceSettings mVoiceSettings;

  int mBlockSize = 0; // frames the smoother rows hold
  std::vector<T> mSmoothBuffer;
  std::array<T*, kNumSmoothRows> mSmoothRows{};
  LogParamSmooth<T, kNumSmoothRows> mSmoother;
  std::array<T, kNumSmoothRows> mSmoothTargets{};
  bool mRowsHoldSettledStates = false; // every row holds the settled smoother's state over mBlockSize

  EngineCommandQueue mCommands;
  bool mActive = false;      // main thread only: changes are queued while true
  double mPostedTempo = 0.0; // main thread only: the last tempo handed over
};
