#pragma once

#include "engine/midi/MidiDiagnosticRing.h"
#include "engine/midi/VoiceAllocator.h"
#include "engine/midi/VoiceInputEvent.h"
#include "engine/voice/SynthVoice.h"
#include "framework/IMidiMsg.h"
#include "framework/IMidiQueue.h"

#include <bitset>
#include <cstdint>

namespace iplug
{

// The synthesizer's MIDI front end: a time-sorted queue of MIDI messages, the per-channel state
// (registered parameters, pitch-bend ranges, MPE expression), the MPE zones and the voice allocator.
// Block processing walks the block in pieces, turns the messages due in each piece into voice events
// and lets the busy voices render the piece. Runs on the audio thread and never allocates there;
// changes from other threads must reach it between blocks.
class MidiSynth
{
public:
  static constexpr int kNumChannels = 16;
  static constexpr int kInitialQueueSize = 512;

  struct ChannelState
  {
    uint8_t mRPNMsb = 0;
    uint8_t mRPNLsb = 0;
    uint8_t mDataEntryMsb = 0;
    uint8_t mDataEntryLsb = 0;    // kNoDataEntryLsb = none received
    uint8_t mPitchBendRange = 12; // twelfths of a semitone
    float mLastPitchBend = 0.0f;
    float mLastPressure = 0.0f;
    float mLastTimbre = 0.0f;
  };
  static constexpr uint8_t kNoDataEntryLsb = 0xFF;

  // polyMode: VoiceAllocator::kPolyphonic or kMonophonic; blockSize: the piece length in samples.
  MidiSynth(int polyMode, int blockSize);
  MidiSynth(const MidiSynth&) = delete;
  MidiSynth& operator=(const MidiSynth&) = delete;

  // The only way messages enter. A message is dropped when the queue is full (it never grows on the
  // audio thread; SetSampleRateAndBlockSize sizes it); a dropped release (note-off, all notes off,
  // pedal up) still acts, at the end of the block, so that no note it was meant to end hangs.
  void AddMidiMsgToQueue(const IMidiMsg& msg)
  {
    if (!mMidiQueue.Add(msg)) KeepDroppedRelease(msg);
  }

  // Renders one block: the busy voices add into outputs. True when it did nothing because no message
  // was queued and no voice was active (and for nFrames <= 0).
  bool ProcessBlock(double** inputs, double** outputs, int nInputs, int nOutputs, int nFrames);

  // Reset, while not processing: the queue sized for one message per sample of a block of blockSize
  // samples, every voice told the rate, then Reset.
  void SetSampleRateAndBlockSize(double sampleRate, int blockSize);
  // Audio thread (or while not processing): sample time 0, every voice released, silenced and
  // reset, every control ramp at its target. Queued messages stay. Never allocates.
  void Reset();
  // Configures the zone whose master channel is given (0 lower, 15 upper) with memberChannels
  // member channels; 0 or less removes the zone.
  void SetMPEZones(int channel, int memberChannels);
  // The range (twelfths of a semitone) of every channel outside MPE mode.
  void SetPitchBendRange(int range);

  template <typename F> void ForEachVoice(F&& f)
  {
    for (int i = 0; i < mVoiceAllocator.NVoices(); ++i)
      f(*mVoiceAllocator.GetVoice(i));
  }

  VoiceAllocator& GetVoiceAllocator() { return mVoiceAllocator; }
  // Main thread: the diagnostic lines (RPN data entry, MPE zone changes) waiting to be written.
  MidiDiagnosticRing& GetDiagnostics() { return mDiagnostics; }

  VoiceInputEvent ToVoiceEvent(const IMidiMsg& msg);
  VoiceInputEvent ToVoiceEventMPE(const IMidiMsg& msg);
  void HandleRPN(const IMidiMsg& msg);

  int64_t GetSampleTime() const { return mSampleTime; }
  double GetSampleRate() const { return mSampleRate; }
  bool IsMPEMode() const { return mMPEMode; }
  int GetLowerZoneSize() const { return mMPELowerZoneChannels; }
  int GetUpperZoneSize() const { return mMPEUpperZoneChannels; }
  const ChannelState& GetChannelState(int channel) const { return mChannelStates[channel & 0x0F]; }
  int QueuedMessages() const { return mMidiQueue.ToDo(); }

private:
  static constexpr int kLowerZoneMaster = 0;
  static constexpr int kUpperZoneMaster = 15;

  // Messages due by pieceEnd, converted into events for the piece starting at pieceStart.
  void TakeMessages(int pieceStart, int pieceEnd);
  // Into the allocator's ring; a full ring first hands its events to the voices.
  void AddVoiceEvent(const VoiceInputEvent& event);
  void KeepDroppedRelease(const IMidiMsg& msg);
  void ApplyDroppedReleases();
  bool IsMasterChannel(int channel) const;
  int ZoneOf(int channel) const;
  // Bend in semitones from the message's 14 bits and the channel's range.
  float PitchBendValue(const IMidiMsg& msg) const;
  // Member channels of a zone add their master channel's last value; master channels only store it.
  void ApplyExpression(VoiceInputEvent& event, int channel, float value, float ChannelState::*last);
  void SetChannelRanges(int first, int last, uint8_t range);

  VoiceAllocator mVoiceAllocator;
  IMidiQueue mMidiQueue;
  float mVelocityLUT[128];
  float mAfterTouchLUT[128];
  ChannelState mChannelStates[kNumChannels];
  int mBlockSize;
  int64_t mSampleTime = 0;
  double mSampleRate = 48000.0;
  bool mVoicesAreActive = false;
  int mNonMPEPitchBendRange = 12;
  bool mMPEMode = false;
  int mMPELowerZoneChannels = 0;
  int mMPEUpperZoneChannels = 0;
  MidiDiagnosticRing mDiagnostics;
  // Releases the full queue could not take, by channel: keys of note-offs, all notes off, pedal up.
  std::bitset<128> mDroppedNoteOffs[kNumChannels];
  uint16_t mDroppedAllNotesOff = 0;
  uint16_t mDroppedPedalUps = 0;
  bool mAnyDroppedRelease = false;
};

} // namespace iplug
