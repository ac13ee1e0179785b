// "Import Sysex..." chosen in the main menu of a real window: the desktop's chooser (a stand-in
// zenity on PATH) answers with the bank's path, and the bank becomes a folder of presets named after
// the file. On Linux a backslash is part of a file name, and so is a line break: only the chooser's
// final line break ends its answer.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "tests/storage/SysexBankBuilder.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

namespace
{

namespace fs = std::filesystem;

// Editor points: the main menu's button and its second item, "Import Sysex...".
constexpr int kMainMenuX = 988, kMainMenuY = 15;
constexpr int kImportSysexX = 1000, kImportSysexY = 64;

struct BankName
{
  const char* label;
  std::string fileName;
  std::string folder; // the presets folder it becomes
};

void PrintTo(const BankName& c, std::ostream* os)
{
  *os << c.label;
}

class SysexImportWindow : public e2e::KorvaWindowFixture, public ::testing::WithParamInterface<BankName>
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(OpenParent(1100, 800));
    ASSERT_NO_FATAL_FAILURE(LoadModuleWithOwnHome());
    mBanks = mHome->Path() / "banks";
    mPrograms = mHome->Path() / "bin";
    fs::create_directories(mBanks);
    fs::create_directories(mPrograms);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    mPathChanged = true;
    setenv("PATH", (mPrograms.string() + ":" + mOldPath).c_str(), 1);
    ASSERT_NO_FATAL_FAILURE(CreateOwnInstance());
    mGui = mInstance->Extensions().gui;
    ASSERT_NE(mGui, nullptr);
    mEditor = OpenEditor(mGui);
    ASSERT_NE(mEditor, 0u);
  }

  void TearDown() override
  {
    if (mInstance && mGui) mGui->destroy(mInstance->Plugin());
    KorvaWindowFixture::TearDown();
    if (mPathChanged) setenv("PATH", mOldPath.c_str(), 1);
  }

  // The stand-in chooser writes these bytes as its answer.
  void ChooserAnswers(const std::string& answer)
  {
    const fs::path answerFile = mPrograms / "answer";
    std::ofstream(answerFile, std::ios::binary) << answer;
    const fs::path program = mPrograms / "zenity";
    std::ofstream(program) << "#!/bin/sh\ncat '" << answerFile.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
  }

  std::set<std::string> PresetFolders() const
  {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(mHome->Presets()))
      if (entry.is_directory()) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path mBanks, mPrograms;
  std::string mOldPath;
  bool mPathChanged = false;
  const clap_plugin_gui* mGui = nullptr;
  Window mEditor = 0;
};

TEST_P(SysexImportWindow, TheBankFileNamesItsFolder)
{
  const BankName& c = GetParam();
  const sysex_test::Bytes bank = sysex_test::MakeBank(sysex_test::VariedVoices(32));
  const fs::path chosen = mBanks / c.fileName;
  sysex_test::WriteBytes(chosen, bank);
  // The file a name cut at its line break would name instead.
  sysex_test::WriteBytes(mBanks / "new", bank);
  ChooserAnswers(chosen.string() + "\n");

  Click(mEditor, kMainMenuX, kMainMenuY);
  Click(mEditor, kImportSysexX, kImportSysexY);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (PresetFolders().empty() && std::chrono::steady_clock::now() < deadline)
    Pump(1);
  Pump(2);

  EXPECT_EQ(PresetFolders(), std::set<std::string>{c.folder});
  size_t presets = 0;
  if (fs::is_directory(mHome->Presets() / c.folder))
    for (const auto& entry : fs::directory_iterator(mHome->Presets() / c.folder))
      presets += entry.path().extension() == ".preset";
  EXPECT_EQ(presets, 32u);
  EXPECT_TRUE(mHost->Violations().empty());
}

INSTANTIATE_TEST_SUITE_P(Names, SysexImportWindow,
                         ::testing::Values(BankName{"Backslash", "back\\slash.syx", "back_slash"},
                                           BankName{"LineBreak", "new\nline.syx", "new_line"},
                                           BankName{"Plain", "Brass.syx", "Brass"}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
