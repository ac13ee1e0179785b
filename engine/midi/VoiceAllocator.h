#pragma once

#include "engine/midi/IndexSet.h"
#include "engine/midi/VoiceInputEvent.h"
#include "engine/voice/ControlRampProcessor.h"
#include "engine/voice/SynthVoice.h"
#include "engine/voice/VoiceBatchRenderer.h"

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <vector>

namespace iplug
{

// Decides which voices play the events of one piece: in polyphonic mode a free voice in rotation or
// the one triggered longest ago, in monophonic mode every voice of the zone. Keeps the held and
// sustained keys and turns bend, pressure and timbre into short ramps. Everything but AddVoice and
// the mode runs on the audio thread and never allocates.
class VoiceAllocator
{
public:
  static constexpr int kMaxVoices = 254;
  static constexpr int kEventRingSlots = 1025; // one slot stays empty: 1024 events fit

  enum EMode
  {
    kPolyphonic = 0,
    kMonophonic = 1
  };

  // A set of voice indexes.
  using VoiceBitsArray = std::bitset<256>;

  VoiceAllocator();
  VoiceAllocator(const VoiceAllocator&) = delete;
  VoiceAllocator& operator=(const VoiceAllocator&) = delete;

  // Setup, before processing: appends a voice (not owned) to zone 0 or 1. Throws std::runtime_error
  // when kMaxVoices voices are already present.
  void AddVoice(SynthVoice* pVoice, uint8_t zone);

  // Appends an event for the next ProcessEvents; false (event dropped) when the ring is full.
  bool AddEvent(const VoiceInputEvent& event);
  // Handles every queued event of a piece of pieceLength samples starting at sampleTime, then moves
  // every ramp on by the piece (those standing at their targets are left alone: nothing moves them).
  void ProcessEvents(int pieceLength, int64_t sampleTime);
  // Handles every queued event at sampleTime; the ramps stay where they are.
  void HandleEvents(int64_t sampleTime);
  // Renders the piece on every busy voice, in voice order: through the batch renderer when one is set,
  // else one voice after another. Only voices triggered since they last could sound are asked.
  void ProcessVoices(double** inputs, double** outputs, int nInputs, int nOutputs, int startIdx,
                     int pieceLength);
  // Setup, before processing: the renderer (not owned) that takes all busy voices of a piece at once;
  // null renders voice by voice.
  void SetBatchRenderer(VoiceBatchRenderer* renderer) { mBatchRenderer = renderer; }

  // Forgets all keys, lifts the pedal, releases every voice and sets every gain to 0; every control
  // ramp (gate, pitch, bend, pressure, timbre) stands at its target.
  void ClearVoices();
  // A rate in Hz that is not finite and above 0 is ignored.
  void SetSampleRate(double sampleRate);
  void UpdateRampLengths();

  // True when a voice is busy (asking only those that may be).
  bool AnyBusyVoice();

  VoiceBitsArray VoicesMatching(const VoiceAddress& address) const;
  void NoteOn(const VoiceInputEvent& event, int64_t sampleTime);
  void NoteOff(const VoiceInputEvent& event, int64_t sampleTime);

  // kPolyphonic or kMonophonic; may be set from the parameter-change path.
  void SetMode(int mode)
  {
    mMode.store(mode == kMonophonic ? kMonophonic : kPolyphonic, std::memory_order_relaxed);
  }
  int GetMode() const { return mMode.load(std::memory_order_relaxed); }

  int NVoices() const { return static_cast<int>(mVoices.size()); }
  SynthVoice* GetVoice(int index) const { return mVoices[static_cast<size_t>(index)]; }
  // Samples of a bend, pressure or timbre ramp: int(0.01 s x rate).
  int GetControlRampSamples() const { return mControlRampSamples; }
  bool IsSustainPedalDown() const { return mSustainPedalDown; }

private:
  // Keys 0..127 without repeats, in the order added; fixed storage.
  class KeyList
  {
  public:
    bool Contains(int key) const;
    void Add(int key); // ignored when present
    void Remove(int key);
    void Clear() { mCount = 0; }
    bool Empty() const { return mCount == 0; }
    int Size() const { return mCount; }
    int Last() const { return mKeys[mCount - 1]; }
    int operator[](int i) const { return mKeys[i]; }

  private:
    std::array<int32_t, 128> mKeys{};
    int mCount = 0;
  };

  using RampProcessors = std::array<ControlRampProcessor, kNumVoiceControls>;

  ControlRampProcessor& Ramp(int voice, int control)
  {
    return mRampProcessors[static_cast<size_t>(voice)][static_cast<size_t>(control)];
  }
  // A new target for one of a voice's ramps, which then moves with every piece until it arrives.
  void SetRampTarget(int voice, int control, double target, int length, int startOffset);

  void StartVoice(int voice, const VoiceInputEvent& event, int key, float pitch, float velocity,
                  int64_t sampleTime);
  void StopVoice(int voice, int offset);
  void StopVoices(const VoiceBitsArray& voices, int offset);
  void StopAllVoices();
  // Voices added to the zone; monophonic notes play on these.
  VoiceBitsArray VoicesOfZone(uint8_t zone) const;
  int FindPolyphonicVoice(int64_t sampleTime) const;
  void RetriggerMono(const VoiceInputEvent& event, int key, int64_t sampleTime);
  void SetControlTarget(const VoiceBitsArray& voices, int control, float value);
  void ReleaseSustainedKeys(const VoiceInputEvent& event);
  float KeyToPitch(int key) const;

  std::vector<VoiceInputEvent> mEventRing;
  uint64_t mWriteIndex = 0;
  uint64_t mReadIndex = 0;
  std::vector<SynthVoice*> mVoices;
  std::vector<SynthVoice*> mBusyVoices; // one piece's busy voices, sized with mVoices
  VoiceBatchRenderer* mBatchRenderer = nullptr;
  std::vector<RampProcessors> mRampProcessors;
  std::vector<uint8_t> mVoiceZones; // the zone each voice was added to
  // Voices triggered that may still sound, and ramps (voice x kNumVoiceControls + control) on their way.
  IndexSet<kMaxVoices> mLiveVoices;
  IndexSet<kMaxVoices * kNumVoiceControls> mMovingRamps;
  KeyList mHeldKeys;
  KeyList mSustainedKeys;
  float (*mKeyToPitchFn)(int key);
  double mPitchOffset = 0.0;
  double mPitchGlideTime = 0.0;   // seconds
  double mControlRampTime = 0.01; // seconds
  int mPitchGlideSamples = 0;
  int mControlRampSamples = 0;
  double mSampleRate = 48000.0;
  bool mRotateVoices = true;
  int mRotateIndex = 0;
  bool mSustainPedalDown = false;
  float mMinHeldVelocity = 1.0f;
  std::atomic<int> mMode{kPolyphonic};
};

} // namespace iplug
