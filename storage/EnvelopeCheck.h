#pragma once

#include "engine/patch/EnvelopeDesc.h"

#include <optional>

namespace storage
{

// An envelope from a file or the state, checked before it may reach the patch: 1 to 16 stages,
// finite levels and times, sustain index naming a stage. Levels come back clamped to 0..1.
// Nothing for a damaged envelope.
std::optional<EnvelopeDesc> CheckedEnvelope(EnvelopeDesc envelope);

// An envelope of the patch made fit for storing, so that what is written is always read back:
// levels clamped to 0..1, times as the engine keeps them (0..5000 ms, non-finite 0), the sustain index moved
// into the stages. Nothing when it has no stages or more than the engine holds.
std::optional<EnvelopeDesc> StorableEnvelope(EnvelopeDesc envelope);

} // namespace storage
