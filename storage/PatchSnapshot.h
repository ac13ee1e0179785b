#pragma once

#include "engine/patch/EnvelopeDesc.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/PatchModel.h"

#include <array>
#include <cstdint>
#include <string>

namespace storage
{

// Everything the host state holds, decoded and checked, before any of it is applied.
struct PatchSnapshot
{
  std::string mPresetName;       // raw bytes as stored (UTF-8 unless damaged)
  std::string mPresetFolderName; // raw bytes as stored
  int32_t mPresetIndex = -1;     // index in the preset browser's flat list, or -1
  // Operators A..D, then modulation envelopes 1 and 2 (PatchModel::SetEnvelope's order).
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> mEnvelopes;
  std::array<double, kNumParams> mParamValues{}; // plain values in EParams order
};

} // namespace storage
