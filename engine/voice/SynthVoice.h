#pragma once

#include "engine/voice/ControlRamp.h"

#include <cstdint>

namespace iplug
{

// The control inputs the allocator drives on every voice.
enum EVoiceControl
{
  kVoiceControlGate = 0,  // velocity 0..1 at a note-on, 0 at a release
  kVoiceControlPitch,     // octaves relative to key 69
  kVoiceControlPitchBend, // semitones (before the engine's MPE bend factor)
  kVoiceControlPressure,  // 0..1
  kVoiceControlTimbre,    // 0..1
  kNumVoiceControls
};

// A voice as the allocator sees it. The allocator writes the note fields and the control inputs,
// then triggers, releases and renders the voice; all of it on the audio thread.
class SynthVoice
{
public:
  virtual ~SynthVoice() = default;

  // True while the voice still sounds.
  virtual bool GetBusy() const = 0;
  // True while a change of the patch alone could make the voice busy again, without a new note;
  // once false, the allocator stops asking GetBusy until the next trigger.
  virtual bool CanSoundAgain() const { return GetBusy(); }
  // A note starts (also on a voice that still sounds, without a release first); level 0..1.
  virtual void Trigger(double level, bool isRetrigger) = 0;
  virtual void Release() = 0;
  // Adds frame count samples into outputs from startIdx; inputs are the engine's control rows.
  virtual void ProcessSamplesAccumulating(double** inputs, double** outputs, int nInputs, int nOutputs,
                                          int startIdx, int nFrames) = 0;
  virtual void SetSampleRateAndBlockSize(double sampleRate, int blockSize) = 0;
  // The engine's reset, after the allocator silenced the voice: nothing of the old sound rings on.
  // Audio thread (or while not processing); never allocates.
  virtual void Reset() {}
  // Program changes and other controllers have no effect on this system's voices.
  virtual void SetProgramNumber(int /*program*/) {}
  virtual void SetControl(int /*controllerNumber*/, float /*value*/) {}

  const ControlRamp& GetControl(int control) const { return mInputs[control]; }
  int64_t GetLastTriggerTime() const { return mLastTriggeredTime; }
  uint8_t GetZone() const { return mZone; }
  uint8_t GetChannel() const { return mChannel; }
  // Key of the sounding note, 255 when none.
  uint8_t GetKey() const { return mKey; }
  // 1 at every note-on, 0 after the allocator cleared all voices; the voice scales its output by it.
  double GetGain() const { return mGain; }

protected:
  friend class VoiceAllocator;

  ControlRamp mInputs[kNumVoiceControls];
  int64_t mLastTriggeredTime = -1; // sample time of the last note-on
  uint8_t mZone = 0;
  uint8_t mChannel = 0;
  uint8_t mKey = 255;
  double mGain = 1.0;
};

} // namespace iplug
