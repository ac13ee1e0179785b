/*
 * Checks how IByteChunk stores and reads back raw values, strings and other chunks. Writes append
 * and return the new size; reads take a start position and return the next one, so calls can be
 * chained. A call that cannot be carried out returns -1 and leaves both the chunk and the caller's
 * variable unchanged.
 */
#include "framework/IByteChunk.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>

using iplug::IByteChunk;

namespace
{
struct Pair
{
  int32_t a;
  double b;
};
} // namespace

TEST(IByteChunk, ValuesRoundTripAndReadsReportTheNextPosition)
{
  IByteChunk chunk;
  const int32_t i = -42;
  const double d = 3.25;
  const Pair p{7, -1.5};
  EXPECT_EQ(chunk.Put(&i), 4);
  EXPECT_EQ(chunk.Put(&d), 12);
  // The struct is stored as its whole memory, padding included, hence sizeof and not the sum of
  // its fields.
  EXPECT_EQ(chunk.Put(&p), 12 + static_cast<int>(sizeof(Pair)));

  int32_t i2 = 0;
  double d2 = 0.0;
  Pair p2{};
  int pos = chunk.Get(&i2, 0);
  EXPECT_EQ(pos, 4);
  pos = chunk.Get(&d2, pos);
  EXPECT_EQ(pos, 12);
  pos = chunk.Get(&p2, pos);
  EXPECT_EQ(pos, chunk.Size());
  EXPECT_EQ(i2, i);
  EXPECT_EQ(d2, d);
  EXPECT_EQ(p2.a, 7);
  EXPECT_EQ(p2.b, -1.5);
}

TEST(IByteChunk, BytesAreLittleEndian)
{
  IByteChunk chunk;
  const uint32_t value = 0x01020304;
  chunk.Put(&value);
  ASSERT_EQ(chunk.Size(), 4);
  EXPECT_EQ(chunk.GetData()[0], 0x04);
  EXPECT_EQ(chunk.GetData()[3], 0x01);
}

TEST(IByteChunk, ReadsThatDoNotFitFailAndLeaveTheTargetAlone)
{
  IByteChunk chunk;
  const double d = 1.0;
  chunk.Put(&d);
  chunk.PutBytes("abc", 3); // 11 bytes

  const struct
  {
    int startPos;
    // The chunk ends at 11. {4, 8} would end at 12, one byte too far, and {12, 0} starts beyond
    // the end even though it reads nothing. With INT_MAX - 2 and 8 the sum overflows an int, so
    // the check cannot simply add the two.
    int nBytes;
  } cases[] = {{4, 8}, {-1, 1}, {12, 0}, {11, 1}, {INT_MAX, 8}, {INT_MAX - 2, 8}, {3, INT_MAX}, {0, -1}};
  for (const auto& c : cases)
  {
    uint8_t target[16];
    std::memset(target, 0xAA, sizeof(target));
    EXPECT_EQ(chunk.GetBytes(target, c.nBytes, c.startPos), -1) << c.startPos << " " << c.nBytes;
    EXPECT_EQ(target[0], 0xAA);
  }
  double out = 5.0;
  EXPECT_EQ(chunk.Get(&out, 4), -1);
  EXPECT_EQ(out, 5.0);
  // Reading exactly to the end, and zero bytes at the end, are fine.
  uint8_t tail[3];
  EXPECT_EQ(chunk.GetBytes(tail, 3, 8), 11);
  EXPECT_EQ(chunk.GetBytes(tail, 0, 11), 11);
  EXPECT_EQ(tail[2], 'c');
}

TEST(IByteChunk, StringsCarryTheirLength)
{
  IByteChunk chunk;
  chunk.PutStr("Init");
  chunk.PutStr("");
  chunk.PutStr(nullptr);
  // Each string is a four-byte length and then its characters: 8 bytes for "Init", and 4 each for
  // the empty and the null string, which read back alike.
  EXPECT_EQ(chunk.Size(), 8 + 4 + 4);

  std::string a = "x", b = "x", c = "x";
  int pos = chunk.GetStr(a, 0);
  pos = chunk.GetStr(b, pos);
  pos = chunk.GetStr(c, pos);
  EXPECT_EQ(pos, chunk.Size());
  EXPECT_EQ(a, "Init");
  EXPECT_EQ(b, "");
  EXPECT_EQ(c, "");
}

TEST(IByteChunk, DamagedStringLengthsAreRefused)
{
  // Four characters follow the length, so 5 is the smallest positive length that is too long.
  const int32_t lengths[] = {-1, 5, INT_MAX, INT_MIN};
  for (int32_t length : lengths)
  {
    IByteChunk chunk;
    chunk.Put(&length);
    chunk.PutBytes("abcd", 4);
    std::string text = "kept";
    EXPECT_EQ(chunk.GetStr(text, 0), -1) << length;
    EXPECT_EQ(text, "kept");
  }
  IByteChunk shortChunk;
  // Two bytes cannot even hold the length field.
  shortChunk.PutBytes("ab", 2);
  std::string text;
  EXPECT_EQ(shortChunk.GetStr(text, 0), -1);
  EXPECT_EQ(shortChunk.GetStr(text, -4), -1);
}

TEST(IByteChunk, GrowsAcrossManyStepsKeepingItsBytes)
{
  IByteChunk chunk;
  for (int32_t i = 0; i < 5000; ++i)
    ASSERT_EQ(chunk.Put(&i), (i + 1) * 4);
  for (int32_t i = 0; i < 5000; i += 997)
  {
    int32_t v = -1;
    EXPECT_EQ(chunk.Get(&v, i * 4), i * 4 + 4);
    EXPECT_EQ(v, i);
  }
}

TEST(IByteChunk, BadWritesFailWithoutChangingTheChunk)
{
  IByteChunk chunk;
  chunk.PutBytes("ab", 2);
  EXPECT_EQ(chunk.PutBytes("x", -1), -1);
  EXPECT_EQ(chunk.PutBytes(nullptr, 3), -1);
  // A null source is accepted when there is nothing to copy, and the unchanged size comes back.
  EXPECT_EQ(chunk.PutBytes(nullptr, 0), 2);
  EXPECT_EQ(chunk.Resize(-5), -1);
  EXPECT_EQ(chunk.Size(), 2);
}

TEST(IByteChunk, ResizeZeroesNewBytesAndClearEmpties)
{
  IByteChunk chunk;
  chunk.PutBytes("\xFF\xFF", 2);
  // Shrinking first matters: byte 1 held 0xFF, so growing again must zero it and not bring the old
  // value back.
  EXPECT_EQ(chunk.Resize(1), 1);
  EXPECT_EQ(chunk.Resize(6), 6);
  EXPECT_EQ(chunk.GetData()[0], 0xFF);
  for (int i = 1; i < 6; ++i)
    EXPECT_EQ(chunk.GetData()[i], 0) << i;
  chunk.Clear();
  EXPECT_EQ(chunk.Size(), 0);
}

TEST(IByteChunk, ChunksAppendToChunksIncludingThemselves)
{
  IByteChunk a, b;
  a.PutBytes("ab", 2);
  b.PutBytes("cd", 2);
  EXPECT_EQ(a.PutChunk(b), 4);
  // The source grows while it is being copied: its four bytes must be read correctly even if the
  // storage moves, and only those four are appended.
  EXPECT_EQ(a.PutChunk(a), 8);
  IByteChunk expected;
  expected.PutBytes("abcdabcd", 8);
  EXPECT_TRUE(a.IsEqual(expected));
}
