/*
 * Recognises a voice-bank dump by its size and a few marker bytes, then unpacks its fixed-size
 * voice records into plain fields. The size test comes first and makes the fixed offsets used
 * afterwards valid, since the decoding itself checks no bounds. Operator values are spread over
 * two areas of a record and are brought together through the import tables.
 */
#include "storage/SysexBank.h"

#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <string>

namespace storage
{

namespace
{
constexpr uint8_t kSysexStart = 0xF0;
constexpr uint8_t kSysexEnd = 0xF7;
constexpr uint8_t kManufacturerId = 0x43;
constexpr uint8_t kBulkVoicesFormat = 0x04;
constexpr std::size_t kOperatorBlockBytes = 10;
constexpr std::size_t kNameOffset = 57;
constexpr std::size_t kNameBytes = 10;
constexpr int kVoicesPerBank = 32;
constexpr std::size_t kFirstVoiceOffset = 6; // after 0xF0, 0x43, channel, format, two count bytes
constexpr std::size_t kPartLeadBytes = 7;    // before each bank of a four-bank file
// Four parts of 7 + 4104 bytes make up the 16444 bytes of the larger file.
constexpr std::size_t kPartBytes = kPartLeadBytes + kSysexBankBytes; // 4111

bool IsBank(std::span<const uint8_t> bytes, std::size_t& headerAt)
{
  if (bytes.size() == kSysexBankBytes)
    headerAt = 0;
  else if (bytes.size() == kSysexFourBankBytes)
    headerAt = kPartLeadBytes;
  else
    return false;
  return bytes.front() == kSysexStart && bytes.back() == kSysexEnd &&
         bytes[headerAt + 1] == kManufacturerId && bytes[headerAt + 2] <= 0x0F &&
         bytes[headerAt + 3] == kBulkVoicesFormat;
}

// Needs a full 128-byte record; the bytes read go up to the name's last one at 66 and the operator
// pairs' last one at 80.
ImportedVoice DecodeVoice(const SysexImportTables& tables, std::span<const uint8_t> v)
{
  ImportedVoice voice;
  for (std::size_t k = 0; k < 4; ++k)
  {
    const std::span<const uint8_t> block = v.subspan(k * kOperatorBlockBytes, kOperatorBlockBytes);
    // Blocks are not stored in operator order: with the default table, block 0 fills operator 3
    // and block 3 fills operator 0.
    ImportedOperator& op = voice.mOperators[static_cast<size_t>(tables.mOperatorOrder[k])];
    op.mAR = block[0];
    op.mD1R = block[1];
    op.mD2R = block[2];
    op.mRR = block[3];
    op.mD1L = block[4];
    op.mLS = block[5];
    // Three values share this byte: 0x5A gives AME 1, EBS 3 and KVS 2.
    op.mAME = (block[6] >> 6) & 1;
    op.mEBS = (block[6] >> 3) & 7;
    op.mKVS = block[6] & 7;
    op.mOUT = block[7];
    const int coarse = block[8];
    op.mDET = block[9] & 7;
    // The second operator area holds two bytes per block, in the same block order: block 2 uses
    // bytes 77 and 78.
    const uint8_t fixedByte = v[73 + 2 * k];
    const uint8_t waveByte = v[74 + 2 * k];
    const int fine = waveByte & 0x0F;
    op.mOSW = (waveByte >> 4) & 7;
    op.mFixed = (fixedByte >> 3) & 1;
    if (op.mFixed)
    {
      const int range = fixedByte & 7;
      // Range 2, coarse 9 and fine 3 give column 2, so 128 Hz plus 3 steps of 4 Hz, 140 Hz. The
      // mask keeps a coarse byte above 63 inside the table.
      op.mFixedFrequency =
          tables.mFixedFrequencies[static_cast<size_t>(range)][static_cast<size_t>((coarse / 4) & 15)] +
          fine * tables.mPowers[static_cast<size_t>(range)];
    }
    else
    {
      // A stored byte can reach 255, so it is held to the last row, 63.
      op.mRatio = tables.mRatios[static_cast<size_t>(std::min(coarse, SysexImportTables::kCoarseSteps - 1))]
                                [static_cast<size_t>(fine)];
    }
  }
  voice.mALG = v[40] & 7;
  voice.mFB = (v[40] >> 3) & 7;
  voice.mLfoSync = (v[40] >> 6) & 1;
  voice.mLfoSpeed = v[41];
  voice.mLfoDelay = v[42];
  voice.mPMD = v[43];
  voice.mAMD = v[44];
  voice.mPMS = (v[45] >> 4) & 7;
  voice.mAMS = (v[45] >> 2) & 3;
  voice.mLfoWave = v[45] & 3;
  // Stored with an offset: 24 means no shift, 0 means -24.
  voice.mTranspose = v[46] - 24;
  voice.mPitchBendRange = v[47];
  voice.mMono = (v[48] >> 3) & 1;
  voice.mPortamentoTime = v[49];
  // Takes all ten bytes, including trailing spaces and zeros.
  voice.mName.assign(reinterpret_cast<const char*>(v.data() + kNameOffset), kNameBytes);
  return voice;
}
} // namespace

std::vector<ImportedVoice> DecodeSysexBank(const SysexImportTables& tables, std::span<const uint8_t> bytes)
{
  std::vector<ImportedVoice> voices;
  std::size_t headerAt = 0;
  if (!IsBank(bytes, headerAt)) return voices;
  if (headerAt == 0)
  {
    // The 32 records end at 6 + 32 x 128 = 4102, two bytes before the end of the bank.
    for (int slot = 0; slot < kVoicesPerBank; ++slot)
      voices.push_back(
          DecodeVoice(tables, bytes.subspan(kFirstVoiceOffset + kSysexVoiceBytes * slot, kSysexVoiceBytes)));
    return voices;
  }
  for (std::size_t part = 0; part < 4; ++part)
    for (int slot = 0; slot < kSysexVoicesPerPartImported; ++slot)
    {
      // Part 1, slot 0 starts at 4111 + 7 + 6 = 4124.
      const std::size_t at = part * kPartBytes + kPartLeadBytes + kFirstVoiceOffset + kSysexVoiceBytes * slot;
      voices.push_back(DecodeVoice(tables, bytes.subspan(at, kSysexVoiceBytes)));
    }
  return voices;
}

void ParseSysexBank(const SysexImportTables& tables, std::vector<ImportedVoice>& voices,
                    const std::filesystem::path& path)
{
  voices.clear();
  try
  {
    std::string bytes;
    if (!os::ReadSmallFile(path, kSysexFourBankBytes, bytes)) return;
    voices = DecodeSysexBank(tables, std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
  }
  catch (...)
  {
    voices.clear();
  }
}

} // namespace storage
