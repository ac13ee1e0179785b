// libFuzzer entry: any bytes handed to the host state decoder. A decoded state must also write back
// and decode again to the same values.
#include "storage/StateChunk.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > (1u << 20)) return 0;
  iplug::IByteChunk chunk;
  chunk.PutBytes(data, static_cast<int>(size));
  int endPos = 0;
  const std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(chunk, 0, &endPos);
  if (!snapshot)
  {
    if (endPos != -1) std::abort();
    return 0;
  }
  if (endPos <= 0 || endPos > chunk.Size()) std::abort();
  iplug::IByteChunk again;
  if (!storage::WriteStateChunk(*snapshot, again)) std::abort();
  const std::optional<storage::PatchSnapshot> reread = storage::ReadStateChunk(again, 0, nullptr);
  if (!reread || reread->mPresetIndex != snapshot->mPresetIndex) std::abort();
  for (size_t k = 0; k < snapshot->mEnvelopes.size(); ++k)
    if (reread->mEnvelopes[k].mStages.size() != snapshot->mEnvelopes[k].mStages.size()) std::abort();
  return 0;
}
