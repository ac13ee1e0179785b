#pragma once

#include "engine/patch/EnvelopeDesc.h"
#include "engine/patch/PatchModel.h"

#include <array>

namespace storage
{

// The six envelopes of the patch as files and the state store them (operators A..D, then
// modulation envelopes 1 and 2), with the milliseconds the engine keeps.
std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> EnvelopeDescsOf(const PatchModel& patch);

} // namespace storage
