/*
 * Draws a row of tab pictures and keeps one page visible. The pages, pictures and rectangles are
 * parallel vectors that AddTab grows together, with mLastIndex as the last valid index in each.
 * SelectTab and a click both set mCurrent and then let ShowCurrentPage apply it. Tabs must be
 * added before SelectTab, which does nothing on an empty strip.
 */
#include "controls/ITabStripControl2.h"

#include <algorithm>

#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

ITabStripControl2::ITabStripControl2(const IRECT& bounds) : IControl(bounds)
{
  // Two quick clicks on two tabs are two choices.
  SetMouseDblAsSingleClick(true);
}

// The pages go with the strip; their controls belong to the context.
ITabStripControl2::~ITabStripControl2() = default;

void ITabStripControl2::AddTab(TabPage* page, const ISVG& onPicture, const ISVG& offPicture,
                               const IRECT& tabRect)
{
  // A null page becomes an empty one, so the loops over the pages need no null check.
  mPages.emplace_back(page ? page : new TabPage());
  mOnPictures.push_back(onPicture);
  mOffPictures.push_back(offPicture);
  mTabRects.push_back(tabRect);
  ++mLastIndex;
}

TabPage* ITabStripControl2::GetPage(int index) const
{
  return index >= 0 && index <= mLastIndex ? mPages[static_cast<size_t>(index)].get() : nullptr;
}

void ITabStripControl2::ShowCurrentPage()
{
  for (int j = 0; j <= mLastIndex; ++j)
    mPages[static_cast<size_t>(j)]->SetHidden(j != mCurrent);
}

void ITabStripControl2::SelectTab(int index)
{
  if (mLastIndex < 0) return;
  // Any negative index becomes -1, which hides every page; with three tabs, 7 becomes 2.
  mCurrent = std::clamp(index, -1, mLastIndex);
  ShowCurrentPage();
  SetDirty(false);
}

void ITabStripControl2::OnMouseDown(float x, float y, const IMouseMod&)
{
  if (mLastIndex < 0 || mTabRects.empty()) return;
  int hit = -1;
  for (int i = 0; i <= mLastIndex; ++i)
  {
    // The current tab is skipped, so clicking it again does not report a change.
    if (i != mCurrent && mTabRects[static_cast<size_t>(i)].Contains(x, y))
    {
      hit = i;
      break;
    }
  }
  if (hit < 0) return;
  mCurrent = std::min(hit, mLastIndex);
  ShowCurrentPage();
  // A copy: the function may rebuild what holds it.
  TabChangeFunction func = mTabChangeFunc;
  if (func) func(mCurrent);
  SetDirty(true);
}

void ITabStripControl2::Draw(IGraphics& g)
{
  for (int i = 0; i <= mLastIndex; ++i)
  {
    const size_t k = static_cast<size_t>(i);
    g.DrawSVG(i == mCurrent ? mOnPictures[k] : mOffPictures[k], mTabRects[k]);
  }
}

void ITabStripControl2::Hide(bool hide)
{
  // Showing the strip again must not reveal the pages of unselected tabs.
  for (int j = 0; j <= mLastIndex; ++j)
    mPages[static_cast<size_t>(j)]->SetHidden(hide || j != mCurrent);
  IControl::Hide(hide);
}

} // namespace iplug::igraphics
