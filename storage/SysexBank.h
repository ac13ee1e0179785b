#pragma once

#include "storage/ImportedVoice.h"
#include "storage/SysexImportTables.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

namespace storage
{

// Voice-bank dumps of the four-operator instruments (DX21, DX100, V50, TX81z): one 32-voice bank,
// or four of them in a row, each part led by 7 bytes that are not read.
inline constexpr std::size_t kSysexBankBytes = 4104;
inline constexpr std::size_t kSysexFourBankBytes = 16444;
inline constexpr std::size_t kSysexVoiceBytes = 128;
// Of each part of a four-bank file the first 25 voices are imported: 100 voices in all.
inline constexpr int kSysexVoicesPerPartImported = 25;

// Decodes a bank: its size must be one of the two, with 0xF0 first, 0xF7 last and the bulk header
// (0x43, channel 0..15, format 0x04) at the start of its first bank. Nothing else is checked: not
// the byte count, not the checksum, not the headers of the later banks. Every field is taken as
// stored; the conversion clamps what it needs. No voices for a file that is not a bank.
std::vector<ImportedVoice> DecodeSysexBank(const SysexImportTables& tables, std::span<const uint8_t> bytes);

// Reads a regular file of at most the larger bank size and decodes it; voices stays empty when the
// file is missing, unreadable or not a bank. Never throws.
void ParseSysexBank(const SysexImportTables& tables, std::vector<ImportedVoice>& voices,
                    const std::filesystem::path& path);

} // namespace storage
