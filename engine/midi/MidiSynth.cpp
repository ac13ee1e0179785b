/*
 * Turns queued MIDI messages into voice events and renders the voices block by block. Each block
 * is cut into pieces; a piece first takes its messages from the queue, then lets the allocator
 * handle the events, then renders. Registered-parameter controllers never reach the voices: they
 * change the per-channel state (bend ranges, MPE zones) that the later conversion of bends,
 * pressure and timbre reads, so message order matters. Releases noted as dropped are kept aside as
 * bits and applied after the block's last piece.
 */
#include "engine/midi/MidiSynth.h"

#include <algorithm>
#include <cmath>

namespace iplug
{

namespace
{
constexpr int kMsgBytes = 8;
// With 8 bytes a message, one granule is 512 messages, the smallest queue
// SetSampleRateAndBlockSize asks for.
constexpr int kQueueGranuleBytes = 4096;
constexpr int kMaxQueueMessages = 1 << 20;
// Semitones, like the two ranges below: PitchBendValue divides by 12.
constexpr int kMaxRPNPitchBendRange = 96;
constexpr int kMPEMasterRange = 2;
constexpr uint8_t kMPEMemberRange = 48;

// Data bytes from outside may carry the high bit; they are read as 0..127.
int DataByte(uint8_t byte)
{
  // Clamped rather than masked: 200 reads as 127, not 72. Either way the result is a valid index
  // into the 128-entry tables and the note-off bits.
  return std::min<int>(byte, 127);
}

int StatusKind(const IMidiMsg& msg)
{
  return msg.mStatus & 0xF0;
}

bool IsRPNController(int controller)
{
  // Only these four controllers are kept from the voices; every other one is converted to a voice
  // event.
  return controller == IMidiMsg::kDataEntryMSB || controller == IMidiMsg::kDataEntryLSB ||
         controller == IMidiMsg::kRPNLSB || controller == IMidiMsg::kRPNMSB;
}
} // namespace

// A block size below 1 becomes 1, because ProcessBlock advances by at most mBlockSize frames and
// would never finish with 0. Both tables map 0..127 onto 0..1, so 127 gives exactly 1.
MidiSynth::MidiSynth(int polyMode, int blockSize)
    : mMidiQueue(kInitialQueueSize, 0), mBlockSize(std::max(1, blockSize))
{
  mVoiceAllocator.SetMode(polyMode);
  for (int i = 0; i < 128; ++i)
  {
    mVelocityLUT[i] = i / 127.0f;
    mAfterTouchLUT[i] = i / 127.0f;
  }
}

// Returns true when nothing was rendered, in which case the outputs are not touched and the sample
// time stands still; false once the voices have run.
bool MidiSynth::ProcessBlock(double** inputs, double** outputs, int nInputs, int nOutputs, int nFrames)
{
  if (nFrames <= 0) return true;
  if (mMidiQueue.Empty() && !mVoicesAreActive) return true;

  for (int start = 0; start < nFrames;)
  {
    // With 1000 frames and a block size of 512 the pieces are 512 and 488 frames. Events act at
    // the start of a piece, so this size also sets how finely notes are timed.
    const int piece = std::min(nFrames - start, mBlockSize);
    // Messages go first, so that their events are waiting when ProcessEvents runs for the same
    // piece.
    TakeMessages(start, start + piece);
    mVoiceAllocator.ProcessEvents(piece, mSampleTime);
    mVoiceAllocator.ProcessVoices(inputs, outputs, nInputs, nOutputs, start, piece);
    mSampleTime += piece;
    start += piece;
  }
  // Has to come before the voices are asked whether they are busy, so that the answer already
  // counts these releases.
  if (mAnyDroppedRelease) ApplyDroppedReleases();

  mVoicesAreActive = mVoiceAllocator.AnyBusyVoice();
  mMidiQueue.Flush(nFrames);
  return false;
}

// Stops at the first message beyond the piece, which relies on the queue being ordered by offset.
void MidiSynth::TakeMessages(int pieceStart, int pieceEnd)
{
  while (!mMidiQueue.Empty() && mMidiQueue.Peek().mOffset <= pieceEnd)
  {
    // A copy, because the slot is given up on the next line and the offset is rewritten further
    // down.
    IMidiMsg msg = mMidiQueue.Peek();
    mMidiQueue.Remove();

    if (StatusKind(msg) == 0xB0 && IsRPNController(DataByte(msg.mData1)))
    {
      // Takes effect at once, so a bend that follows in the same piece is already scaled by the
      // new range.
      HandleRPN(msg);
      continue;
    }
    // Offsets before the block (bad input) act at the start of the piece.
    msg.mOffset = std::clamp(msg.mOffset - pieceStart, 0, pieceEnd - pieceStart);
    AddVoiceEvent(mMPEMode ? ToVoiceEventMPE(msg) : ToVoiceEvent(msg));
  }
}

void MidiSynth::AddVoiceEvent(const VoiceInputEvent& event)
{
  // Events of one piece all act at its start: handing the waiting ones over early changes nothing,
  // and a burst of more than the ring holds loses no note-off.
  if (!mVoiceAllocator.AddEvent(event))
  {
    mVoiceAllocator.HandleEvents(mSampleTime);
    mVoiceAllocator.AddEvent(event);
  }
}

// Remembers a message only if losing it could leave a note sounding: a note-off, a note-on with
// velocity 0, all notes off, or a pedal value below 64. One bit per key or channel is enough,
// since repeating a release adds nothing, and a flood of them needs no further memory.
void MidiSynth::KeepDroppedRelease(const IMidiMsg& msg)
{
  const int kind = StatusKind(msg);
  const int channel = msg.Channel();
  const int data1 = DataByte(msg.mData1);
  const int data2 = DataByte(msg.mData2);
  if (kind == 0x80 || (kind == 0x90 && data2 == 0))
    mDroppedNoteOffs[channel].set(static_cast<size_t>(data1));
  else if (kind == 0xB0 && data1 == IMidiMsg::kAllNotesOff)
    mDroppedAllNotesOff |= static_cast<uint16_t>(1u << channel);
  else if (kind == 0xB0 && data1 == IMidiMsg::kSustainOnOff && data2 < 64)
    mDroppedPedalUps |= static_cast<uint16_t>(1u << channel);
  else
    return;
  mAnyDroppedRelease = true;
}

void MidiSynth::ApplyDroppedReleases()
{
  // After every message the block did take, so that a note-on taken late in the block ends too.
  auto release = [this](uint8_t status, int data1)
  {
    // The last data byte, 0, serves all three kinds: release velocity 0, controller value 0, and
    // for controller 64 a pedal that is up.
    const IMidiMsg msg(0, status, static_cast<uint8_t>(data1), 0);
    AddVoiceEvent(mMPEMode ? ToVoiceEventMPE(msg) : ToVoiceEvent(msg));
  };
  for (int channel = 0; channel < kNumChannels; ++channel)
  {
    for (int key = 0; key < 128; ++key)
      if (mDroppedNoteOffs[channel].test(static_cast<size_t>(key))) release(uint8_t(0x80 | channel), key);
    if (mDroppedAllNotesOff & (1u << channel)) release(uint8_t(0xB0 | channel), IMidiMsg::kAllNotesOff);
    if (mDroppedPedalUps & (1u << channel)) release(uint8_t(0xB0 | channel), IMidiMsg::kSustainOnOff);
    mDroppedNoteOffs[channel].reset();
  }
  mDroppedAllNotesOff = 0;
  mDroppedPedalUps = 0;
  mAnyDroppedRelease = false;
  // No further piece follows in this block, so the events are handed over here instead of waiting
  // for the next ProcessEvents.
  mVoiceAllocator.HandleEvents(mSampleTime);
}

// The bend in octaves: the 14-bit value, centred on 8192, times the channel's range in semitones
// over 12. Data bytes 0 and 64 give 0; a full downward bend with range 48 gives -1 * 48 / 12 = -4.
// The range is read at conversion, so changing it later does not rescale a bend already sent.
float MidiSynth::PitchBendValue(const IMidiMsg& msg) const
{
  const int bend = DataByte(msg.mData2) * 128 + DataByte(msg.mData1) - 8192;
  return bend / 8192.0f * mChannelStates[msg.Channel()].mPitchBendRange / 12.0f;
}

// Conversion outside MPE mode: everything is in zone 0, and messages that carry no key address any
// key of their channel.
VoiceInputEvent MidiSynth::ToVoiceEvent(const IMidiMsg& msg)
{
  const int kind = StatusKind(msg);
  const int data1 = DataByte(msg.mData1);
  const int data2 = DataByte(msg.mData2);

  VoiceInputEvent event;
  event.mAddress.mZone = 0;
  event.mAddress.mChannel = static_cast<uint8_t>(msg.Channel());
  event.mAddress.mKey = kind >= 0x80 && kind <= 0xA0 ? static_cast<uint8_t>(data1) : kAnyKey;
  event.mSampleOffset = msg.mOffset;

  switch (kind)
  {
  case 0x80:
    event.mAction = kNoteOffAction;
    event.mValue = mVelocityLUT[data2];
    break;
  case 0x90:
    // Velocity 0 is MIDI's other way to write a note-off.
    event.mAction = data2 == 0 ? kNoteOffAction : kNoteOnAction;
    event.mValue = mVelocityLUT[data2];
    break;
  case 0xA0:
    event.mAction = kPressureAction;
    event.mValue = mAfterTouchLUT[data2];
    break;
  case 0xB0:
    event.mValue = data2 / 127.0f;
    event.mControllerNumber = data1;
    if (data1 == IMidiMsg::kSustainOnOff)
      event.mAction = kSustainAction;
    else if (data1 == IMidiMsg::kTimbre)
      event.mAction = kTimbreAction;
    else if (data1 == IMidiMsg::kAllNotesOff)
    {
      // All notes off is a note-off with the any-key address set above, flagged to reach all
      // voices.
      event.mAction = kNoteOffAction;
      event.mAddress.mFlags = kVoicesAll;
    }
    else
      event.mAction = kControllerAction;
    break;
  case 0xC0:
    event.mAction = kProgramChangeAction;
    event.mControllerNumber = data1;
    break;
  case 0xD0:
    event.mAction = kPressureAction;
    // Channel pressure has a single data byte, so the value is in data1, not data2 as for key
    // pressure.
    event.mValue = mAfterTouchLUT[data1];
    break;
  case 0xE0:
    event.mAction = kPitchBendAction;
    event.mValue = PitchBendValue(msg);
    break;
  default:
    break;
  }
  return event;
}

// Conversion in MPE mode. It differs from ToVoiceEvent in three ways: the zone comes from the
// channel, bend, pressure and timbre are combined with the zone master's, and controller 64 is
// passed on as a plain controller.
VoiceInputEvent MidiSynth::ToVoiceEventMPE(const IMidiMsg& msg)
{
  const int kind = StatusKind(msg);
  const int channel = msg.Channel();
  const int data1 = DataByte(msg.mData1);
  const int data2 = DataByte(msg.mData2);

  VoiceInputEvent event;
  event.mAddress.mZone = static_cast<uint8_t>(ZoneOf(channel));
  event.mAddress.mChannel = static_cast<uint8_t>(channel);
  event.mAddress.mKey = kind >= 0x80 && kind <= 0xA0 ? static_cast<uint8_t>(data1) : kAnyKey;
  event.mSampleOffset = msg.mOffset;

  switch (kind)
  {
  case 0x80:
  case 0x90:
    event.mAction = kind == 0x90 && data2 > 0 ? kNoteOnAction : kNoteOffAction;
    event.mValue = mVelocityLUT[data2];
    break;
  case 0xB0:
    if (data1 == IMidiMsg::kTimbre)
    {
      event.mAction = kTimbreAction;
      ApplyExpression(event, channel, data2 / 127.0f, &ChannelState::mLastTimbre);
    }
    else
    {
      event.mControllerNumber = data1;
      event.mValue = data2 / 127.0f;
      event.mAction = kControllerAction;
      if (data1 == IMidiMsg::kAllNotesOff)
      {
        event.mAction = kNoteOffAction;
        event.mAddress.mFlags = kVoicesAll;
      }
    }
    break;
  case 0xC0:
    // The voices ignore programs; a member channel's program change gives nothing.
    if (IsMasterChannel(channel))
    {
      event.mAction = kProgramChangeAction;
      event.mControllerNumber = data1;
    }
    break;
  case 0xD0:
    event.mAction = kPressureAction;
    ApplyExpression(event, channel, mAfterTouchLUT[data1], &ChannelState::mLastPressure);
    break;
  case 0xE0:
    event.mAction = kPitchBendAction;
    // Each channel's own range is applied before the sum: with ranges 2 and 48 a master adds at
    // most about 0.17 octave to a member's 4.
    ApplyExpression(event, channel, PitchBendValue(msg), &ChannelState::mLastPitchBend);
    break;
  default: // polyphonic pressure and anything else: no event
    break;
  }
  return event;
}

// A master's value is only stored and sends no event; it is heard when a member next sends the
// same kind of message. A member's event carries the sum: master 0.1 and member 0.5 give 0.6. The
// sum is not clamped here. The last argument picks which stored value (timbre, pressure or bend)
// is meant.
void MidiSynth::ApplyExpression(VoiceInputEvent& event, int channel, float value, float ChannelState::*last)
{
  if (IsMasterChannel(channel))
  {
    mChannelStates[channel].*last = value;
    event.mAction = kNoAction;
    return;
  }
  const int master = ZoneOf(channel) == 0 ? kLowerZoneMaster : kUpperZoneMaster;
  const float sum = mChannelStates[master].*last + value;
  mChannelStates[channel].*last = sum;
  event.mValue = sum;
}

bool MidiSynth::IsMasterChannel(int channel) const
{
  // A zone of 16 channels spans the other zone's master channel, which is then one of its members.
  if (channel == kLowerZoneMaster) return mMPEUpperZoneChannels < kNumChannels;
  if (channel == kUpperZoneMaster) return mMPELowerZoneChannels < kNumChannels;
  return false;
}

// With an upper zone of 6 channels, 10 to 14 answer 1. Channels belonging to neither zone answer
// 0, like the lower zone's.
int MidiSynth::ZoneOf(int channel) const
{
  return channel != kUpperZoneMaster && channel > kUpperZoneMaster - mMPEUpperZoneChannels ? 1 : 0;
}

// Collects a registered parameter over several messages: the two number bytes select it, an LSB
// data entry is only stored, and the MSB data entry carries it out. An LSB therefore counts only
// if it came before the MSB.
void MidiSynth::HandleRPN(const IMidiMsg& msg)
{
  const int channel = msg.Channel();
  const int controller = DataByte(msg.mData1);
  const int data = DataByte(msg.mData2);
  ChannelState& state = mChannelStates[channel];

  switch (controller)
  {
  case IMidiMsg::kRPNMSB:
    state.mRPNMsb = static_cast<uint8_t>(data);
    // Selecting a parameter forgets earlier data, so an LSB meant for one parameter cannot join
    // the MSB of another.
    state.mDataEntryMsb = state.mDataEntryLsb = kNoDataEntryLsb;
    return;
  case IMidiMsg::kRPNLSB:
    state.mRPNLsb = static_cast<uint8_t>(data);
    state.mDataEntryMsb = state.mDataEntryLsb = kNoDataEntryLsb;
    return;
  case IMidiMsg::kDataEntryLSB:
    state.mDataEntryLsb = static_cast<uint8_t>(data);
    return;
  case IMidiMsg::kDataEntryMSB:
    break;
  default:
    return;
  }

  state.mDataEntryMsb = static_cast<uint8_t>(data);
  const int parameter = state.mRPNMsb * 128 + state.mRPNLsb;
  // Without an LSB the MSB is the whole value: 7 means 7. With LSB 5 it would be 7 * 128 + 5 =
  // 901.
  const int value = state.mDataEntryLsb == kNoDataEntryLsb ? data : data * 128 + state.mDataEntryLsb;
  mDiagnostics.PushRPN(channel, parameter, value);

  if (parameter == 6)
  {
    // Parameter 6 sets up the zones and is obeyed on the two master channels only.
    if (channel == kLowerZoneMaster || channel == kUpperZoneMaster) SetMPEZones(channel, value);
  }
  else if (parameter == 0)
  {
    // Capped before the cast, so that a large 14-bit value cannot wrap around in eight bits.
    const uint8_t range = static_cast<uint8_t>(std::min(value, kMaxRPNPitchBendRange));
    // A range sent on one member channel holds for all members of its zone: with a lower zone of 8
    // channels, one sent on channel 3 sets channels 1 to 7. A master, or a channel outside both
    // zones, changes only its own.
    if (channel > 0 && channel < mMPELowerZoneChannels)
      SetChannelRanges(1, mMPELowerZoneChannels - 1, range);
    else if (channel > kUpperZoneMaster - mMPEUpperZoneChannels && channel < kUpperZoneMaster)
      SetChannelRanges(kNumChannels - mMPEUpperZoneChannels, kUpperZoneMaster - 1, range);
    else
      state.mPitchBendRange = range;
  }
}

// Both ends are included; a range whose last lies below its first, as for an empty zone, changes
// nothing.
void MidiSynth::SetChannelRanges(int first, int last, uint8_t range)
{
  for (int channel = std::max(first, 0); channel <= std::min(last, kNumChannels - 1); ++channel)
    mChannelStates[channel].mPitchBendRange = range;
}

// Sizes count the master channel: 7 members make a zone of 8, 15 or more make 16, and 0 removes
// the zone. The zone set last wins and the other gives way: with an upper zone of 8, a lower one
// set to 10 leaves the upper 6. The two never add up to more than 16 channels.
void MidiSynth::SetMPEZones(int channel, int memberChannels)
{
  const bool wasMPEMode = mMPEMode;
  const int size = memberChannels <= 0 ? 0 : std::min(memberChannels, kNumChannels - 1) + 1;
  if (channel == kLowerZoneMaster)
  {
    mMPELowerZoneChannels = size;
    mMPEUpperZoneChannels = std::min(mMPEUpperZoneChannels, kNumChannels - mMPELowerZoneChannels);
  }
  else if (channel == kUpperZoneMaster)
  {
    mMPEUpperZoneChannels = size;
    mMPELowerZoneChannels = std::min(mMPELowerZoneChannels, kNumChannels - mMPEUpperZoneChannels);
  }

  if (mMPELowerZoneChannels == 0 && mMPEUpperZoneChannels == 0)
  {
    mMPEMode = false;
    // Leaving MPE mode puts every channel back on the range last given to SetPitchBendRange,
    // dropping any set by parameter 0.
    SetChannelRanges(0, kNumChannels - 1, static_cast<uint8_t>(std::clamp(mNonMPEPitchBendRange, 0, 255)));
  }
  else
  {
    mMPEMode = true;
    if (channel == kLowerZoneMaster)
    {
      mChannelStates[kLowerZoneMaster].mPitchBendRange = kMPEMasterRange;
      SetChannelRanges(1, mMPELowerZoneChannels - 1, kMPEMemberRange);
    }
    else if (channel == kUpperZoneMaster)
    {
      mChannelStates[kUpperZoneMaster].mPitchBendRange = kMPEMasterRange;
      SetChannelRanges(kNumChannels - mMPEUpperZoneChannels, kUpperZoneMaster - 1, kMPEMemberRange);
    }
  }
  // MPE mode has no sustain pedal (controller 64 is a plain controller there): a pedal held down
  // from before could never come up again, and the notes it holds would never end.
  if (mMPEMode && !wasMPEMode && mVoiceAllocator.IsSustainPedalDown())
  {
    VoiceInputEvent pedalUp;
    pedalUp.mAddress.mZone = kAnyZone;
    pedalUp.mAddress.mChannel = kAnyChannel;
    pedalUp.mAddress.mKey = kAnyKey;
    pedalUp.mAction = kSustainAction;
    pedalUp.mValue = 0.0f;
    // Added directly as a sustain event, since ToVoiceEventMPE would turn a pedal message into a
    // plain controller.
    AddVoiceEvent(pedalUp);
  }
  mDiagnostics.PushMPEZones(mMPEMode, mMPELowerZoneChannels, mMPEUpperZoneChannels);
}

// While MPE mode is on the range is only remembered; SetMPEZones applies it when the last zone
// goes. The clamp keeps the cast from wrapping, as 300 would become 44.
void MidiSynth::SetPitchBendRange(int range)
{
  mNonMPEPitchBendRange = range;
  if (!mMPEMode) SetChannelRanges(0, kNumChannels - 1, static_cast<uint8_t>(std::clamp(range, 0, 255)));
}

void MidiSynth::SetSampleRateAndBlockSize(double sampleRate, int blockSize)
{
  // One message per sample of the largest block, in whole granules; never less than one granule.
  const int64_t bytes = static_cast<int64_t>(std::max(1, blockSize)) * kMsgBytes;
  const int64_t granules = (bytes + kQueueGranuleBytes - 1) / kQueueGranuleBytes;
  const int64_t messages = granules * (kQueueGranuleBytes / kMsgBytes);
  mMidiQueue.Resize(static_cast<int>(std::min<int64_t>(messages, kMaxQueueMessages)));

  // A rate that is not finite and positive leaves the previous one in force, and that one is
  // passed on below.
  if (std::isfinite(sampleRate) && sampleRate > 0.0) mSampleRate = sampleRate;
  mVoiceAllocator.SetSampleRate(mSampleRate);
  mVoiceAllocator.UpdateRampLengths();
  ForEachVoice([&](SynthVoice& voice) { voice.SetSampleRateAndBlockSize(mSampleRate, blockSize); });
  Reset();
}

// Ends all notes and forgets pending releases, which would otherwise act on notes started after
// the reset. Zones, bend ranges and selected parameters are kept.
void MidiSynth::Reset()
{
  mSampleTime = 0;
  mVoiceAllocator.ClearVoices();
  for (std::bitset<128>& keys : mDroppedNoteOffs)
    keys.reset();
  mDroppedAllNotesOff = mDroppedPedalUps = 0;
  mAnyDroppedRelease = false;
  ForEachVoice([](SynthVoice& voice) { voice.Reset(); });
}

} // namespace iplug
