// libFuzzer entry: any bytes handed to the SysEx bank decoder, as they are and framed as a bank of
// either size, so that every voice field is reached. Decoded voices must convert into a preset text
// that the preset reader takes, and no name may leave its folder.
#include "engine/patch/KorvaParameters.h"
#include "storage/PresetFile.h"
#include "storage/SysexBank.h"
#include "storage/SysexImport.h"
#include "storage/Utf8Text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
bool SafeComponent(const std::string& name)
{
  for (const char c : name)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return storage::ValidUtf8(name) == name;
}

// The first voices hold the fuzzed bytes; the last one shows the slot arithmetic of either size.
void Check(const std::vector<storage::ImportedVoice>& voices)
{
  std::vector<storage::ImportedVoice> checked(voices.begin(),
                                              voices.begin() + std::min<size_t>(voices.size(), 2));
  if (voices.size() > 2) checked.push_back(voices.back());
  for (const storage::ImportedVoice& voice : checked)
  {
    const std::optional<std::string> text = storage::ImportedVoiceToPresetJson(voice, kNumParams);
    if (!text) std::abort();
    const std::optional<storage::PresetFileData> preset = storage::ParsePresetText(*text);
    if (!preset || preset->mParameters.size() != kNumParams) std::abort();
    const std::string stem = storage::ImportedVoiceFileStem(voice.mName);
    if (!SafeComponent(stem) || stem.find_first_of("/:*?\"<>|") != std::string::npos) std::abort();
  }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  static const storage::SysexImportTables tables;
  Check(storage::DecodeSysexBank(tables, {data, size}));
  if (size == 0) return 0;

  const bool fourBanks = data[0] & 1;
  std::vector<uint8_t> bank(fourBanks ? storage::kSysexFourBankBytes : storage::kSysexBankBytes, 0);
  std::copy_n(data + 1, std::min(size - 1, bank.size()), bank.begin());
  const size_t header = fourBanks ? 7 : 0;
  bank.front() = 0xF0;
  bank.back() = 0xF7;
  bank[header + 1] = 0x43;
  bank[header + 2] &= 0x0F;
  bank[header + 3] = 0x04;
  const std::vector<storage::ImportedVoice> voices = storage::DecodeSysexBank(tables, bank);
  if (voices.size() != (fourBanks ? 100u : 32u)) std::abort();
  Check(voices);

  // The bytes as a bank file's path: its folder is one safe component, never hidden, never empty.
  const std::string folder = storage::ImportFolderName(std::string(data, data + std::min<size_t>(size, 300)));
  if (folder.empty() || folder[0] == '.' || !SafeComponent(folder)) std::abort();
  return 0;
}
