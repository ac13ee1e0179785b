#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "controls/TabPage.h"
#include "toolkit/ISVG.h"

namespace iplug::igraphics
{

// A row of picture tabs, each owning a page of controls: choosing a tab shows its page and hides the
// others. Built with the band that holds the tabs as its bounds (it gets only clicks inside it);
// tabs are added with AddTab, then the layout selects tab 0. No parameter.
class ITabStripControl2 : public IControl
{
public:
  // Called with the new tab's index after a click changed the tab; may be empty.
  using TabChangeFunction = std::function<void(int tabIdx)>;

  explicit ITabStripControl2(const IRECT& bounds);
  ~ITabStripControl2() override;

  // Takes ownership of the page.
  void AddTab(TabPage* page, const ISVG& onPicture, const ISVG& offPicture, const IRECT& tabRect);
  // Shows the tab (the last one for an index beyond it) without calling the tab-change function.
  void SelectTab(int index);
  void SetTabChangeFunction(TabChangeFunction func) { mTabChangeFunc = std::move(func); }

  // -1 until a tab is selected.
  int GetCurrentTab() const { return mCurrent; }
  int GetLastIndex() const { return mLastIndex; }
  TabPage* GetPage(int index) const;
  const IRECT& GetTabRect(int index) const { return mTabRects.at(static_cast<size_t>(index)); }

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;
  void Hide(bool hide) override;

private:
  // Every page but the current one hidden, the current one shown.
  void ShowCurrentPage();

  std::vector<std::unique_ptr<TabPage>> mPages;
  std::vector<ISVG> mOnPictures;
  std::vector<ISVG> mOffPictures;
  std::vector<IRECT> mTabRects;
  int mCurrent = -1;
  int mLastIndex = -1;
  TabChangeFunction mTabChangeFunc;
};

} // namespace iplug::igraphics
