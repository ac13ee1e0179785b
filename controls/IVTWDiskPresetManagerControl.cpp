/*
 * Offers disk presets through a popup menu between two step buttons and reports the choice to a
 * callback. RefreshFromBrowser builds the menu tree and flattens it into mItems, so the arrows
 * walk the presets in menu order, across folders. Two kinds of number must be kept apart:
 * mCurrentIndex is a position in mItems, while an item's tag is the preset index handed to the
 * callback. The menu shows the browser as it was at the last refresh, so a changed browser needs
 * another one.
 */
#include "controls/IVTWDiskPresetManagerControl.h"

#include "controls/EllipsizedText.h"
#include "controls/ITextActionControl.h"
#include "storage/PresetMenuModel.h"
#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

namespace
{
// Recurses once per folder level. Folder items get the tag -1, and preset items carry the tag that
// later identifies the preset.
void AddEntries(const std::vector<storage::PresetMenuEntry>& entries, IPopupMenu& menu)
{
  for (const storage::PresetMenuEntry& entry : entries)
  {
    if (entry.mIsSubmenu)
    {
      auto* submenu = new IPopupMenu();
      AddEntries(entry.mSubmenu, *submenu);
      menu.AddItem(entry.mText.c_str(), submenu, -1);
    }
    else
    {
      menu.AddItem(entry.mText.c_str(), entry.mTag);
    }
  }
}
// The name button keeps the whole name (the plug-in's) and shows what fits between the arrows, so
// that no redraw of it alone can leave a longer name's pixels behind.
class PresetNameButton final : public ITextActionControl
{
public:
  using ITextActionControl::ITextActionControl;

  void Draw(IGraphics& g) override
  {
    if (mBGColor.A > 0) g.FillRect(mBGColor, GetRECT());
    const std::string shown = EllipsizedText(g, mText, mStr, GetRECT().W());
    if (!shown.empty()) g.DrawText(mText, shown.c_str(), GetRECT());
  }
};
} // namespace

IVTWDiskPresetManagerControl::IVTWDiskPresetManagerControl(const IRECT& bounds, const IText& buttonTextStyle,
                                                           const IText& nameTextStyle,
                                                           PresetChosenFunction presetChosen,
                                                           bool keepEmptyFolders, float buttonWidth,
                                                           const char* previousGlyph, const char* nextGlyph,
                                                           const IColor& backgroundColor)
    : IControl(bounds), mPresetChosenFunc(std::move(presetChosen)), mButtonWidth(buttonWidth),
      mPreviousGlyph(previousGlyph ? previousGlyph : ""), mNextGlyph(nextGlyph ? nextGlyph : ""),
      mButtonTextStyle(buttonTextStyle), mNameTextStyle(nameTextStyle), mBackgroundColor(backgroundColor),
      mKeepEmptyFolders(keepEmptyFolders)
{
  // The three buttons take the clicks.
  SetIgnoreMouse(true);
}

IVTWDiskPresetManagerControl::~IVTWDiskPresetManagerControl() = default;

// The buttons are made here because they are attached to the context that GetUI returns. Their
// actions capture this, so they must not run once this control is gone.
void IVTWDiskPresetManagerControl::OnAttached()
{
  IGraphics* g = GetUI();
  const IRECT& b = GetRECT();
  const float w = mButtonWidth;
  g->AttachControl(new ITextActionControl(IRECT(b.L, b.T, b.L + w, b.B), mPreviousGlyph.c_str(),
                                          [this](IControl*) { SelectPrevious(); }, mButtonTextStyle,
                                          COLOR_TRANSPARENT),
                   kPreviousTag);
  mNameButton = new PresetNameButton(
      IRECT(b.L + w, b.T, b.R - w, b.B), "Init", [this](IControl*) { OpenMenu(); }, mNameTextStyle,
      COLOR_TRANSPARENT);
  if (!g->AttachControl(mNameButton, kNameTag)) mNameButton = nullptr; // refused: the context frees it
  g->AttachControl(new ITextActionControl(IRECT(b.R - w, b.T, b.R, b.B), mNextGlyph.c_str(),
                                          [this](IControl*) { SelectNext(); }, mButtonTextStyle, COLOR_TRANSPARENT),
                   kNextTag);
}

void IVTWDiskPresetManagerControl::Draw(IGraphics& g)
{
  g.FillRect(mBackgroundColor, GetRECT());
}

// Looks the buttons up by tag, so one that was not attached is skipped. Without a context only
// this control's own state changes.
void IVTWDiskPresetManagerControl::SetDisabled(bool disable)
{
  if (IGraphics* g = GetUI())
    for (int tag : {kPreviousTag, kNameTag, kNextTag})
      if (IControl* button = g->GetControlWithTag(tag)) button->SetDisabled(disable);
  IControl::SetDisabled(disable);
}

void IVTWDiskPresetManagerControl::RefreshFromBrowser(const storage::PresetBrowser& browser)
{
  mLastIndex = browser.ItemCount() - 1;
  // mItems points at items inside mMenu, so it is emptied before the menu is cleared and filled
  // again only after the new menu is complete.
  mItems.clear();
  mMenu.Clear(true);
  mCurrentIndex = 0;
  BuildMenu(browser.Root(), mMenu);
  CollectSortedItems(mMenu);
}

void IVTWDiskPresetManagerControl::BuildMenu(const storage::PresetBrowser::FolderNode& node, IPopupMenu& menu) const
{
  AddEntries(storage::BuildPresetMenu(node, mKeepEmptyFolders), menu);
}

// Depth first: a menu with a folder holding A and B, followed by C, gives the positions 0, 1 and 2
// for A, B and C. Folders take no position themselves.
void IVTWDiskPresetManagerControl::CollectSortedItems(const IPopupMenu& menu)
{
  for (int i = 0; i < menu.NItems(); ++i)
  {
    IPopupMenu::Item* item = menu.GetItem(i);
    if (item->GetSubmenu())
      CollectSortedItems(*item->GetSubmenu());
    else
      mItems.push_back(item);
  }
}

void IVTWDiskPresetManagerControl::OpenMenu()
{
  if (IGraphics* g = GetUI())
    g->CreatePopupMenu(*this, mMenu, mNameButton ? mNameButton->GetRECT() : GetRECT(), 0);
}

void IVTWDiskPresetManagerControl::OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int)
{
  if (!pSelectedMenu) return; // dismissed
  const int chosen = pSelectedMenu->GetChosenItemIdx();
  if (chosen < 0 || chosen >= pSelectedMenu->NItems()) return;
  // The chosen item may sit in a submenu, where its row says nothing about its position in mItems.
  // It is therefore found by its address.
  const IPopupMenu::Item* item = pSelectedMenu->GetChosenItem();
  if (!item) return;
  for (size_t i = 0; i < mItems.size(); ++i)
  {
    if (mItems[i] != item) continue;
    // Stored before the callback runs, because a refresh from there resets the position and
    // rebuilds mItems. For the same reason the loop is left right after the call.
    mCurrentIndex = static_cast<int>(i);
    if (mPresetChosenFunc) mPresetChosenFunc(item->GetTag());
    return;
  }
  mCurrentIndex = -1;
}

// Translates a preset index into a menu position, or -1 when no item carries that tag.
int IVTWDiskPresetManagerControl::PositionOfPreset(int presetIndex) const
{
  for (size_t i = 0; i < mItems.size(); ++i)
    if (mItems[i]->GetTag() == presetIndex) return static_cast<int>(i);
  return -1;
}

// The range check also covers an empty list, so callers may arrive with a position that has no
// item.
void IVTWDiskPresetManagerControl::ChooseCurrent()
{
  if (mCurrentIndex < 0 || mCurrentIndex >= static_cast<int>(mItems.size())) return;
  // A copy: the function may refresh this control.
  PresetChosenFunction chosen = mPresetChosenFunc;
  if (chosen) chosen(mItems[static_cast<size_t>(mCurrentIndex)]->GetTag());
}

void IVTWDiskPresetManagerControl::SelectPrevious()
{
  int c = mCurrentIndex;
  // When this function is set, its answer replaces the stored position, so stepping starts from
  // the preset it reports. A preset that is not in the menu gives -1.
  if (mCurrentIndexFunc)
  {
    const int current = mCurrentIndexFunc();
    mCurrentIndex = -1;
    c = PositionOfPreset(current);
  }
  // With a last index of 4, position 3 steps to 2, while 0 and the unknown position -1 both go to
  // 4. Without presets the last index is -1 and nothing is chosen.
  if (c > 0)
    mCurrentIndex = c - 1;
  else
  {
    mCurrentIndex = mLastIndex;
    if (mCurrentIndex < 0) return;
  }
  ChooseCurrent();
}

void IVTWDiskPresetManagerControl::SelectNext()
{
  int d = mCurrentIndex;
  if (mCurrentIndexFunc)
  {
    const int current = mCurrentIndexFunc();
    mCurrentIndex = -1;
    d = PositionOfPreset(current);
  }
  // With a last index of 4, position 4 wraps to 0, and the unknown position -1 also leads to 0.
  // Without presets the result is 0 too, which ChooseCurrent turns away.
  mCurrentIndex = d < mLastIndex ? d + 1 : 0;
  ChooseCurrent();
}

} // namespace iplug::igraphics
