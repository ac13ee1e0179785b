// libFuzzer entry: any text handed to the preset file parser. A parsed preset must also print and
// parse again.
#include "storage/PresetFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  if (size > storage::kMaxPresetFileBytes) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<storage::PresetFileData> preset = storage::ParsePresetText(text);
  if (!preset) return 0;
  const std::optional<std::string> printed = storage::PresetFileText(*preset);
  if (!printed) std::abort();
  const std::optional<storage::PresetFileData> reparsed = storage::ParsePresetText(*printed);
  if (!reparsed || reparsed->mParameters.size() != preset->mParameters.size()) std::abort();
  return 0;
}
