/*
 * Packs MIDI channel messages into a status byte and two data bytes and reads them back. The
 * makers clamp what they are given, so the channel stays within 0 to 15 and the data within 7
 * bits. The readers check the kind through StatusMsg first; for a message of another kind they
 * return -1, except PitchWheel, whose 0.0 is also the centre position. SysExData keeps a bounded
 * copy of system-exclusive bytes.
 */
#include "framework/IMidiMsg.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace iplug
{

namespace
{
uint8_t DataByte(int value)
{
  return static_cast<uint8_t>(std::clamp(value, 0, 127));
}

// The kind fills the upper four bits and the zero-based channel the lower four: kind 9 on channel
// 2 gives 0x92.
uint8_t StatusByte(IMidiMsg::EStatusMsg kind, int channel)
{
  return static_cast<uint8_t>((kind << 4) | std::clamp(channel, 0, 15));
}

// NaN counts as the lowest value.
double ClampOrLow(double value, double lo, double hi)
{
  if (!(value > lo)) return lo;
  return value > hi ? hi : value;
}
} // namespace

IMidiMsg::EStatusMsg IMidiMsg::StatusMsg() const
{
  const unsigned kind = mStatus >> 4;
  // Status bytes below 0x80 and system messages from 0xF0 up have no channel kind.
  if (kind < kNoteOff || kind > kPitchWheel) return kNone;
  return static_cast<EStatusMsg>(kind);
}

int IMidiMsg::NoteNumber() const
{
  switch (StatusMsg())
  {
  case kNoteOn:
  case kNoteOff:
  case kPolyAftertouch:
    return mData1;
  default:
    return -1;
  }
}

int IMidiMsg::Velocity() const
{
  const EStatusMsg kind = StatusMsg();
  return kind == kNoteOn || kind == kNoteOff ? mData2 : -1;
}

int IMidiMsg::Aftertouch() const
{
  switch (StatusMsg())
  {
  case kPolyAftertouch:
    return mData2;
  case kChannelAftertouch:
    return mData1;
  default:
    return -1;
  }
}

int IMidiMsg::Program() const
{
  return StatusMsg() == kProgramChange ? mData1 : -1;
}

double IMidiMsg::PitchWheel() const
{
  if (StatusMsg() != kPitchWheel) return 0.0;
  // The second data byte holds the upper seven bits: 0 and 64 give 64 << 7 = 8192, the centre,
  // hence 0.0.
  const int value = ((mData2 & 0x7F) << 7) | (mData1 & 0x7F);
  return (value - 8192) / 8192.0;
}

int IMidiMsg::ControlChangeIdx() const
{
  return StatusMsg() == kControlChange ? mData1 : -1;
}

double IMidiMsg::ControlChange() const
{
  return StatusMsg() == kControlChange ? mData2 / 127.0 : -1.0;
}

void IMidiMsg::MakeNoteOnMsg(int noteNumber, int velocity, int offset, int channel)
{
  *this = IMidiMsg(offset, StatusByte(kNoteOn, channel), DataByte(noteNumber), DataByte(velocity));
}

void IMidiMsg::MakeNoteOffMsg(int noteNumber, int offset, int channel)
{
  *this = IMidiMsg(offset, StatusByte(kNoteOff, channel), DataByte(noteNumber), 0);
}

void IMidiMsg::MakePitchWheelMsg(double value, int channel, int offset)
{
  const int bend = static_cast<int>(std::lround(ClampOrLow(value, -1.0, 1.0) * 8192.0)) + 8192;
  // A value of 1.0 gives 8192 + 8192 = 16384, one above the 14-bit range, so it is sent as 16383.
  const int clamped = std::clamp(bend, 0, 16383);
  *this = IMidiMsg(offset, StatusByte(kPitchWheel, channel), static_cast<uint8_t>(clamped & 0x7F),
                   static_cast<uint8_t>(clamped >> 7));
}

void IMidiMsg::MakeControlChangeMsg(int idx, double value, int channel, int offset)
{
  const int data2 = static_cast<int>(std::lround(ClampOrLow(value, 0.0, 1.0) * 127.0));
  *this = IMidiMsg(offset, StatusByte(kControlChange, channel), DataByte(idx), DataByte(data2));
}

// A negative size becomes 0 and one above kMaxBytes is cut to it, so no more than that is copied.
SysExData::SysExData(int offset, int size, const void* pData)
    : mOffset(offset), mSize(std::clamp(size, 0, kMaxBytes))
{
  if (pData && mSize > 0) std::memcpy(mData, pData, static_cast<size_t>(mSize));
}

} // namespace iplug
