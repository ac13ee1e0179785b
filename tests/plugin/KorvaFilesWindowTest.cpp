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
#include "tests/plugin/KorvaEditorWindowFixture.h"

namespace
{

namespace fs = std::filesystem;
using iplug::igraphics::IRECT;

constexpr float kSaveButtonX = 671, kHeaderY = 15;
constexpr float kNextButtonX = 643;
constexpr float kNameButtonX = 500;
const IRECT kNameButtonRect(379, 3, 631, 27);

class KorvaFilesWindow : public window_test::KorvaEditorWindow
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
    ChooserAnswers(c.typed.string());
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

  // After a restart the editor still has both, the first one loaded.
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_EQ(mKorva->GetPresetBrowser().ItemCount(), 2);
  EXPECT_STREQ(ShownPresetName(), "Bass");
  Shoot("preset-saved-without-extension" + ScaleSuffix());
  ClickAt(kNextButtonX, kHeaderY);
  EXPECT_STREQ(ShownPresetName(), "Pad");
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
  // Both are listed as "x": the space sorts first.
  ASSERT_NO_FATAL_FAILURE(WriteEnvelope(folder / "x envelope", 5));
  ASSERT_NO_FATAL_FAILURE(WriteEnvelope(folder / "x.envelope", 7));
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  const IRECT anchor(20, 190, 20, 190); // operator A's "Envelope Presets" cog opens its menu there
  auto choose = [&](int item) { ChooseInMenu(30, 179, anchor, {0, item}); };
  const iplug::igraphics::IPopupMenu& menu = *mKorva->GetEnvelopeMenu(0);
  ASSERT_EQ(menu.NItems(), 4);
  EXPECT_STREQ(menu.GetItemText(2), "x");
  EXPECT_STREQ(menu.GetItemText(3), "x");

  choose(3);
  EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 7);
  choose(2);
  EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 5);
  choose(3);
  EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 7);
  EXPECT_TRUE(mKorva->GetLastEnvelopeError().empty()) << mKorva->GetLastEnvelopeError();

  // Renamed after the menu was built: the item's file is gone, which the message says; nothing changes.
  fs::rename(folder / "x envelope", folder / "y.envelope");
  choose(2);
  EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 7);
  EXPECT_NE(mKorva->GetLastEnvelopeError().find("x envelope"), std::string::npos)
      << mKorva->GetLastEnvelopeError();
  ASSERT_NE(mKorva->GetMessageBox(), nullptr);
  EXPECT_FALSE(mKorva->GetMessageBox()->IsHidden());
}

} // namespace
