#pragma once

#include "framework/IByteChunk.h"
#include "storage/PatchSnapshot.h"

#include <optional>

namespace storage
{

// The host state, little-endian, no header:
//   preset name (256 bytes, zero-filled), preset folder name (256 bytes), preset index (int32),
//   six envelope records: sustain index (int32), sustain flag (uint8), loop flag (uint8),
//     stage count N (int32), N x {start level, end level, time in ms} (float32 each),
//   then every parameter's plain value as float64 in index order.
inline constexpr int kStateTextFieldBytes = 256;
inline constexpr int kStateStageBytes = 12;

// Appends the whole state. Names longer than 255 bytes are cut at a character boundary. False,
// with the chunk as it was, when an envelope has no stages or more than the engine holds, or the
// chunk cannot grow.
bool WriteStateChunk(const PatchSnapshot& snapshot, iplug::IByteChunk& chunk);

// Decodes a whole state from startPos. Nothing (endPos = -1) when any field lies outside the chunk,
// a stage count is below 1, above 16 or more than the remaining bytes hold, a level or time is not
// finite, or a sustain index names no stage. Levels come back clamped to 0..1; parameter values
// are returned as stored (the parameters constrain them and ignore non-finite ones).
// On success endPos is the position after the last parameter value.
std::optional<PatchSnapshot> ReadStateChunk(const iplug::IByteChunk& chunk, int startPos, int* endPos);

} // namespace storage
