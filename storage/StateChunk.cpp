/*
 * Packs a patch snapshot into a flat run of fields and unpacks it again. Nothing in the bytes
 * names a field, so the writer and the reader must go through the same fields in the same order
 * and widths. Writing checks the envelopes first and then fills a scratch chunk; reading moves one
 * cursor through the chunk and hands out a snapshot only once its last field has been read.
 */
#include "storage/StateChunk.h"

#include "engine/patch/EnvelopeStages.h"
#include "storage/EnvelopeCheck.h"
#include "storage/Utf8Text.h"

#include <array>
#include <cmath>
#include <cstring>

namespace storage
{

namespace
{
// A cursor over the chunk that stops for good at the first field that does not fit.
class ChunkReader
{
public:
  ChunkReader(const iplug::IByteChunk& chunk, int startPos) : mChunk(chunk), mPos(startPos) {}

  template <class T> bool Read(T& value)
  {
    // A failed read leaves the position negative, and no later call moves it again, so callers may
    // chain reads and test the result once.
    if (mPos >= 0) mPos = mChunk.Get(&value, mPos);
    return mPos >= 0;
  }

  bool ReadText(std::string& text)
  {
    std::array<char, kStateTextFieldBytes> field{};
    if (mPos >= 0) mPos = mChunk.GetBytes(field.data(), kStateTextFieldBytes, mPos);
    if (mPos < 0) return false;
    // The length is bounded by the field: 256 bytes without a zero give a text of 256 characters
    // and no read past the end.
    text.assign(field.data(), strnlen(field.data(), field.size()));
    return true;
  }

  int Remaining() const { return mPos < 0 ? 0 : mChunk.Size() - mPos; }
  int Position() const { return mPos; }

private:
  // Held by reference, so the chunk must outlive the reader.
  const iplug::IByteChunk& mChunk;
  int mPos;
};

// Fills out only when the whole record has been read and checked. With 40 bytes left, 40 / 12
// allows 3 stages, so a count of 4 is refused before the resize.
bool ReadEnvelope(ChunkReader& reader, EnvelopeDesc& out)
{
  int32_t sustainIndex = 0, stageCount = 0;
  uint8_t sustain = 0, loop = 0;
  if (!reader.Read(sustainIndex) || !reader.Read(sustain) || !reader.Read(loop) || !reader.Read(stageCount))
    return false;
  // The count is checked against the bytes left before anything is made for it.
  if (stageCount < 1 || stageCount > EnvelopeStages::kMaxStages ||
      stageCount > reader.Remaining() / kStateStageBytes)
    return false;
  EnvelopeDesc envelope;
  envelope.mSustainIndex = sustainIndex;
  // Just the lowest bit of a flag byte counts: 3 reads as true, 2 as false.
  envelope.mSustain = (sustain & 1) != 0;
  envelope.mLoop = (loop & 1) != 0;
  envelope.mStages.resize(static_cast<size_t>(stageCount));
  for (EnvelopeStageDesc& stage : envelope.mStages)
  {
    float start = 0.0f, end = 0.0f, timeMs = 0.0f;
    if (!reader.Read(start) || !reader.Read(end) || !reader.Read(timeMs)) return false;
    stage = {start, end, timeMs};
  }
  std::optional<EnvelopeDesc> checked = CheckedEnvelope(std::move(envelope));
  if (!checked) return false;
  out = std::move(*checked);
  return true;
}

bool PutText(iplug::IByteChunk& chunk, const std::string& text)
{
  std::array<char, kStateTextFieldBytes> field{};
  // One byte is held back, so at least one zero always ends the text in its field.
  const std::string_view kept = CutAtCharBoundary(text, kStateTextFieldBytes - 1);
  std::memcpy(field.data(), kept.data(), kept.size());
  return chunk.PutBytes(field.data(), kStateTextFieldBytes) >= 0;
}

bool PutEnvelope(iplug::IByteChunk& chunk, const EnvelopeDesc& envelope)
{
  // Copied into fixed-width locals, because Put takes the field's size from the type it is given.
  const int32_t sustainIndex = envelope.mSustainIndex;
  const uint8_t sustain = envelope.mSustain ? 1 : 0;
  const uint8_t loop = envelope.mLoop ? 1 : 0;
  const int32_t stageCount = static_cast<int32_t>(envelope.mStages.size());
  bool ok = chunk.Put(&sustainIndex) >= 0 && chunk.Put(&sustain) >= 0 && chunk.Put(&loop) >= 0 &&
            chunk.Put(&stageCount) >= 0;
  for (const EnvelopeStageDesc& stage : envelope.mStages)
  {
    // The time is stored in single precision: rounded up, never down, so that the reader's truncation
    // gives back the same length (2.2675737 ms rounded down would read back as 99 of 100 samples).
    float timeMs = static_cast<float>(stage.mTimeMs);
    // Steps to the next larger float only when the conversion went below the double; an exact or
    // higher value stays.
    if (static_cast<double>(timeMs) < stage.mTimeMs) timeMs = std::nextafter(timeMs, HUGE_VALF);
    const float values[3] = {static_cast<float>(stage.mStart), static_cast<float>(stage.mEnd), timeMs};
    // Three floats make the 12 bytes that the reader counts per stage.
    ok = ok && chunk.PutBytes(values, sizeof values) >= 0;
  }
  return ok;
}
} // namespace

bool WriteStateChunk(const PatchSnapshot& snapshot, iplug::IByteChunk& chunk)
{
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> envelopes;
  for (size_t k = 0; k < envelopes.size(); ++k)
  {
    // What gets written is the checked copy, not the snapshot's own envelope, and one refusal ends
    // the call before any byte is stored.
    std::optional<EnvelopeDesc> storable = StorableEnvelope(snapshot.mEnvelopes[k]);
    if (!storable) return false;
    envelopes[k] = std::move(*storable);
  }
  // Built apart and appended at once, so a failure leaves the caller's chunk as it was.
  iplug::IByteChunk state;
  bool ok = PutText(state, snapshot.mPresetName) && PutText(state, snapshot.mPresetFolderName) &&
            state.Put(&snapshot.mPresetIndex) >= 0;
  for (const EnvelopeDesc& envelope : envelopes)
    ok = ok && PutEnvelope(state, envelope);
  for (const double value : snapshot.mParamValues)
    ok = ok && state.Put(&value) >= 0;
  return ok && chunk.PutChunk(state) >= 0;
}

std::optional<PatchSnapshot> ReadStateChunk(const iplug::IByteChunk& chunk, int startPos, int* endPos)
{
  // Set before the first read, so each early return below already reports -1.
  if (endPos) *endPos = -1;
  ChunkReader reader(chunk, startPos);
  PatchSnapshot snapshot;
  if (!reader.ReadText(snapshot.mPresetName) || !reader.ReadText(snapshot.mPresetFolderName) ||
      !reader.Read(snapshot.mPresetIndex))
    return std::nullopt;
  for (EnvelopeDesc& envelope : snapshot.mEnvelopes)
    if (!ReadEnvelope(reader, envelope)) return std::nullopt;
  for (double& value : snapshot.mParamValues)
    if (!reader.Read(value)) return std::nullopt;
  if (endPos) *endPos = reader.Position();
  return snapshot;
}

} // namespace storage
