#pragma once
#include <functional>
#include <string>
#include <vector>

#include "storage/PresetBrowser.h"
#include "toolkit/IControl.h"
#include "toolkit/IPopupMenu.h"

namespace iplug::igraphics
{

class ITextActionControl;

// The preset bar: a previous button, a wide button that shows the current preset's name and opens
// the menu of presets (a submenu per folder), and a next button. Previous and next step through the
// presets in browse order and wrap around. It loads nothing itself: the chosen preset's index goes
// to the preset-chosen function, and it learns the current preset from the current-index function.
// The three buttons are attached beside it (tags 1001 to 1003) when it is attached.
class IVTWDiskPresetManagerControl : public IControl
{
public:
  static constexpr int kPreviousTag = 1001;
  static constexpr int kNameTag = 1002;
  static constexpr int kNextTag = 1003;

  using PresetChosenFunction = std::function<void(int presetIndex)>;
  using CurrentIndexFunction = std::function<int()>;

  IVTWDiskPresetManagerControl(const IRECT& bounds, const IText& buttonTextStyle, const IText& nameTextStyle,
                               PresetChosenFunction presetChosen, bool keepEmptyFolders, float buttonWidth,
                               const char* previousGlyph, const char* nextGlyph, const IColor& backgroundColor);
  ~IVTWDiskPresetManagerControl() override;

  void OnAttached() override;
  void OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx) override;
  void Draw(IGraphics& g) override;
  void SetDisabled(bool disable) override;

  // The menu and the item list from the browser's folders; the current position becomes 0.
  void RefreshFromBrowser(const storage::PresetBrowser& browser);
  // Fills the menu from a folder: a submenu per child folder (tag -1), an item per preset (its index).
  void BuildMenu(const storage::PresetBrowser::FolderNode& node, IPopupMenu& menu) const;
  // Appends the menu's leaf items, in menu order, to the item list.
  void CollectSortedItems(const IPopupMenu& menu);

  void SelectPrevious();
  void SelectNext();
  void OpenMenu();

  void SetCurrentIndexFunction(CurrentIndexFunction func) { mCurrentIndexFunc = std::move(func); }
  void SetCurrentIndex(int position) { mCurrentIndex = position; }
  int GetCurrentIndex() const { return mCurrentIndex; }
  int GetLastIndex() const { return mLastIndex; }
  IPopupMenu& GetMenu() { return mMenu; }
  const std::vector<IPopupMenu::Item*>& GetItems() const { return mItems; }

  // The button that shows the preset's name; null until attached.
  ITextActionControl* mNameButton = nullptr;

private:
  // The position of the first item with this preset index, or -1.
  int PositionOfPreset(int presetIndex) const;
  void ChooseCurrent();

  int mCurrentIndex = 0;
  int mLastIndex = -1;
  IPopupMenu mMenu;
  std::vector<IPopupMenu::Item*> mItems; // the menu's leaf items; the menu owns them
  PresetChosenFunction mPresetChosenFunc;
  CurrentIndexFunction mCurrentIndexFunc;
  float mButtonWidth;
  std::string mPreviousGlyph;
  std::string mNextGlyph;
  IText mButtonTextStyle;
  IText mNameTextStyle;
  IColor mBackgroundColor;
  bool mKeepEmptyFolders;
};

} // namespace iplug::igraphics
