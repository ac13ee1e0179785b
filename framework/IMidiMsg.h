#pragma once

#include <cstdint>

namespace iplug
{

// One MIDI message at a sample offset inside the current block.
struct IMidiMsg
{
  enum EStatusMsg
  {
    kNone = 0,
    kNoteOff = 8,
    kNoteOn = 9,
    kPolyAftertouch = 10,
    kControlChange = 11,
    kProgramChange = 12,
    kChannelAftertouch = 13,
    kPitchWheel = 14
  };

  // Controller numbers the plug-in reacts to.
  enum EControlChangeMsg
  {
    kModWheel = 1,
    kDataEntryMSB = 6,
    kDataEntryLSB = 38,
    kSustainOnOff = 64,
    kResonance = 71,
    kTimbre = 74,
    kNRPNLSB = 98,
    kNRPNMSB = 99,
    kRPNLSB = 100,
    kRPNMSB = 101,
    kAllNotesOff = 123
  };

  int32_t mOffset = 0;
  uint8_t mStatus = 0;
  uint8_t mData1 = 0;
  uint8_t mData2 = 0;

  IMidiMsg() = default;
  IMidiMsg(int offset, uint8_t status, uint8_t data1, uint8_t data2)
      : mOffset(offset), mStatus(status), mData1(data1), mData2(data2)
  {
  }

  // The high nibble of a channel message, kNone for anything else (data bytes, system messages).
  EStatusMsg StatusMsg() const;
  int Channel() const { return mStatus & 0x0F; }
  // Key of note on, note off and polyphonic aftertouch; -1 otherwise.
  int NoteNumber() const;
  // Velocity of note on and note off; -1 otherwise.
  int Velocity() const;
  // Polyphonic or channel pressure 0..127; -1 otherwise.
  int Aftertouch() const;
  // Program number of a program change; -1 otherwise.
  int Program() const;
  // Pitch bend -1 .. (8191 / 8192); 0 for other messages.
  double PitchWheel() const;
  // Controller number of a control change; -1 otherwise.
  int ControlChangeIdx() const;
  // Controller value 0..1 (data2 / 127) of a control change; -1 otherwise.
  double ControlChange() const;

  // Velocity and key are limited to 0..127, the channel to 0..15.
  void MakeNoteOnMsg(int noteNumber, int velocity, int offset, int channel = 0);
  void MakeNoteOffMsg(int noteNumber, int offset, int channel = 0);
  // value -1..1, limited to the 14-bit range.
  void MakePitchWheelMsg(double value, int channel = 0, int offset = 0);
  // value 0..1, limited.
  void MakeControlChangeMsg(int idx, double value, int channel = 0, int offset = 0);
  void Clear() { *this = IMidiMsg(); }
};

// A SysEx message as handed to code: the bytes are not owned.
struct ISysEx
{
  int32_t mOffset = 0;
  int32_t mSize = 0;
  const uint8_t* mData = nullptr;

  ISysEx() = default;
  ISysEx(int offset, const uint8_t* pData, int size) : mOffset(offset), mSize(size), mData(pData) {}
};

// A SysEx message copied into a fixed entry so that it can cross a queue.
struct SysExData
{
  static constexpr int kMaxBytes = 512;

  int32_t mOffset = 0;
  int32_t mSize = 0;
  uint8_t mData[kMaxBytes] = {};

  SysExData() = default;
  // Stores min(size, 512) bytes (none for a negative size); a null pData stores 512 zero bytes
  // with the clamped size.
  SysExData(int offset, int size, const void* pData);
};

} // namespace iplug
