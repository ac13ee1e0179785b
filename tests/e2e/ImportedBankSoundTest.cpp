// Imported voice banks, heard from outside: every preset of a 32-voice and of a four-bank file,
// loaded by the built plug-in as its first preset, plays finite and audible sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "storage/StateChunk.h"
#include "storage/SysexImport.h"
#include "tests/e2e/KorvaFixture.h"
#include "tests/storage/SysexBankBuilder.h"

namespace
{

namespace fs = std::filesystem;

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 512;

// XDG_DATA_HOME points at a folder of this test's own while it runs.
class ImportedBankSound : public ::testing::Test
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    mModule = e2e::LoadModule();
    ASSERT_TRUE(mModule);
    std::string pattern = (fs::temp_directory_path() / "korva-bank-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mHome = pattern;
    if (const char* old = std::getenv("XDG_DATA_HOME")) mOldHome = old;
    setenv("XDG_DATA_HOME", mHome.c_str(), 1);
    mPresets = mHome / "Tallowick" / "Korva" / "Presets";
    fs::create_directories(mPresets);
  }
  void TearDown() override
  {
    if (mHome.empty()) return;
    setenv("XDG_DATA_HOME", mOldHome.c_str(), 1);
    std::error_code ignored;
    fs::remove_all(mHome, ignored);
  }

  // Imports the bank into a staging presets folder, then plays each of its presets alone.
  void PlayEveryPreset(const std::string& bankName, const sysex_test::Bytes& bytes, size_t expectedPresets)
  {
    const fs::path bank = mHome / bankName;
    sysex_test::WriteBytes(bank, bytes);
    const fs::path staging = mHome / "staging";
    fs::create_directories(staging);
    const storage::SysexImportResult result = storage::ImportSysexBankFile(staging, bank.string());
    ASSERT_EQ(result.mOutcome, storage::SysexImportResult::EOutcome::kImported);
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(result.mFolder))
      files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_EQ(files.size(), expectedPresets);
    // Holds the wavetables of the rate, so that each instance below need not build them again.
    testhost::Host keeperHost;
    std::unique_ptr<testhost::Instance> keeper = e2e::CreateInstance(*mModule, keeperHost);
    ASSERT_TRUE(keeper && keeper->Activate(kRate, 1, kBlock));

    for (const fs::path& file : files)
    {
      SCOPED_TRACE(file.filename().string());
      fs::remove_all(mPresets / result.mFolderName);
      fs::create_directories(mPresets / result.mFolderName);
      fs::copy_file(file, mPresets / result.mFolderName / file.filename());
      PlayFirstPreset(file.stem().string(), result.mFolderName);
    }
  }

  void PlayFirstPreset(const std::string& presetName, const std::string& folderName)
  {
    testhost::Host host;
    std::unique_ptr<testhost::Instance> instance = e2e::CreateInstance(*mModule, host);
    ASSERT_TRUE(instance);
    // The instance started with the imported preset.
    const std::optional<std::vector<uint8_t>> saved = instance->SaveState();
    ASSERT_TRUE(saved);
    iplug::IByteChunk chunk;
    chunk.PutBytes(saved->data(), static_cast<int>(saved->size()));
    const std::optional<storage::PatchSnapshot> state = storage::ReadStateChunk(chunk, 0, nullptr);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->mPresetName, presetName);
    EXPECT_EQ(state->mPresetFolderName, folderName);
    EXPECT_EQ(state->mPresetIndex, 0);

    ASSERT_TRUE(instance->Activate(kRate, 1, kBlock));
    testhost::ProcessOptions options;
    options.use64 = true;
    testhost::InputEvents noteOn;
    noteOn.NoteOn(0, 0, 60, 0.8);
    double energy = 0.0;
    size_t samples = 0;
    for (int block = 0; block < 10; ++block) // a tenth of a second
    {
      const testhost::ProcessResult r =
          instance->Process(kBlock, block == 0 ? noteOn : testhost::InputEvents{}, options);
      ASSERT_EQ(r.status, CLAP_PROCESS_CONTINUE);
      for (const std::vector<double>& channel : r.outputs)
        for (double x : channel)
        {
          ASSERT_TRUE(std::isfinite(x));
          energy += x * x;
          ++samples;
        }
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(samples)), 1e-4) << "audible";
  }

  std::unique_ptr<testhost::Module> mModule;
  fs::path mHome, mPresets;
  std::string mOldHome;
};

} // namespace

TEST_F(ImportedBankSound, EveryVoiceOfA32VoiceBankPlays)
{
  PlayEveryPreset("Varied.syx", sysex_test::MakeBank(sysex_test::VariedVoices(32)), 32);
}

TEST_F(ImportedBankSound, EveryVoiceOfAFourBankFilePlays)
{
  std::vector<sysex_test::Voice> voices = sysex_test::VariedVoices(128);
  // Other values than the first bank's: offsets of the pattern.
  for (size_t n = 0; n < voices.size(); ++n)
    std::swap(voices[n].ops[0], voices[n].ops[(n / 32) % 4]);
  PlayEveryPreset("Four.syx", sysex_test::MakeFourBanks(voices), 100);
}
