// Preset and envelope files as a musician handles them in the real window: the save button with the
// desktop's chooser answering a name typed without its extension, the preset bar's menu and arrows
// after it and after a restart, and the envelope menu loading the file each item lists.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "controls/IMessageboxControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"
#include "storage/EnvelopeFile.h"
#include "toolkit/ITextControl.h"

// Last: it brings in Xlib.
#include "tests/plugin/KorvaChooserWindowFixture.h"

namespace
{

namespace fs = std::filesystem;
using iplug::igraphics::IRECT;

constexpr float kSaveButtonX = 671, kHeaderY = 15;
constexpr float kNextButtonX = 643;
constexpr float kNameButtonX = 500;
const IRECT kNameButtonRect(379, 3, 631, 27);

class KorvaFilesWindow : public plugin_window_test::KorvaChooserWindow
{
protected:
  const char* ShownPresetName()
  {
    auto* name = dynamic_cast<iplug::igraphics::ITextControl*>(
        mKorva->GetUI()->GetControlWithTag(iplug::igraphics::IVTWDiskPresetManagerControl::kNameTag));
    return name ? name->GetStr() : "";
  }
};

TEST_F(KorvaFilesWindow, PresetSavedUnderANameTypedWithoutExtensionIsListedReachedAndKept)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  const fs::path presets = mDataFolder / "Presets";
  fs::create_directories(presets / "Leads");

  struct Case
  {
    fs::path typed, file;
    const char* name;
    const char* folder;
  };
  const Case cases[] = {{presets / "Leads" / "Bass", presets / "Leads" / "Bass.preset", "Bass", "Leads"},
                        {presets / "Pad", presets / "Pad.preset", "Pad", "Presets"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.typed.string());
    ChooserAnswers({c.typed.string()});
    ClickAt(kSaveButtonX, kHeaderY);
    WaitForChooser();
    EXPECT_NE(ChooserArguments().find("--save"), std::string::npos) << ChooserArguments();
    EXPECT_TRUE(fs::is_regular_file(c.file));
    EXPECT_FALSE(fs::exists(c.typed));
    EXPECT_EQ(mKorva->GetPresetName(), c.name);
    EXPECT_EQ(mKorva->GetPresetFolderName(), c.folder);
    EXPECT_STREQ(ShownPresetName(), c.name);
    // Selected: the plug-in's preset is the saved file.
    const storage::PresetBrowser::Item* item = mKorva->GetPresetBrowser().GetItem(mKorva->GetPresetIndex());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->mPath, c.file.string());
  }

  // The arrows step through both (subfolder first, then wrapping round).
  ClickAt(kNextButtonX, kHeaderY);
  EXPECT_STREQ(ShownPresetName(), "Bass");
  ClickAt(kNextButtonX, kHeaderY);
  EXPECT_STREQ(ShownPresetName(), "Pad");
  // The menu lists them: "Leads", then its "Bass".
  ChooseInMenu(kNameButtonX, kHeaderY, kNameButtonRect, {0, 0});
  EXPECT_STREQ(ShownPresetName(), "Bass");
  EXPECT_EQ(mKorva->GetPresetFolderName(), "Leads");

  // "Pad" typed again while "Bass" is loaded: the chooser did not ask about "Pad.preset", so it is
  // asked again by that name, and only a save there (the desktop asks before) replaces the file.
  auto read = [](const fs::path& p)
  {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  };
  const std::string pad = read(presets / "Pad.preset");
  mKorva->GetParam(kParamFeedback)->Set(42);
  ChooserAnswers({(presets / "Pad").string(), ""});
  ClickAt(kSaveButtonX, kHeaderY);
  WaitForChooser();
  EXPECT_NE(ChooserArguments().find("--filename=" + (presets / "Pad.preset").string()), std::string::npos)
      << ChooserArguments();
  EXPECT_EQ(read(presets / "Pad.preset"), pad);
  EXPECT_STREQ(ShownPresetName(), "Bass");
  ChooserAnswers({(presets / "Pad").string(), (presets / "Pad.preset").string()});
  ClickAt(kSaveButtonX, kHeaderY);
  WaitForChooser();
  EXPECT_NE(read(presets / "Pad.preset"), pad);
  EXPECT_STREQ(ShownPresetName(), "Pad");
  // The loaded preset's own file: one question.
  ChooserAnswers({(presets / "Pad").string()});
  mKorva->GetParam(kParamFeedback)->Set(7);
  const std::string padAgain = read(presets / "Pad.preset");
  ClickAt(kSaveButtonX, kHeaderY);
  WaitForChooser();
  EXPECT_NE(read(presets / "Pad.preset"), padAgain);
  EXPECT_EQ(ChooserArguments().find("--save"), ChooserArguments().rfind("--save")) << ChooserArguments();

  // After a restart the editor still has both, the first one loaded.
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_EQ(mKorva->GetPresetBrowser().ItemCount(), 2);
  EXPECT_STREQ(ShownPresetName(), "Bass");
  Shoot("preset-saved-without-extension" + ScaleSuffix());
  ClickAt(kNextButtonX, kHeaderY);
  EXPECT_STREQ(ShownPresetName(), "Pad");
  ASSERT_NO_FATAL_FAILURE(Restart(2.0));
  ChooseInMenu(kNameButtonX, kHeaderY, kNameButtonRect, {0, 0}, "preset-menu-after-restart" + ScaleSuffix());
  EXPECT_STREQ(ShownPresetName(), "Bass");
}

// An envelope file of this many stages (the stages tell the files apart).
void WriteEnvelope(const fs::path& path, int stages)
{
  storage::EnvelopeFileData data;
  data.mName = path.stem().string();
  for (int i = 0; i < stages; ++i)
    data.mEnvelope.mStages.push_back({i == 0 ? 0.f : 0.5f, i + 1 == stages ? 0.f : 0.5f, 100.f});
  data.mEnvelope.mSustain = false;
  data.mEnvelope.mSustainIndex = 0;
  ASSERT_TRUE(storage::WriteEnvelopeFile(path, data));
}

TEST_F(KorvaFilesWindow, EachEnvelopeMenuItemLoadsItsOwnFile)
{
  const fs::path folder = mDataFolder / "Envelopes";
  auto writeFiles = [&]
  {
    // Both are listed as "x": the space sorts first.
    fs::remove(folder / "y.envelope");
    WriteEnvelope(folder / "x envelope", 5);
    WriteEnvelope(folder / "x.envelope", 7);
  };
  ASSERT_NO_FATAL_FAILURE(writeFiles());
  AtBothScales(
      [&]
      {
        const IRECT anchor(20, 190, 20, 190); // operator A's "Envelope Presets" cog opens its menu there
        auto choose = [&](int item, const std::string& picture = "") {
          ChooseInMenu(30, 179, anchor, {0, item}, picture);
        };
        const iplug::igraphics::IPopupMenu& menu = *mKorva->GetEnvelopeMenu(0);
        ASSERT_EQ(menu.NItems(), 4);
        EXPECT_STREQ(menu.GetItemText(2), "x");
        EXPECT_STREQ(menu.GetItemText(3), "x");

        choose(3, "envelope-menu-two-x" + ScaleSuffix());
        EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 7);
        choose(2);
        EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 5);
        choose(3);
        EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 7);
        EXPECT_TRUE(mKorva->GetLastEnvelopeError().empty()) << mKorva->GetLastEnvelopeError();

        // Renamed after the menu was built: the item's file is gone, which the message says; nothing
        // changes.
        fs::rename(folder / "x envelope", folder / "y.envelope");
        choose(2);
        EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 7);
        EXPECT_NE(mKorva->GetLastEnvelopeError().find("x envelope"), std::string::npos)
            << mKorva->GetLastEnvelopeError();
        ASSERT_NE(mKorva->GetMessageBox(), nullptr);
        EXPECT_FALSE(mKorva->GetMessageBox()->IsHidden());
        Shoot("envelope-renamed-file-message" + ScaleSuffix());
        ASSERT_NO_FATAL_FAILURE(writeFiles());
      });
}

} // namespace

namespace
{

TEST_F(KorvaFilesWindow, EnvelopeSavedUnderAnExistingNameIsReplacedOnlyWhenConfirmedByItsFullName)
{
  const fs::path folder = mDataFolder / "Envelopes";
  ASSERT_NO_FATAL_FAILURE(WriteEnvelope(folder / "Pluck.envelope", 5));
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  const IRECT anchor(20, 190, 20, 190);
  // "Save current Envelope..." of operator A, the name typed without its extension.
  ChooserAnswers({(folder / "Pluck").string(), ""});
  ChooseInMenu(30, 179, anchor, {0, 0});
  WaitForChooser();
  EXPECT_NE(ChooserArguments().find("--filename=" + (folder / "Pluck.envelope").string()), std::string::npos)
      << ChooserArguments();
  EXPECT_EQ(storage::ReadEnvelopeFile(folder / "Pluck.envelope")->mEnvelope.mStages.size(), 5u);

  ChooserAnswers({(folder / "Pluck").string(), (folder / "Pluck.envelope").string()});
  ChooseInMenu(30, 179, anchor, {0, 0});
  WaitForChooser();
  EXPECT_EQ(storage::ReadEnvelopeFile(folder / "Pluck.envelope")->mEnvelope.mStages.size(),
            static_cast<size_t>(mKorva->GetEditedEnvelope(0).StageCount()));
  // A new name: written with its extension at the first answer, and listed.
  ChooserAnswers({(folder / "Swell").string()});
  ChooseInMenu(30, 179, anchor, {0, 0});
  WaitForChooser();
  EXPECT_TRUE(fs::is_regular_file(folder / "Swell.envelope"));
  EXPECT_STREQ(mKorva->GetEnvelopeMenu(0)->GetItemText(3), "Swell");
}

} // namespace
