/*
 * Sorts each incoming message by its status nibble, updates the engine-wide values it carries,
 * then queues it for the synth before echoing it. Control changes go through ProcessControlChange
 * and ControllerTail on the way. The caller's mpeParamOn decides what is forwarded, while mMPE,
 * set through SetMPE, decides whether RPN numbers are tracked.
 */
#include "engine/midi/MidiInputRouter.h"

#include <algorithm>

using iplug::IMidiMsg;

namespace
{
constexpr float kPressureScale = 0.007874015748031f; // 1 / 127
constexpr float kMPEBendBase = 576.0f;

int DataByte(uint8_t byte)
{
  // A byte above 127 counts as 127, so the scaled pressure and wheel values stay within 0..1.
  return std::min<int>(byte, 127);
}
} // namespace

MidiInputRouter::MidiInputRouter(iplug::MidiSynth& synth, IOutput* pOutput) : mSynth(synth), mpOutput(pOutput)
{
}

void MidiInputRouter::SetMPE(bool on)
{
  mMPE = on;
  mMPEBendFactor = on ? 6.0f : 1.0f;
  if (on) mRPNMsb = mRPNLsb = kNoRPN;
}

void MidiInputRouter::ProcessMidiMsg(const IMidiMsg& msg, bool mpeParamOn)
{
  // Data bytes and system messages are neither queued nor echoed.
  if (msg.mStatus < 0x80 || msg.mStatus >= 0xF0) return;

  switch (msg.mStatus & 0xF0)
  {
  case 0x80:
  case 0x90:
  case 0xC0:
    QueueAndEcho(msg);
    break;
  case 0xA0:
  case 0xD0:
    // Polyphonic pressure leaves the engine's aftertouch alone: it has no channel-wide value.
    if ((msg.mStatus & 0xF0) == 0xD0) mPressure = DataByte(msg.mData1) * kPressureScale;
    if (mpeParamOn) QueueAndEcho(msg);
    break;
  case 0xB0:
    ProcessControlChange(msg, mpeParamOn);
    break;
  case 0xE0:
    // The synth gets bends from all channels, whatever the echo rule below decides.
    mSynth.AddMidiMsgToQueue(msg);
    // In MPE only the first channel's bend reaches the output.
    if (!mpeParamOn || msg.Channel() == 0) Echo(msg);
    break;
  default:
    break;
  }
}

void MidiInputRouter::ProcessControlChange(const IMidiMsg& msg, bool mpeParamOn)
{
  const int value = DataByte(msg.mData2);
  switch (DataByte(msg.mData1))
  {
  case IMidiMsg::kTimbre:
    // Returning here skips ControllerTail, so with the parameter off the message is neither queued
    // nor echoed.
    if (!mpeParamOn) return;
    break;
  case IMidiMsg::kResonance:
    if (mpOutput) mpOutput->OnResonanceController(value);
    break;
  case IMidiMsg::kModWheel:
    mModWheel = value / 127.0f;
    break;
  default:
    break;
  }
  ControllerTail(msg);
}

void MidiInputRouter::ControllerTail(const IMidiMsg& msg)
{
  if (mMPE)
  {
    const int value = DataByte(msg.mData2);
    switch (DataByte(msg.mData1))
    {
    case IMidiMsg::kRPNMSB:
      mRPNMsb = value;
      break;
    case IMidiMsg::kRPNLSB:
      mRPNLsb = value;
      break;
    case IMidiMsg::kDataEntryMSB:
      if (mRPNMsb == 0 && mRPNLsb == 0)
      {
        // A value of 96 gives 576 / 96 = 6, the factor SetMPE starts with; 0 counts as 1, which
        // avoids dividing by zero.
        mMPEBendFactor = kMPEBendBase / static_cast<float>(value > 0 ? value : 1);
        // Another data entry changes the factor only after both RPN numbers arrive again.
        mRPNMsb = mRPNLsb = kNoRPN;
      }
      break;
    default:
      break;
    }
  }
  QueueAndEcho(msg);
}

void MidiInputRouter::QueueAndEcho(const IMidiMsg& msg)
{
  mSynth.AddMidiMsgToQueue(msg);
  Echo(msg);
}

void MidiInputRouter::Echo(const IMidiMsg& msg)
{
  if (mpOutput) mpOutput->EchoMidiMsg(msg);
}
