/*
 * Checks a preset bar over a small folder tree on disk: its menu, name button, arrows and drawing.
 * Apart from the drawing test, each test scans a folder with a browser, then attaches a bar that
 * fills its menu from it. The callback given in Attach records chosen indexes in mChosen, and
 * steps, menu choices and arrow clicks are judged by that list. Indexes follow browse order,
 * folders first: c in Z is 0, A is 1, b is 2.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "controls/ITextActionControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;
namespace fs = std::filesystem;

namespace
{

class PresetManager : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The process id keeps test programs running side by side out of each other's folder. Tests in
    // one process share the path, so each deletes and rebuilds it, which also clears what a run
    // that ended before TearDown left.
    mFolder = fs::path(testing::TempDir()) / ("presets-" + std::to_string(::getpid()));
    fs::remove_all(mFolder);
    fs::create_directories(mFolder / "Z");
    fs::create_directories(mFolder / "Empty");
    // An ofstream creates no folders and a failed open would go unnoticed here, so the directories
    // must exist by now.
    for (const fs::path& p : {mFolder / "b.preset", mFolder / "A.preset", mFolder / "Z" / "c.preset"})
      std::ofstream(p) << "{}";
  }
  void TearDown() override { fs::remove_all(mFolder); }

  IVTWDiskPresetManagerControl* Attach(ControlsEditor& ed, const storage::PresetBrowser& browser)
  {
    // The callback captures the fixture, which must therefore outlive the bar. It does, as each
    // editor is local to a test body.
    auto* bar = new IVTWDiskPresetManagerControl(
        IRECT(355, 3, 655, 27), IText(15, COLOR_TEXT, FONT_ICONS), TEXT_PRESET_NAME,
        [this](int index) { mChosen.push_back(index); }, false, 24, "\xEF\x83\x99", "\xEF\x83\x9A",
        IColor(255, 15, 15, 15));
    ed.g().AttachControl(bar);
    bar->RefreshFromBrowser(browser);
    return bar;
  }

  fs::path mFolder;
  std::vector<int> mChosen;
};

TEST_F(PresetManager, MenuHoldsAFolderPerSubmenuAndStepsWrapInBrowseOrder)
{
  storage::PresetBrowser browser(mFolder, "preset", false);
  browser.Rebuild();
  ControlsEditor ed(1011, 100);
  IVTWDiskPresetManagerControl* bar = Attach(ed, browser);
  IPopupMenu& menu = bar->GetMenu();
  ASSERT_EQ(menu.NItems(), 3); // the empty folder has no submenu
  EXPECT_STREQ(menu.GetItemText(0), "Z");
  ASSERT_NE(menu.GetItem(0)->GetSubmenu(), nullptr);
  EXPECT_STREQ(menu.GetItem(0)->GetSubmenu()->GetItemText(0), "c");
  EXPECT_STREQ(menu.GetItemText(1), "A");
  EXPECT_STREQ(menu.GetItemText(2), "b");
  // Items count presets (c, A and b), while menu entries count what the root shows (Z, A and b).
  ASSERT_EQ(bar->GetItems().size(), 3u);
  EXPECT_EQ(bar->GetLastIndex(), 2);

  // Without a current-index function the bar steps from its own position.
  bar->SelectNext();
  bar->SelectNext();
  bar->SelectNext(); // past the last: the first
  bar->SelectPrevious(); // before the first: the last
  EXPECT_EQ(mChosen, (std::vector<int>{1, 2, 0, 2}));

  // With it, the plug-in's preset decides; an index no item has (-1) goes to the last or the first.
  int current = 0;
  // Choosing does not move current, so both steps taken at -1 start from -1: back gives 2, forward
  // gives 0.
  bar->SetCurrentIndexFunction([&] { return current; });
  mChosen.clear();
  bar->SelectPrevious();
  current = 2;
  bar->SelectNext();
  current = -1;
  bar->SelectPrevious();
  bar->SelectNext();
  EXPECT_EQ(mChosen, (std::vector<int>{2, 0, 2, 0}));
}

TEST_F(PresetManager, NameButtonOpensTheMenuAndADismissedMenuChangesNothing)
{
  storage::PresetBrowser browser(mFolder, "preset", false);
  browser.Rebuild();
  ControlsEditor ed(1011, 300);
  IVTWDiskPresetManagerControl* bar = Attach(ed, browser);
  ASSERT_NE(bar->mNameButton, nullptr);
  EXPECT_STREQ(bar->mNameButton->GetStr(), "Init");
  EXPECT_EQ(ed.g().GetControlWithTag(IVTWDiskPresetManagerControl::kNameTag), bar->mNameButton);
  ed.g().OnMouseDown(500, 15, IMouseMod(true));
  ed.g().OnMouseUp(500, 15, IMouseMod(true));
  ASSERT_TRUE(ed.g().IsPopupMenuOpen());
  ed.g().OnKeyDown(500, 15, IKeyPress{"", IKeyPress::kEscape});
  EXPECT_FALSE(ed.g().IsPopupMenuOpen());
  EXPECT_TRUE(mChosen.empty());
  EXPECT_EQ(bar->GetCurrentIndex(), 0);

  // A choice through the selection hook: the item of the submenu that holds it.
  IPopupMenu* z = bar->GetMenu().GetItem(0)->GetSubmenu();
  // The hook goes by the menu's chosen entry, not by its second argument, so the entry must be set
  // first.
  z->SetChosenItemIdx(0);
  bar->OnPopupMenuSelection(z, 0);
  EXPECT_EQ(mChosen, (std::vector<int>{0}));
  // Root entry 2 is b. Its browse index is also 2 only because Z holds exactly one preset.
  bar->GetMenu().SetChosenItemIdx(2);
  bar->OnPopupMenuSelection(&bar->GetMenu(), 0);
  EXPECT_EQ(bar->GetCurrentIndex(), 2);
  EXPECT_EQ(mChosen, (std::vector<int>{0, 2}));
  // There is no entry 7, so the callback must not run and the count stays at two.
  bar->GetMenu().SetChosenItemIdx(7);
  bar->OnPopupMenuSelection(&bar->GetMenu(), 0);
  EXPECT_EQ(mChosen.size(), 2u);

  // Arrows by click; disabling the bar disables its buttons.
  ed.g().OnMouseDown(360, 15, IMouseMod(true));
  // x = 360 is 5 pixels inside the bar's left end, on the back arrow: from index 2 it steps to 1.
  ed.g().OnMouseUp(360, 15, IMouseMod(true));
  EXPECT_EQ(mChosen.back(), 1);
  bar->SetDisabled(true);
  for (int tag : {1001, 1002, 1003})
    EXPECT_TRUE(ed.g().GetControlWithTag(tag)->IsDisabled()) << tag;
  ed.g().OnMouseDown(650, 15, IMouseMod(true));
  EXPECT_EQ(mChosen.size(), 3u);
}

TEST_F(PresetManager, EmptyFolderGivesAnEmptyMenuAndStepsNothing)
{
  storage::PresetBrowser browser(mFolder / "Empty", "preset", false);
  browser.Rebuild();
  ControlsEditor ed(1011, 100);
  IVTWDiskPresetManagerControl* bar = Attach(ed, browser);
  EXPECT_EQ(bar->GetMenu().NItems(), 0);
  // With no items there is no index to wrap to, so neither step may reach the callback.
  bar->SelectNext();
  bar->SelectPrevious();
  bar->OpenMenu();
  EXPECT_FALSE(ed.g().IsPopupMenuOpen());
  EXPECT_TRUE(mChosen.empty());
}

TEST_F(PresetManager, DrawsTheBarAtBothScales)
{
  storage::PresetBrowser browser(mFolder, "preset", false);
  browser.Rebuild();
  for (float scale : {1.f, 2.f})
  {
    ControlsEditor ed(320, 30, scale);
    ed.g().AttachPanelBackground(IColor(255, 35, 35, 35));
    auto* bar = new IVTWDiskPresetManagerControl(IRECT(10, 3, 310, 27), IText(15, COLOR_TEXT, FONT_ICONS),
                                                 TEXT_PRESET_NAME, nullptr, false, 24, "\xEF\x83\x99",
                                                 "\xEF\x83\x9A", IColor(255, 15, 15, 15));
    ed.g().AttachControl(bar);
    bar->mNameButton->SetStr("Electric Piano");
    ed.window->RenderAll();
    const int s = static_cast<int>(scale);
    // GetPixel takes device pixels: the editor point (200, 25) is (400, 50) at scale 2.
    EXPECT_EQ(ed.window->GetPixel(200 * s, 25 * s), IColor(255, 15, 15, 15));
    ed.window->WritePNG(PicturePath("preset-bar-x" + std::to_string(s) + ".png"));
  }
}

} // namespace
