/*
 * Checks the binary form of a patch snapshot: which bytes the writer puts at which offset, what
 * the reader gives back, and which chunks it refuses. Most tests write one fixed snapshot to a
 * chunk, some then overwrite bytes at computed offsets, and the result is read again. The layout
 * is 516 bytes of names and preset index, six envelope records whose length depends on their stage
 * count, then one double per parameter. A refused read yields no snapshot and sets the end
 * position to -1.
 */
#include "storage/StateChunk.h"

#include "engine/patch/EnvelopeLengthRule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using storage::PatchSnapshot;
using storage::ReadStateChunk;
using storage::WriteStateChunk;

namespace
{
// Every field away from its default; stage counts 1, 3, 5, 16, 2 and 4; times that single
// precision holds exactly, so a round trip compares equal.
PatchSnapshot MakeSnapshot()
{
  PatchSnapshot snapshot;
  snapshot.mPresetName = "Glass Bells \xC3\xA9";
  snapshot.mPresetFolderName = "Leads";
  snapshot.mPresetIndex = 7;
  const int stageCounts[PatchModel::kNumEnvelopes] = {1, 3, 5, 16, 2, 4};
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
  {
    EnvelopeDesc& envelope = snapshot.mEnvelopes[k];
    envelope.mSustain = k % 2 == 0;
    envelope.mLoop = k % 3 == 0;
    // The last stage is the highest sustain index the reader takes; an index equal to the stage
    // count is refused.
    envelope.mSustainIndex = stageCounts[k] - 1;
    // Levels are multiples of 1/8 and 1/16 from 0 to 1, so neither the float nor the clamp on
    // reading changes them. Times are multiples of 1/4: envelope 3, stage 15 gives 0.5 + 558.75 +
    // 3 = 562.25.
    for (int s = 0; s < stageCounts[k]; ++s)
      envelope.mStages.push_back({0.125 * ((s + k) % 9), 0.0625 * ((s * 3 + k) % 17), 0.5 + 37.25 * s + k});
  }
  // Each parameter gets a value of its own, from -3.25 up in steps of 0.5, so two swapped
  // parameters would not compare equal.
  for (int i = 0; i < kNumParams; ++i)
    snapshot.mParamValues[i] = 0.5 * i - 3.25;
  return snapshot;
}

iplug::IByteChunk Written(const PatchSnapshot& snapshot)
{
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in a
  // function that returns the chunk.
  iplug::IByteChunk chunk;
  EXPECT_TRUE(WriteStateChunk(snapshot, chunk));
  return chunk;
}

// Reads one field by copying its bytes. A cast pointer would be misaligned for many fields: the
// first stage of envelope 0, for instance, starts at 516 + 10 = 526, which is no multiple of 4.
template <class T> T At(const iplug::IByteChunk& chunk, int offset)
{
  T value{};
  EXPECT_GE(chunk.Get(&value, offset), 0) << "offset " << offset;
  return value;
}

template <class T> void Patch(iplug::IByteChunk& chunk, int offset, T value)
{
  // Leaves this helper before the copy can run past the end of the chunk. The calling test goes
  // on, with the failure recorded.
  ASSERT_LE(offset + static_cast<int>(sizeof(T)), chunk.Size());
  std::memcpy(chunk.GetData() + offset, &value, sizeof(T));
}

// Offset of envelope k's record in a chunk written from MakeSnapshot().
int EnvelopeOffset(const PatchSnapshot& snapshot, int k)
{
  // 516 is two name fields of 256 bytes and a 4-byte preset index. A record has 10 bytes (sustain
  // index 4, two flags, stage count 4) and three floats per stage. With 1 and 3 stages in front,
  // envelope 2 starts at 516 + 22 + 46 = 584; envelope 5 starts at 890.
  int offset = 516;
  for (int e = 0; e < k; ++e)
    offset += 10 + 12 * static_cast<int>(snapshot.mEnvelopes[e].mStages.size());
  return offset;
}

void ExpectSameEnvelope(const EnvelopeDesc& a, const EnvelopeDesc& b)
{
  EXPECT_EQ(a.mSustain, b.mSustain);
  EXPECT_EQ(a.mLoop, b.mLoop);
  EXPECT_EQ(a.mSustainIndex, b.mSustainIndex);
  // Must be fatal, because the loop indexes both lists by the size of the first.
  ASSERT_EQ(a.mStages.size(), b.mStages.size());
  for (size_t s = 0; s < a.mStages.size(); ++s)
  {
    EXPECT_EQ(a.mStages[s].mStart, b.mStages[s].mStart);
    EXPECT_EQ(a.mStages[s].mEnd, b.mStages[s].mEnd);
    EXPECT_EQ(a.mStages[s].mTimeMs, b.mStages[s].mTimeMs);
  }
}
} // namespace

TEST(StateChunk, RoundTripKeepsEveryField)
{
  const PatchSnapshot original = MakeSnapshot();
  iplug::IByteChunk chunk = Written(original);
  int endPos = 0;
  const std::optional<PatchSnapshot> read = ReadStateChunk(chunk, 0, &endPos);
  ASSERT_TRUE(read);
  // The reader has to use up the whole chunk; a field skipped at the end would show here even if
  // the values matched.
  EXPECT_EQ(endPos, chunk.Size());
  EXPECT_EQ(read->mPresetName, original.mPresetName);
  EXPECT_EQ(read->mPresetFolderName, original.mPresetFolderName);
  EXPECT_EQ(read->mPresetIndex, 7);
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
    ExpectSameEnvelope(read->mEnvelopes[k], original.mEnvelopes[k]);
  EXPECT_EQ(read->mParamValues, original.mParamValues);
}

TEST(StateChunk, ReadsFromTheStartPositionAndReportsTheEnd)
{
  iplug::IByteChunk chunk;
  chunk.Resize(5); // bytes of an earlier writer
  ASSERT_TRUE(WriteStateChunk(MakeSnapshot(), chunk));
  // Eight bytes of a later writer. The reader must stop in front of them, so the end it reports is
  // the size less 8.
  const int64_t tail = 77;
  chunk.Put(&tail);
  int endPos = 0;
  ASSERT_TRUE(ReadStateChunk(chunk, 5, &endPos));
  EXPECT_EQ(endPos, chunk.Size() - 8);
}

TEST(StateChunk, LayoutMatchesTheDocumentedTable)
{
  const PatchSnapshot snapshot = MakeSnapshot();
  const iplug::IByteChunk chunk = Written(snapshot);
  const char* bytes = reinterpret_cast<const char*>(chunk.GetData());

  // The string ends at the first zero byte, so this checks the text only. The loop after it checks
  // that the rest of the field is zero, from byte 14 for this name.
  EXPECT_EQ(std::string(bytes), snapshot.mPresetName);
  for (int i = static_cast<int>(snapshot.mPresetName.size()); i < 256; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(std::string(bytes + 256), "Leads");
  for (int i = 256 + 5; i < 512; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_EQ(At<int32_t>(chunk, 512), 7);

  int offset = 516;
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
  {
    const EnvelopeDesc& envelope = snapshot.mEnvelopes[k];
    // The offset counted up here also checks EnvelopeOffset, on which the tests that damage a
    // chunk rely.
    EXPECT_EQ(offset, EnvelopeOffset(snapshot, k));
    EXPECT_EQ(At<int32_t>(chunk, offset), envelope.mSustainIndex);
    EXPECT_EQ(At<uint8_t>(chunk, offset + 4), envelope.mSustain ? 1 : 0);
    EXPECT_EQ(At<uint8_t>(chunk, offset + 5), envelope.mLoop ? 1 : 0);
    EXPECT_EQ(At<int32_t>(chunk, offset + 6), static_cast<int32_t>(envelope.mStages.size()));
    offset += 10;
    for (const EnvelopeStageDesc& stage : envelope.mStages)
    {
      EXPECT_EQ(At<float>(chunk, offset), static_cast<float>(stage.mStart));
      EXPECT_EQ(At<float>(chunk, offset + 4), static_cast<float>(stage.mEnd));
      EXPECT_EQ(At<float>(chunk, offset + 8), static_cast<float>(stage.mTimeMs));
      offset += 12;
    }
  }
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(At<double>(chunk, offset + 8 * i), snapshot.mParamValues[i]) << i;
  EXPECT_EQ(offset + 8 * kNumParams, chunk.Size());
}

TEST(StateChunk, EveryTruncationIsRefused)
{
  const iplug::IByteChunk whole = Written(MakeSnapshot());
  // Starts with the empty chunk and ends one byte short of the whole, so a cut falls inside every
  // kind of field.
  for (int size = 0; size < whole.Size(); ++size)
  {
    iplug::IByteChunk cut;
    cut.PutBytes(whole.GetData(), size);
    // Starts at 0 so that the -1 below can only come from the reader.
    int endPos = 0;
    EXPECT_FALSE(ReadStateChunk(cut, 0, &endPos)) << "cut at " << size;
    EXPECT_EQ(endPos, -1);
  }
}

TEST(StateChunk, StartOutsideTheChunkIsRefused)
{
  const iplug::IByteChunk chunk = Written(MakeSnapshot());
  // A start equal to the size leaves nothing to read and is refused too. The largest int would
  // overflow if a field length were added to it before the comparison.
  for (const int start : {-1, -1000, chunk.Size(), chunk.Size() + 1, std::numeric_limits<int>::max()})
    EXPECT_FALSE(ReadStateChunk(chunk, start, nullptr)) << start;
}

TEST(StateChunk, DamagedEnvelopesAreRefused)
{
  const PatchSnapshot snapshot = MakeSnapshot();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Envelope 2 has 5 stages, envelope 5 (the last) has 4.
  const int env2 = EnvelopeOffset(snapshot, 2);
  const int env5 = EnvelopeOffset(snapshot, 5);
  struct Case
  {
    const char* what;
    std::function<void(iplug::IByteChunk&)> damage;
  };
  // Within a record, + 0 is the sustain index, + 6 the stage count and + 10 + 12 * s stage s, with
  // its end level 4 and its time 8 bytes further on. So env2 + 10 + 12 * 4 + 8 is the time of the
  // fifth and last stage, at byte 650.
  const Case cases[] = {
      {"stage count 0", [&](auto& c) { Patch<int32_t>(c, env2 + 6, 0); }},
      {"stage count -1", [&](auto& c) { Patch<int32_t>(c, env2 + 6, -1); }},
      {"stage count 17", [&](auto& c) { Patch<int32_t>(c, env2 + 6, 17); }},
      {"stage count INT_MAX",
       [&](auto& c) { Patch<int32_t>(c, env2 + 6, std::numeric_limits<int32_t>::max()); }},
      {"stage count INT_MIN",
       [&](auto& c) { Patch<int32_t>(c, env2 + 6, std::numeric_limits<int32_t>::min()); }},
      {"more stages than bytes left",
       [&](auto& c)
       {
         // Sixteen is an allowed count, but the chunk is cut to room for fifteen stages: 180 bytes
         // where 192 are needed.
         Patch<int32_t>(c, env5 + 6, 16);
         c.Resize(env5 + 10 + 12 * 15);
       }},
      {"NaN start level", [&](auto& c) { Patch<float>(c, env2 + 10, nan); }},
      {"infinite end level", [&](auto& c) { Patch<float>(c, env2 + 10 + 12 + 4, -inf); }},
      {"NaN time", [&](auto& c) { Patch<float>(c, env2 + 10 + 12 * 4 + 8, nan); }},
      {"infinite time", [&](auto& c) { Patch<float>(c, env5 + 10 + 8, inf); }},
      {"sustain index -1", [&](auto& c) { Patch<int32_t>(c, env2, -1); }},
      {"sustain index = stage count", [&](auto& c) { Patch<int32_t>(c, env2, 5); }},
      {"sustain index huge", [&](auto& c) { Patch<int32_t>(c, env5, 1 << 30); }},
  };
  for (const Case& row : cases)
  {
    // A fresh chunk for each row, so that the damage of one row cannot be the reason the next is
    // refused.
    iplug::IByteChunk chunk = Written(snapshot);
    row.damage(chunk);
    int endPos = 0;
    EXPECT_FALSE(ReadStateChunk(chunk, 0, &endPos)) << row.what;
    EXPECT_EQ(endPos, -1) << row.what;
  }
}

TEST(StateChunk, FlagsUseTheLowestBitAndLevelsAreClamped)
{
  const PatchSnapshot snapshot = MakeSnapshot();
  iplug::IByteChunk chunk = Written(snapshot);
  const int env1 = EnvelopeOffset(snapshot, 1);
  Patch<uint8_t>(chunk, env1 + 4, 0xFE); // lowest bit clear: off
  Patch<uint8_t>(chunk, env1 + 5, 0x03);
  // The two levels of the first stage, finite but outside 0 to 1. They move to the nearer bound,
  // while a NaN or an infinity in the same place refuses the whole chunk.
  Patch<float>(chunk, env1 + 10, 1.5f);
  Patch<float>(chunk, env1 + 14, -0.25f);
  const std::optional<PatchSnapshot> read = ReadStateChunk(chunk, 0, nullptr);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->mEnvelopes[1].mSustain);
  EXPECT_TRUE(read->mEnvelopes[1].mLoop);
  EXPECT_EQ(read->mEnvelopes[1].mStages[0].mStart, 1.0);
  EXPECT_EQ(read->mEnvelopes[1].mStages[0].mEnd, 0.0);
}

TEST(StateChunk, NameFields)
{
  struct Case
  {
    std::string written;
    std::string read;
  };
  const std::string e = "\xC3\xA9"; // two bytes
  // The field has 256 bytes and its last one stays zero, which leaves 255 for text. 254 + 2 bytes
  // do not fit, so the two-byte character goes entirely; 253 + 2 fit exactly. A zero byte inside
  // the name ends it on reading.
  const Case cases[] = {
      {std::string(300, 'x'), std::string(255, 'x')},
      {std::string(254, 'x') + e, std::string(254, 'x')}, // no half character at the cut
      {std::string(253, 'x') + e, std::string(253, 'x') + e},
      {std::string("ab\0cd", 5), "ab"},
      {"", ""},
  };
  for (const Case& row : cases)
  {
    PatchSnapshot snapshot = MakeSnapshot();
    snapshot.mPresetName = row.written;
    const iplug::IByteChunk chunk = Written(snapshot);
    EXPECT_EQ(chunk.GetData()[255], 0);
    const std::optional<PatchSnapshot> read = ReadStateChunk(chunk, 0, nullptr);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mPresetName, row.read);
  }
}

TEST(StateChunk, FieldWithoutZeroByteReadsAllOfIt)
{
  iplug::IByteChunk chunk = Written(MakeSnapshot());
  // Fills the name field up to its last byte. A reader looking for the terminating zero must stop
  // at the field's end, or the folder name at 256 would be joined to it.
  std::memset(chunk.GetData(), 'n', 256);
  const std::optional<PatchSnapshot> read = ReadStateChunk(chunk, 0, nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mPresetName, std::string(256, 'n'));
  EXPECT_EQ(read->mPresetFolderName, "Leads");
}

TEST(StateChunk, WriterStoresOnlyWhatItCanReadBack)
{
  PatchSnapshot snapshot = MakeSnapshot();
  snapshot.mEnvelopes[1].mSustainIndex = 9; // three stages: moved to the last one
  snapshot.mEnvelopes[4].mStages[0].mTimeMs = std::numeric_limits<double>::quiet_NaN();
  iplug::IByteChunk chunk = Written(snapshot);
  const std::optional<PatchSnapshot> read = ReadStateChunk(chunk, 0, nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mEnvelopes[1].mSustainIndex, 2);
  EXPECT_EQ(read->mEnvelopes[4].mStages[0].mTimeMs, 0.0);

  // The counts just outside the allowed 1 to 16. The chunk must still have its 3 bytes after the
  // refusal, so a caller's earlier data is not followed by half a state.
  for (const size_t count : {size_t{0}, size_t{17}})
  {
    PatchSnapshot bad = MakeSnapshot();
    bad.mEnvelopes[3].mStages.resize(count);
    iplug::IByteChunk untouched;
    untouched.Resize(3);
    EXPECT_FALSE(WriteStateChunk(bad, untouched)) << count;
    EXPECT_EQ(untouched.Size(), 3);
  }
}

TEST(StateChunk, StageLengthsSurviveTheSinglePrecisionTime)
{
  // Every length the editor can set, at the usual rates: the time the engine keeps for it goes
  // through the state's float and back to the same length (rounded down it lost a sample).
  for (const double rate : {44100.0, 48000.0, 96000.0})
  {
    PatchSnapshot snapshot;
    // Every envelope needs a stage, since the writer refuses a snapshot in which one has none.
    for (EnvelopeDesc& envelope : snapshot.mEnvelopes)
    {
      envelope.mSustainIndex = 0;
      envelope.mStages.assign(1, {0.0, 1.0, 0.0});
    }
    const int longest = EnvelopeStageLimits(rate, false).mMax;
    // Takes each length up to 2000, then steps of about one percent: 2000 is followed by 2020 + 1
    // = 2021. The min makes the last step land on the longest length instead of passing it.
    for (int length = EnvelopeStageLimits(rate, false).mMin; length <= longest; length = length < 2000 ? length + 1 : std::min(longest, int(length * 1.01) + 1))
    {
      EnvelopeDesc& envelope = snapshot.mEnvelopes[0];
      envelope.mStages[0].mTimeMs = EnvelopeStageTimeMs(length, rate);
      const std::optional<PatchSnapshot> read = ReadStateChunk(Written(snapshot), 0, nullptr);
      ASSERT_TRUE(read);
      EXPECT_EQ(EnvelopeStageLength(read->mEnvelopes[0].mStages[0].mTimeMs, rate, false), length)
          << length << " samples at " << rate;
      // Without this the loop would not end: the min keeps giving the longest length, which still
      // meets the condition.
      if (length == longest) break;
    }
  }
}
