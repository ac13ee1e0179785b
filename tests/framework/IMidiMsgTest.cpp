/*
 * Checks how MIDI messages pack into a status and two data bytes, and how SysEx bytes are copied
 * into a fixed buffer. One test feeds raw bytes to the getters; two others call the Make functions
 * and inspect what they stored. A message object is reused across several Make calls, so a maker
 * has to overwrite what was there.
 */
#include "framework/IMidiMsg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using iplug::IMidiMsg;

TEST(IMidiMsg, ReadsTheFieldsOfEachKind)
{
  // -1 is a getter's answer when the kind has no such field. The channel is the low nibble of the
  // status: 0x93 is a note-on on channel 3.
  const struct
  {
    uint8_t status, data1, data2;
    IMidiMsg::EStatusMsg kind;
    int channel, note, velocity, aftertouch, program, ccIdx;
  } cases[] = {
      {0x93, 60, 127, IMidiMsg::kNoteOn, 3, 60, 127, -1, -1, -1},
      {0x80, 61, 0, IMidiMsg::kNoteOff, 0, 61, 0, -1, -1, -1},
      {0xAF, 62, 50, IMidiMsg::kPolyAftertouch, 15, 62, -1, 50, -1, -1},
      {0xB1, 74, 64, IMidiMsg::kControlChange, 1, -1, -1, -1, -1, 74},
      {0xC2, 5, 0, IMidiMsg::kProgramChange, 2, -1, -1, -1, 5, -1},
      {0xD0, 90, 0, IMidiMsg::kChannelAftertouch, 0, -1, -1, 90, -1, -1},
      {0xE4, 0, 64, IMidiMsg::kPitchWheel, 4, -1, -1, -1, -1, -1},
      {0xF0, 1, 2, IMidiMsg::kNone, 0, -1, -1, -1, -1, -1},
      {0x40, 1, 2, IMidiMsg::kNone, 0, -1, -1, -1, -1, -1},
  };
  for (const auto& c : cases)
  {
    const IMidiMsg msg(0, c.status, c.data1, c.data2);
    SCOPED_TRACE(testing::Message() << std::hex << int(c.status));
    EXPECT_EQ(msg.StatusMsg(), c.kind);
    EXPECT_EQ(msg.Channel(), c.channel);
    EXPECT_EQ(msg.NoteNumber(), c.note);
    EXPECT_EQ(msg.Velocity(), c.velocity);
    EXPECT_EQ(msg.Aftertouch(), c.aftertouch);
    EXPECT_EQ(msg.Program(), c.program);
    EXPECT_EQ(msg.ControlChangeIdx(), c.ccIdx);
  }
}

TEST(IMidiMsg, PitchWheelCoversMinusOneToOne)
{
  // The wheel is 14 bits, data2 above the seven bits of data1: 0x60 << 7 is 12288, and (12288 -
  // 8192) / 8192 gives 0.5. The top value is 16383, so 1.0 reads back as 8191/8192.
  const struct
  {
    double in;
    uint8_t data1, data2;
    double out;
  } cases[] = {{0.0, 0x00, 0x40, 0.0}, {-1.0, 0x00, 0x00, -1.0},           {1.0, 0x7F, 0x7F, 8191.0 / 8192.0},
               {0.5, 0x00, 0x60, 0.5}, {5.0, 0x7F, 0x7F, 8191.0 / 8192.0}, {std::nan(""), 0x00, 0x00, -1.0}};
  for (const auto& c : cases)
  {
    IMidiMsg msg;
    msg.MakePitchWheelMsg(c.in, 2, 9);
    EXPECT_EQ(msg.mStatus, 0xE2);
    EXPECT_EQ(msg.mOffset, 9);
    EXPECT_EQ(msg.mData1, c.data1) << c.in;
    EXPECT_EQ(msg.mData2, c.data2) << c.in;
    EXPECT_DOUBLE_EQ(msg.PitchWheel(), c.out) << c.in;
  }
}

TEST(IMidiMsg, MakersKeepBytesInRange)
{
  IMidiMsg msg;
  // Channel 20 is held to 15, hence status 0x9F; note and velocity are held to 127.
  msg.MakeNoteOnMsg(200, 300, 17, 20);
  EXPECT_EQ(msg.mStatus, 0x9F);
  EXPECT_EQ(msg.mData1, 127);
  EXPECT_EQ(msg.mData2, 127);
  EXPECT_EQ(msg.mOffset, 17);

  msg.MakeNoteOffMsg(60, 3, 1);
  EXPECT_EQ(msg.mStatus, 0x81);
  EXPECT_EQ(msg.Velocity(), 0);

  msg.MakeControlChangeMsg(IMidiMsg::kModWheel, 0.5, 0, 4);
  EXPECT_EQ(msg.mStatus, 0xB0);
  EXPECT_EQ(msg.ControlChangeIdx(), 1);
  // 0.5 * 127 is 63.5 and is stored as 64, so the value reads back as 64/127 and not as 0.5.
  EXPECT_EQ(msg.mData2, 64);
  EXPECT_NEAR(msg.ControlChange(), 64.0 / 127.0, 1e-12);
  msg.MakeControlChangeMsg(IMidiMsg::kModWheel, -2.0);
  EXPECT_EQ(msg.mData2, 0);

  msg.Clear();
  EXPECT_EQ(msg.mStatus, 0);
  EXPECT_EQ(msg.mOffset, 0);
  // Status 0 is no control change, hence -1.
  EXPECT_EQ(msg.ControlChange(), -1.0);
}

TEST(SysExData, CopiesAtMost512Bytes)
{
  std::vector<uint8_t> big(600, 0x5A);
  big[511] = 0x11;
  const iplug::SysExData clamped(3, 600, big.data());
  EXPECT_EQ(clamped.mSize, 512);
  EXPECT_EQ(clamped.mData[511], 0x11);

  const iplug::SysExData small(0, 2, big.data());
  EXPECT_EQ(small.mSize, 2);
  // big[2] is 0x5A, so a zero here shows that nothing past the given size was copied.
  EXPECT_EQ(small.mData[2], 0);

  // Without a source the size is still limited to 512 and the data is zero.
  const iplug::SysExData fromNull(0, 700, nullptr);
  EXPECT_EQ(fromNull.mSize, 512);
  for (uint8_t b : fromNull.mData)
    ASSERT_EQ(b, 0);

  const iplug::SysExData negative(0, -5, big.data());
  EXPECT_EQ(negative.mSize, 0);
}
