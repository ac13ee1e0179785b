// The main menu and its "UI Size" submenu as the layout builds them, every item's action, and the
// settings file they write, across instances.
#include "tests/plugin/KorvaLayoutFixture.h"

#include <fstream>
#include <sstream>
#include <thread>

#include "controls/IMessageboxControl.h"
#include "controls/IParamDisplayControl.h"
#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IFileChooser.h"
#include "toolkit/IPopupMenu.h"

using namespace iplug::igraphics;
using layout_test::KorvaLayout;

namespace
{

// Answers every dialog at once with its path, and remembers what it was asked.
class FixedChooser : public IFileChooser
{
public:
  FixedChooser(std::string path, std::string* asked) : mPath(std::move(path)), mAsked(asked) {}
  void Choose(EFileAction, const std::string& extension, const std::string& folder, const std::string& proposed,
              DoneFunction done) override
  {
    *mAsked = extension + "|" + folder + "|" + proposed;
    done(mPath);
  }

private:
  std::string mPath;
  std::string* mAsked;
};

class KorvaMainMenu : public KorvaLayout
{
protected:
  // The toolkit's way of choosing: the menu that holds the item, with that item chosen.
  void Choose(IPopupMenu& menu, int tag)
  {
    const int index = menu.GetIndexOfTag(tag);
    ASSERT_GE(index, 0) << tag;
    menu.SetChosenItemIdx(index);
    menu.ExecFunction();
  }
  void ChooseMain(int tag) { Choose(*mKorva->GetMainMenu(), tag); }
  void ChooseSize(int tag) { Choose(*mKorva->GetUISizeMenu(), tag); }
  int CheckedSize()
  {
    int checked = -1, count = 0;
    for (int i = 0; i < mKorva->GetUISizeMenu()->NItems(); ++i)
      if (mKorva->GetUISizeMenu()->IsItemChecked(i)) checked = i, ++count;
    return count == 1 ? checked : -count;
  }
  std::string Settings()
  {
    std::ifstream in(mDataFolder / "settings.ini");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void WriteSettings(const std::string& text) { std::ofstream(mDataFolder / "settings.ini") << text; }
};

TEST_F(KorvaMainMenu, ItemsAndSubmenuAsTheHeaderShowsThem)
{
  Create();
  Open();
  const IPopupMenu& main = *mKorva->GetMainMenu();
  const std::vector<std::pair<std::string, int>> expected = {
      {"Init Preset", 0}, {"Import Sysex...", 2}, {"", -1}, {"Save Preset...", 4}, {"", -1},
      {"UI Size", -1},    {"", -1},               {"Toggle Keyboard", 8}, {"", -1}, {"User Manual", 9}};
  ASSERT_EQ(main.NItems(), static_cast<int>(expected.size()));
  for (int i = 0; i < main.NItems(); ++i)
  {
    EXPECT_EQ(main.GetItemText(i), expected[i].first) << i;
    EXPECT_EQ(main.GetItem(i)->GetTag(), expected[i].second) << i;
    EXPECT_EQ(main.GetItem(i)->GetIsSeparator(), expected[i].first.empty()) << i;
  }
  EXPECT_EQ(main.GetItem(5)->GetSubmenu(), mKorva->GetUISizeMenu());
  const IPopupMenu& sizes = *mKorva->GetUISizeMenu();
  const char* texts[] = {"80%", "90%", "100%", "110%", "125%", "150%", "175%", "200%"};
  ASSERT_EQ(sizes.NItems(), 8);
  for (int i = 0; i < 8; ++i)
  {
    EXPECT_STREQ(sizes.GetItemText(i), texts[i]);
    EXPECT_EQ(sizes.GetItem(i)->GetTag(), 10 + i);
  }
  EXPECT_EQ(CheckedSize(), 2);
}

TEST_F(KorvaMainMenu, ScaleFromTheSettingsOpensTheEditorAndChecksItsItem)
{
  struct Case
  {
    const char* scale;
    float opened;
    int checked;
  };
  for (const Case& c : {Case{"1.250000", 1.25f, 4}, Case{"1.3", 1.3f, 2}, Case{"0.8", 0.8f, 0}, Case{"2", 2.f, 7}})
  {
    WriteSettings(std::string("[settings]\nscale=") + c.scale + "\nshowkeyboard=0\n");
    Create();
    IGraphics& g = Open();
    EXPECT_FLOAT_EQ(g.GetDrawScale(), c.opened) << c.scale;
    EXPECT_EQ(g.Height(), 631) << c.scale;
    EXPECT_EQ(Window().DeviceWidth(), static_cast<int>(1011 * c.opened + 0.5f)) << c.scale;
    EXPECT_EQ(CheckedSize(), c.checked) << c.scale;
    Destroy();
  }
}

TEST_F(KorvaMainMenu, SizeAndKeyboardItemsResizeAndPersistAcrossInstances)
{
  Create();
  IGraphics& g = Open();
  ChooseSize(kMainMenuUISize150);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.5f);
  EXPECT_EQ(g.Width(), 1011);
  EXPECT_EQ(g.Height(), 718);
  EXPECT_EQ(CheckedSize(), 5);
  EXPECT_NE(Settings().find("scale=1.500000"), std::string::npos) << Settings();

  ChooseMain(kMainMenuToggleKeyboard);
  EXPECT_EQ(g.Height(), 631);
  EXPECT_FLOAT_EQ(g.GetDrawScale(), 1.5f);
  EXPECT_EQ(Window().DeviceHeight(), 947); // 631 x 1.5, rounded
  EXPECT_NE(Settings().find("showkeyboard=0"), std::string::npos) << Settings();
  ChooseMain(kMainMenuToggleKeyboard);
  EXPECT_EQ(g.Height(), 718);
  EXPECT_NE(Settings().find("showkeyboard=1"), std::string::npos) << Settings();
  ChooseMain(kMainMenuToggleKeyboard);

  // The next instance opens as this one was left.
  Destroy();
  Create();
  EXPECT_FLOAT_EQ(mKorva->GetUIScale(), 1.5f);
  EXPECT_FALSE(mKorva->GetShowKeyboard());
  IGraphics& again = Open();
  EXPECT_FLOAT_EQ(again.GetDrawScale(), 1.5f);
  EXPECT_EQ(again.Height(), 631);
  EXPECT_EQ(CheckedSize(), 5);
}

TEST_F(KorvaMainMenu, PatchItemsInitSaveImportAndTheManual)
{
  Create();
  IGraphics& g = Open();
  std::string asked;

  // Save: the dialog proposes the preset's name in the presets folder; the file is listed after.
  const std::string path = (mDataFolder / "Presets" / "Bright Bell.preset").string();
  g.SetFileChooser(std::make_unique<FixedChooser>(path, &asked));
  mKorva->GetParam(kParamFeedback)->Set(0.5);
  ChooseMain(kMainMenuSavePreset);
  EXPECT_EQ(asked, "preset|" + mKorva->GetPresetsFolder() + "|Preset");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(mKorva->GetPresetName(), "Bright Bell");
  EXPECT_EQ(mKorva->GetPresetIndex(), 0);
  EXPECT_EQ(mKorva->GetPresetBrowser().ItemCount(), 1);

  // Init: defaults and the names "Init".
  ChooseMain(kMainMenuInitPreset);
  EXPECT_EQ(mKorva->GetParam(kParamFeedback)->Value(), mKorva->GetParam(kParamFeedback)->GetDefault());
  EXPECT_EQ(mKorva->GetPresetName(), "Init");

  // Import: the dialog asks for a bank; a file that is none is reported in the message box.
  g.SetFileChooser(std::make_unique<FixedChooser>(path, &asked));
  ChooseMain(kMainMenuImportSysex);
  EXPECT_EQ(asked.substr(0, 4), "syx|");
  ASSERT_NE(mKorva->GetMessageBox(), nullptr);
  EXPECT_FALSE(mKorva->GetMessageBox()->IsHidden());

  // The manual goes to the desktop's opener with its path as the one argument; the child is reaped.
  const std::filesystem::path record = std::filesystem::path(mDataHome) / "opened.txt";
  const std::filesystem::path opener = std::filesystem::path(mDataHome) / "opener.sh";
  std::ofstream(opener) << "#!/bin/sh\nprintf '%s' \"$1\" > '" << record.string() << "'\n";
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  mKorva->GetDesktopOpener().mProgram = opener.string();
  ChooseMain(kMainMenuUserManual);
  for (int i = 0; i < 200 && mKorva->GetDesktopOpener().NumRunning() > 0; ++i)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    mKorva->GetDesktopOpener().Reap();
  }
  EXPECT_EQ(mKorva->GetDesktopOpener().NumRunning(), 0);
  std::ifstream in(record);
  std::string opened;
  std::getline(in, opened);
  EXPECT_EQ(opened, (mDataFolder / "Korva Manual.pdf").string());
  // Every item writes the settings, an action that did nothing included.
  std::filesystem::remove(mDataFolder / "settings.ini");
  mKorva->GetDesktopOpener().mProgram = "/nonexistent/opener";
  ChooseMain(kMainMenuUserManual);
  EXPECT_TRUE(std::filesystem::exists(mDataFolder / "settings.ini"));
}

TEST_F(KorvaMainMenu, HoverShowsTheParameterAndTheLinkSwitchItsSetting)
{
  Create();
  IGraphics& g = Open();
  IParamDisplayControl* display = mKorva->GetParamDisplay();
  ASSERT_NE(display, nullptr);
  g.OnMouseOver(329, 15, {}); // the MPE switch
  EXPECT_EQ(display->mParamName, "MPE");
  EXPECT_EQ(display->mParamValue, "Off");
  g.OnMouseOver(27, 58, {}); // the link switch
  EXPECT_EQ(display->mParamName, "Operator Link");
  EXPECT_EQ(display->mParamValue, "Off");
  g.OnMouseDown(27, 58, {});
  g.OnMouseUp(27, 58, {});
  EXPECT_TRUE(mKorva->GetOperatorLink());
  g.OnMouseOver(28, 58, {});
  EXPECT_EQ(display->mParamValue, "On");
  // Reopened, the switch shows the setting; one click turns both off.
  mKorva->CloseWindow();
  IGraphics& again = Open();
  EXPECT_EQ(again.GetControlWithTag(kCtrlTagOperatorLink)->GetValue(), 1.0);
  again.OnMouseDown(27, 58, {});
  again.OnMouseUp(27, 58, {});
  EXPECT_FALSE(mKorva->GetOperatorLink());
  EXPECT_EQ(again.GetControlWithTag(kCtrlTagOperatorLink)->GetValue(), 0.0);
}

} // namespace
