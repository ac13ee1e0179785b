#pragma once
// Voice banks of the four-operator instruments, built in the documented byte format for the tests.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace sysex_test
{

// One operator's fields as the instrument shows them.
struct Operator
{
  uint8_t ar = 31, d1r = 0, d2r = 0, rr = 15, d1l = 15, ls = 0;
  uint8_t ame = 0, ebs = 0, kvs = 0, out = 99, crs = 4, det = 3;
  uint8_t fix = 0, fixrg = 0, osw = 0, fine = 0;
};

// One voice; operators in the order A (the instrument's OP1), B, C, D.
struct Voice
{
  std::array<Operator, 4> ops{};
  uint8_t alg = 0, fb = 0, lfoSync = 0, lfoSpeed = 0, lfoDelay = 0, pmd = 0, amd = 0;
  uint8_t pms = 0, ams = 0, lfoWave = 0, transpose = 24, bendRange = 2, mono = 0, portamento = 0;
  std::string name = "INIT VOICE"; // padded or cut to 10 bytes
};

using Bytes = std::vector<uint8_t>;

// The 128 packed bytes of one voice: operator blocks stored OP4, OP2, OP3, OP1 (D, B, C, A).
inline std::array<uint8_t, 128> Pack(const Voice& v)
{
  std::array<uint8_t, 128> b{};
  constexpr int kBlockOperator[4] = {3, 1, 2, 0};
  for (int k = 0; k < 4; ++k)
  {
    const Operator& o = v.ops[kBlockOperator[k]];
    uint8_t* block = b.data() + 10 * k;
    block[0] = o.ar;
    block[1] = o.d1r;
    block[2] = o.d2r;
    block[3] = o.rr;
    block[4] = o.d1l;
    block[5] = o.ls;
    block[6] = static_cast<uint8_t>(o.ame << 6 | o.ebs << 3 | o.kvs);
    block[7] = o.out;
    block[8] = o.crs;
    block[9] = o.det;
    b[73 + 2 * k] = static_cast<uint8_t>(o.fix << 3 | o.fixrg);
    b[74 + 2 * k] = static_cast<uint8_t>(o.osw << 4 | o.fine);
  }
  b[40] = static_cast<uint8_t>(v.lfoSync << 6 | v.fb << 3 | v.alg);
  b[41] = v.lfoSpeed;
  b[42] = v.lfoDelay;
  b[43] = v.pmd;
  b[44] = v.amd;
  b[45] = static_cast<uint8_t>(v.pms << 4 | v.ams << 2 | v.lfoWave);
  b[46] = v.transpose;
  b[47] = v.bendRange;
  b[48] = static_cast<uint8_t>(v.mono << 3);
  b[49] = v.portamento;
  std::string name = v.name;
  name.resize(10, ' ');
  for (int i = 0; i < 10; ++i)
    b[57 + i] = static_cast<uint8_t>(name[i]);
  return b;
}

// A 32-voice bulk dump (4104 bytes): F0 43 0n 04, byte count 4096, the voices, checksum, F7.
// Slots past the given voices hold the default voice.
inline Bytes MakeBank(const std::vector<Voice>& voices, uint8_t channel = 0)
{
  Bytes bytes{0xF0, 0x43, channel, 0x04, 0x20, 0x00};
  uint32_t sum = 0;
  for (size_t slot = 0; slot < 32; ++slot)
  {
    const auto packed = Pack(slot < voices.size() ? voices[slot] : Voice{});
    for (uint8_t byte : packed)
      sum += byte;
    bytes.insert(bytes.end(), packed.begin(), packed.end());
  }
  bytes.push_back(static_cast<uint8_t>((128 - (sum & 0x7F)) & 0x7F));
  bytes.push_back(0xF7);
  return bytes;
}

// Four banks of 32 voices (16444 bytes), each led by a 7-byte message (which the import skips).
inline Bytes MakeFourBanks(const std::vector<Voice>& voices)
{
  Bytes bytes;
  for (size_t part = 0; part < 4; ++part)
  {
    const Bytes lead{0xF0, 0x43, 0x10, 0x7E, 0x00, 0x00, 0xF7};
    bytes.insert(bytes.end(), lead.begin(), lead.end());
    std::vector<Voice> partVoices;
    for (size_t slot = 0; slot < 32 && 32 * part + slot < voices.size(); ++slot)
      partVoices.push_back(voices[32 * part + slot]);
    const Bytes bank = MakeBank(partVoices);
    bytes.insert(bytes.end(), bank.begin(), bank.end());
  }
  return bytes;
}

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes)
{
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Voices that differ in every field that shapes the sound and all sound: outputs well above 0,
// attacks short enough to be heard within a tenth of a second.
inline std::vector<Voice> VariedVoices(int count)
{
  std::vector<Voice> voices;
  for (int n = 0; n < count; ++n)
  {
    Voice v;
    v.alg = static_cast<uint8_t>(n % 8);
    v.fb = static_cast<uint8_t>((n * 3) % 8);
    v.lfoSpeed = static_cast<uint8_t>((n * 7) % 100);
    v.lfoWave = static_cast<uint8_t>(n % 4);
    v.pmd = static_cast<uint8_t>((n * 11) % 100);
    v.pms = static_cast<uint8_t>(n % 8);
    v.amd = static_cast<uint8_t>((n * 13) % 100);
    v.ams = static_cast<uint8_t>(n % 4);
    v.transpose = static_cast<uint8_t>(12 + n % 25);
    v.mono = static_cast<uint8_t>(n % 5 == 0);
    v.portamento = static_cast<uint8_t>(n % 3 == 0 ? 0 : 20);
    for (int o = 0; o < 4; ++o)
    {
      Operator& op = v.ops[o];
      op.ar = static_cast<uint8_t>(24 + (n + o) % 8);
      op.d1r = static_cast<uint8_t>((n * 5 + o) % 32);
      op.d2r = static_cast<uint8_t>(n % 2 == 0 ? 0 : (n + o) % 16);
      op.rr = static_cast<uint8_t>((n + 3 * o) % 16);
      op.d1l = static_cast<uint8_t>(8 + (n + o) % 8);
      op.ame = static_cast<uint8_t>((n + o) % 2);
      op.kvs = static_cast<uint8_t>((n + o) % 8);
      op.out = static_cast<uint8_t>(70 + (n * 7 + o * 5) % 30);
      op.crs = static_cast<uint8_t>((n * 3 + o * 7) % 64);
      op.fine = static_cast<uint8_t>((n + o) % 16);
      op.det = static_cast<uint8_t>((n + o) % 8);
      op.osw = static_cast<uint8_t>((n + 2 * o) % 8);
      op.fix = static_cast<uint8_t>(o == 1 && n % 4 == 3);
      op.fixrg = static_cast<uint8_t>(n % 8);
    }
    v.name = "Voice " + std::to_string(n + 1);
    voices.push_back(v);
  }
  return voices;
}

} // namespace sysex_test
