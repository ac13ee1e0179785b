/*
 * Runs an open popup menu as a stack of panels, the root at the bottom and each open submenu above
 * its parent. Layout sizes and places a panel, and GetItemRect derives the item rectangles that
 * both HitTest and Draw use, so what is seen is what is hit. The mouse methods find the item
 * through HitTest, and OpenSubmenu cuts the stack back to that panel before pushing a new one.
 * Panels hold plain pointers to the menus, which must stay alive and keep their items while the
 * overlay is in use.
 */
#include "toolkit/PopupMenuOverlay.h"

#include <algorithm>
#include <cmath>

#include "toolkit/IGraphics.h"
#include "toolkit/IPopupMenu.h"

namespace iplug::igraphics
{

namespace
{
constexpr IColor kPanelColor(255, 40, 40, 40);
constexpr IColor kFrameColor(255, 15, 15, 15);
constexpr IColor kHoverColor(255, 70, 100, 120);
constexpr IColor kTextColor(255, 221, 221, 221);
constexpr IColor kDisabledColor(255, 120, 120, 120);
// Both columns are reserved in every panel, with or without check marks and arrows, so that texts
// line up.
constexpr float kCheckColumn = 18.f;
constexpr float kArrowColumn = 16.f;
} // namespace

PopupMenuOverlay::PopupMenuOverlay(IGraphics& g, IPopupMenu& root, const IRECT& anchor)
    : mGraphics(g), mText(14.f, kTextColor, nullptr, EAlign::Near, EVAlign::Middle)
{
  mPanels.push_back(Layout(root, anchor, false));
}

PopupMenuOverlay::Panel PopupMenuOverlay::Layout(IPopupMenu& menu, const IRECT& anchor, bool beside) const
{
  Panel p;
  p.menu = &menu;
  // The least text width, so that a menu with no items or very short ones still gets a usable
  // panel.
  float textWidth = 40.f;
  for (int i = 0; i < menu.NItems(); ++i)
  {
    IRECT measured;
    textWidth = std::max(textWidth, mGraphics.MeasureText(mText, menu.GetItemText(i), measured));
  }
  p.columnWidth = std::ceil(textWidth + kCheckColumn + kArrowColumn + 2.f * kPadding);

  const float winW = static_cast<float>(mGraphics.Width());
  const float winH = static_cast<float>(mGraphics.Height());
  // At least 1 even for an empty menu: rowsPerColumn is derived from it, and GetItemRect divides
  // by that.
  const int n = std::max(1, menu.NItems());
  // In a window 300 high, 14 rows fit. 30 items then need 3 columns, and dividing again spreads
  // them as 10, 10, 10 instead of 14, 14, 2. The minimum of 1 keeps a tiny window from causing a
  // division by zero.
  const int fit = std::max(1, static_cast<int>((winH - 2.f * kPadding) / kItemHeight));
  const int nCols = (n + fit - 1) / fit;
  p.rowsPerColumn = (n + nCols - 1) / nCols;
  const float w = p.columnWidth * static_cast<float>(nCols);
  const float h = kItemHeight * static_cast<float>(p.rowsPerColumn) + 2.f * kPadding;

  float x = beside ? anchor.R : anchor.L;
  // A submenu starts one padding higher, which puts its first item level with the item that opened
  // it.
  float y = beside ? anchor.T - kPadding : anchor.B;
  if (beside && x + w > winW) x = anchor.L - w; // the other side of the parent panel
  if (!beside && y + h > winH && anchor.T - h >= 0.f)
    y = anchor.T - h; // above the anchor when there is no room below
  // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow; a
  // panel larger than the window starts at 0.
  x = std::clamp(x, 0.f, std::max(0.f, winW - w));
  y = std::clamp(y, 0.f, std::max(0.f, winH - h));
  p.bounds = IRECT(x, y, x + w, y + h);
  return p;
}

IRECT PopupMenuOverlay::GetItemRect(int panel, int idx) const
{
  if (panel < 0 || panel >= NPanels()) return IRECT();
  const Panel& p = mPanels[static_cast<size_t>(panel)];
  if (idx < 0 || idx >= p.menu->NItems()) return IRECT();
  // Items run down each column in turn: with 10 rows per column, item 23 is in column 2, row 3,
  // both counted from 0.
  const int col = idx / p.rowsPerColumn;
  const int row = idx % p.rowsPerColumn;
  const float l = p.bounds.L + p.columnWidth * static_cast<float>(col);
  const float t = p.bounds.T + kPadding + kItemHeight * static_cast<float>(row);
  return IRECT(l, t, l + p.columnWidth, t + kItemHeight);
}

bool PopupMenuOverlay::HitTest(float x, float y, int& panel, int& idx) const
{
  // From the top of the stack down, the reverse of the drawing order, so that where panels overlap
  // the visible one is hit.
  for (int pi = NPanels() - 1; pi >= 0; --pi)
  {
    const Panel& p = mPanels[static_cast<size_t>(pi)];
    if (!p.bounds.Contains(x, y)) continue;
    panel = pi;
    // Stays -1 on the padding or the blank end of the last column. The point still counts as
    // inside, so a click there does not dismiss the menu.
    idx = -1;
    for (int i = 0; i < p.menu->NItems(); ++i)
      if (GetItemRect(pi, i).Contains(x, y)) idx = i;
    return true;
  }
  return false;
}

void PopupMenuOverlay::OpenSubmenu(int panel, int idx)
{
  // Closes every panel above this one. The root always survives, as panel is at least 0.
  mPanels.resize(static_cast<size_t>(panel) + 1);
  mPanels.back().hover = idx;
  IPopupMenu::Item* item = mPanels.back().menu->GetItem(idx);
  // A disabled item opens nothing, but the deeper panels are closed by now.
  if (item && item->GetSubmenu() && item->GetEnabled())
    mPanels.push_back(Layout(*item->GetSubmenu(), GetItemRect(panel, idx), true));
}

PopupMenuOverlay::Result PopupMenuOverlay::OnMouseDown(float x, float y)
{
  int panel = -1, idx = -1;
  if (!HitTest(x, y, panel, idx)) return {Result::kDismissed, nullptr, -1};
  Panel& p = mPanels[static_cast<size_t>(panel)];
  IPopupMenu::Item* item = p.menu->GetItem(idx);
  if (!item) return {};
  if (item->GetSubmenu())
  {
    // This may reallocate mPanels, so p must not be used afterwards.
    OpenSubmenu(panel, idx);
    return {};
  }
  if (!item->GetIsChoosable()) return {};
  return {Result::kChosen, p.menu, idx};
}

void PopupMenuOverlay::OnMouseOver(float x, float y)
{
  int panel = -1, idx = -1;
  if (!HitTest(x, y, panel, idx)) return;
  // Acting only on a change of item keeps deeper panels open while the pointer moves within their
  // parent item. Crossing the padding, where idx is -1, closes nothing either.
  if (idx >= 0 && idx != mPanels[static_cast<size_t>(panel)].hover) OpenSubmenu(panel, idx);
}

IRECT PopupMenuOverlay::GetBounds() const
{
  IRECT r;
  for (const Panel& p : mPanels)
    r = r.Union(p.bounds);
  return r;
}

void PopupMenuOverlay::Draw(IGraphics& g) const
{
  for (int pi = 0; pi < NPanels(); ++pi)
  {
    const Panel& p = mPanels[static_cast<size_t>(pi)];
    g.FillRect(kPanelColor, p.bounds);
    g.DrawRect(kFrameColor, p.bounds);
    for (int i = 0; i < p.menu->NItems(); ++i)
    {
      const IPopupMenu::Item* item = p.menu->GetItem(i);
      const IRECT r = GetItemRect(pi, i);
      if (item->GetIsSeparator())
      {
        g.DrawLine(kDisabledColor, r.L + kPadding, r.MH(), r.R - kPadding, r.MH());
        continue;
      }
      // Each panel keeps its own hover, so the items leading to an open submenu stay highlighted
      // while the pointer is in that submenu.
      if (i == p.hover && item->GetEnabled() && !item->GetIsTitle()) g.FillRect(kHoverColor, r);
      const IColor color = item->GetEnabled() ? kTextColor : kDisabledColor;
      if (item->GetChecked())
      {
        // Puts the mark's two strokes between r.L + 7 and r.L + 16, clear of the text, which
        // starts at r.L + 22.
        const float cx = r.L + kPadding + 0.5f * kCheckColumn - 2.f;
        g.DrawLine(color, cx - 4.f, r.MH(), cx - 1.f, r.MH() + 4.f, nullptr, 2.f);
        g.DrawLine(color, cx - 1.f, r.MH() + 4.f, cx + 5.f, r.MH() - 4.f, nullptr, 2.f);
      }
      const IRECT textRect(r.L + kPadding + kCheckColumn, r.T, r.R - kArrowColumn, r.B);
      g.DrawText(mText.WithFGColor(color), item->GetText(), textRect);
      if (item->GetSubmenu())
      {
        const float ax = r.R - kArrowColumn + 4.f;
        g.FillTriangle(color, ax, r.MH() - 4.f, ax, r.MH() + 4.f, ax + 5.f, r.MH());
      }
    }
  }
}

} // namespace iplug::igraphics
