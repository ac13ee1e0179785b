#pragma once

#include "engine/midi/MidiSynth.h"
#include "framework/IMidiMsg.h"

#include <cstdint>

// The plug-in's handling of every incoming MIDI message (host events and the editor's keyboard and
// wheels), ahead of the block it belongs to: keeps the engine-wide MIDI values (modulation wheel,
// aftertouch, MPE bend factor), hands controller 71 to "Filter Resonance", and decides what goes on
// to the synthesizer's queue and what is echoed to the MIDI output. Audio thread; never allocates.
class MidiInputRouter
{
public:
  // What the plug-in class provides.
  class IOutput
  {
  public:
    virtual ~IOutput() = default;
    // A message for the plug-in's MIDI output (the plug-in's SendMidiMsg).
    virtual void EchoMidiMsg(const iplug::IMidiMsg& msg) = 0;
    // Controller 71 arrived with value 0..127: "Filter Resonance" takes value / 127 as its normalised
    // value, and the patch, the voices and the editor follow.
    virtual void OnResonanceController(int value) = 0;
  };

  // The synth is the engine's; pOutput may be null (nothing echoed, controller 71 not applied).
  explicit MidiInputRouter(iplug::MidiSynth& synth, IOutput* pOutput = nullptr);

  void SetOutput(IOutput* pOutput) { mpOutput = pOutput; }

  // Once per incoming message. mpeParamOn: the "MPE" parameter's value is 0.5 or more.
  void ProcessMidiMsg(const iplug::IMidiMsg& msg, bool mpeParamOn);
  // The engine side of "MPE": the flag, the bend factor (6 on, 1 off); switching on forgets the RPN
  // numbers seen so far.
  void SetMPE(bool on);

  float GetModWheel() const { return mModWheel; } // 0..1
  float GetPressure() const { return mPressure; } // 0..1
  bool IsMPE() const { return mMPE; }
  float GetMPEBendFactor() const { return mMPEBendFactor; } // multiplies the voices' bend input
  int GetRPNMsb() const { return mRPNMsb; }                 // 127 = none
  int GetRPNLsb() const { return mRPNLsb; }                 // 127 = none

private:
  static constexpr int32_t kNoRPN = 127;

  void ProcessControlChange(const iplug::IMidiMsg& msg, bool mpeParamOn);
  // Watches for RPN 0 while MPE is on, then queues and echoes.
  void ControllerTail(const iplug::IMidiMsg& msg);
  void QueueAndEcho(const iplug::IMidiMsg& msg);
  void Echo(const iplug::IMidiMsg& msg);

  iplug::MidiSynth& mSynth;
  IOutput* mpOutput;
  float mModWheel = 0.0f;
  float mPressure = 0.0f;
  bool mMPE = false;
  float mMPEBendFactor = 1.0f;
  int32_t mRPNMsb = kNoRPN;
  int32_t mRPNLsb = kNoRPN;
};
