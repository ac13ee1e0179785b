/*
 * Lays out, hit-tests, scrolls and draws a stack of menu panels: panel 0 is the root, and each
 * later panel is the submenu of the highlighted item in the panel before it. Layout fixes a
 * panel's size and place when it is pushed; GetItemRect and HitTest then map items to points and
 * back for the event handlers and Draw. Opening a submenu or scrolling cuts the stack, so a Panel
 * reference must not be used after either. A choice or a dismissal is only returned as a Result:
 * acting on it and closing the overlay is left to the caller.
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
constexpr IColor kTitleColor(255, 150, 170, 185);
constexpr IColor kDisabledColor(255, 120, 120, 120);
constexpr IColor kTrackColor(255, 28, 28, 28);
constexpr IColor kThumbColor(255, 110, 110, 110);
// Each row keeps the check mark and arrow strips even when it has neither, so the texts of a panel
// line up.
constexpr float kCheckColumn = 18.f;
constexpr float kArrowColumn = 16.f;
constexpr float kMinThumbHeight = 16.f;
// A scrolling list is shortened to spare its anchor only if at least this many rows remain.
constexpr int kMinScrollRows = 8;
} // namespace

PopupMenuOverlay::PopupMenuOverlay(IGraphics& g, IPopupMenu& root, const IRECT& anchor)
    : mGraphics(g), mText(14.f, kTextColor, nullptr, EAlign::Near, EVAlign::Middle)
{
  // This panel is never removed: later code shrinks the stack to one panel at the least, which is
  // why front() and back() need no check.
  mPanels.push_back(Layout(root, anchor, false));
}

PopupMenuOverlay::Panel PopupMenuOverlay::Layout(IPopupMenu& menu, const IRECT& anchor, bool beside) const
{
  Panel p;
  p.menu = &menu;
  // Titles belong to the menu that was opened; a submenu's is not shown.
  const bool titled = !beside && *menu.GetRootTitle() != '\0';
  p.titleHeight = titled ? kItemHeight : 0.f;
  float textWidth = 40.f;
  IRECT measured;
  for (int i = 0; i < menu.NItems(); ++i)
    textWidth = std::max(textWidth, mGraphics.MeasureText(mText, menu.GetItemText(i), measured));
  if (titled) textWidth = std::max(textWidth, mGraphics.MeasureText(mText, menu.GetRootTitle(), measured));
  p.columnWidth = std::ceil(textWidth + kCheckColumn + kArrowColumn + 2.f * kPadding);

  const float winW = static_cast<float>(mGraphics.Width());
  const float winH = static_cast<float>(mGraphics.Height());
  // An empty menu counts as one row. With 0 the column count below would be 0, and the row count
  // is divided by it.
  const int n = std::max(1, menu.NItems());
  // Whole rows that fit the window height: 400 high without a title gives (400 - 8) / 20 = 19.
  const int fit = std::max(1, static_cast<int>((winH - 2.f * kPadding - p.titleHeight) / kItemHeight));
  const int maxCols = std::max(1, static_cast<int>(winW / p.columnWidth));
  float w = 0.f;
  if (n <= fit * maxCols)
  {
    // Both divisions round up, which balances the columns: 30 items at 19 rows each need 2
    // columns, and these get 15 rows each instead of 19 and 11.
    const int nCols = (n + fit - 1) / fit;
    p.rowsPerColumn = (n + nCols - 1) / nCols;
    w = p.columnWidth * static_cast<float>(nCols);
  }
  else
  {
    p.scrolls = true;
    p.rowsPerColumn = fit;
    // Opened from the editor, the list keeps clear of what opened it (the preset bar stays in view)
    // when the larger side of it holds a few rows.
    const float side = beside ? 0.f : std::max(winH - anchor.B, anchor.T);
    // With a window 400 high and an anchor from 0 to 30, the larger side is 370 and holds (370 -
    // 8) / 20 = 18 rows, so the list takes 18 instead of 19.
    const int sideRows = static_cast<int>((side - 2.f * kPadding - p.titleHeight) / kItemHeight);
    if (sideRows >= kMinScrollRows) p.rowsPerColumn = std::min(fit, sideRows);
    p.columnWidth = std::min(p.columnWidth, std::max(40.f, winW - kScrollBarWidth));
    w = p.columnWidth + kScrollBarWidth;
  }
  const float h = kItemHeight * static_cast<float>(p.rowsPerColumn) + 2.f * kPadding + p.titleHeight;

  float x = beside ? anchor.R : anchor.L;
  // A submenu starts one padding higher than its parent item, so that its first row, which begins
  // below its own padding, is level with that item.
  float y = beside ? anchor.T - kPadding : anchor.B;
  if (beside && x + w > winW) x = anchor.L - w; // the other side of the parent panel
  if (!beside && y + h > winH && anchor.T - h >= 0.f)
    y = anchor.T - h; // above the anchor when there is no room below
  // The inner max keeps the upper limit from dropping below 0, which std::clamp does not allow. A
  // panel larger than the window then starts at the left or top edge.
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
  // Items run down each column first: with 15 rows per column, item 17 is in column 1, row 2. A
  // scrolling panel has one column, and its rows count from the first item in view.
  int col = idx / p.rowsPerColumn;
  int row = idx % p.rowsPerColumn;
  if (p.scrolls)
  {
    col = 0;
    row = idx - p.firstItem;
    if (row < 0 || row >= p.rowsPerColumn) return IRECT();
  }
  const float l = p.bounds.L + p.columnWidth * static_cast<float>(col);
  const float t = p.bounds.T + kPadding + p.titleHeight + kItemHeight * static_cast<float>(row);
  return IRECT(l, t, l + p.columnWidth, t + kItemHeight);
}

IRECT PopupMenuOverlay::GetTitleRect() const
{
  const Panel& p = mPanels.front();
  if (p.titleHeight <= 0.f) return IRECT();
  return IRECT(p.bounds.L, p.bounds.T + kPadding, p.bounds.R, p.bounds.T + kPadding + p.titleHeight);
}

bool PopupMenuOverlay::Scrolls(int panel) const
{
  return panel >= 0 && panel < NPanels() && mPanels[static_cast<size_t>(panel)].scrolls;
}

int PopupMenuOverlay::GetFirstVisibleItem(int panel) const
{
  return Scrolls(panel) ? mPanels[static_cast<size_t>(panel)].firstItem : 0;
}

int PopupMenuOverlay::GetVisibleRows(int panel) const
{
  return panel >= 0 && panel < NPanels() ? mPanels[static_cast<size_t>(panel)].rowsPerColumn : 0;
}

IRECT PopupMenuOverlay::GetScrollTrack(int panel) const
{
  if (!Scrolls(panel)) return IRECT();
  const Panel& p = mPanels[static_cast<size_t>(panel)];
  return IRECT(p.bounds.R - kScrollBarWidth, p.bounds.T + kPadding + p.titleHeight, p.bounds.R - 2.f,
               p.bounds.B - kPadding);
}

IRECT PopupMenuOverlay::GetScrollThumb(int panel) const
{
  const IRECT track = GetScrollTrack(panel);
  if (!track.HasArea()) return IRECT();
  const Panel& p = mPanels[static_cast<size_t>(panel)];
  const int n = p.menu->NItems();
  // The thumb's share of the track is the share of items in view: 18 of 60 rows on a track of 360
  // give 108. Its position is scaled over the track less the thumb, so it ends exactly at the
  // bottom even at its minimum height; first item 21 of a possible 42 puts it 126 down.
  const float h =
      std::max(kMinThumbHeight, track.H() * static_cast<float>(p.rowsPerColumn) / static_cast<float>(n));
  const int range = std::max(1, n - p.rowsPerColumn);
  const float t = track.T + (track.H() - h) * static_cast<float>(p.firstItem) / static_cast<float>(range);
  return IRECT(track.L, t, track.R, t + h);
}

bool PopupMenuOverlay::HitTest(float x, float y, int& panel, int& idx) const
{
  // Later panels are drawn over earlier ones, so the search runs from the last to the first and
  // the topmost panel wins.
  for (int pi = NPanels() - 1; pi >= 0; --pi)
  {
    const Panel& p = mPanels[static_cast<size_t>(pi)];
    if (!p.bounds.Contains(x, y)) continue;
    panel = pi;
    idx = -1;
    const float top = p.bounds.T + kPadding + p.titleHeight;
    const int row = static_cast<int>(std::floor((y - top) / kItemHeight));
    const int col = static_cast<int>(std::floor((x - p.bounds.L) / p.columnWidth));
    // Title, padding, scroll bar and unfilled cells belong to the panel but to no item: the result
    // is true with idx -1, so a press there does not dismiss the menu.
    if (y < top || row >= p.rowsPerColumn || (p.scrolls && col > 0)) return true;
    const int i = p.scrolls ? p.firstItem + row : col * p.rowsPerColumn + row;
    if (i < p.menu->NItems() && GetItemRect(pi, i).Contains(x, y)) idx = i;
    return true;
  }
  return false;
}

void PopupMenuOverlay::OpenSubmenu(int panel, int idx)
{
  // Deeper panels belong to the former highlight and close first. A disabled item still becomes
  // the hover item but opens nothing.
  mPanels.resize(static_cast<size_t>(panel) + 1);
  mPanels.back().hover = idx;
  IPopupMenu::Item* item = mPanels.back().menu->GetItem(idx);
  if (item && item->GetSubmenu() && item->GetEnabled())
    mPanels.push_back(Layout(*item->GetSubmenu(), GetItemRect(panel, idx), true));
}

void PopupMenuOverlay::ScrollTo(int panel, int firstItem)
{
  Panel& p = mPanels[static_cast<size_t>(panel)];
  if (!p.scrolls) return;
  const int first = std::clamp(firstItem, 0, std::max(0, p.menu->NItems() - p.rowsPerColumn));
  // At either end of the list nothing moves, so an open submenu stays open.
  if (first == p.firstItem) return;
  p.firstItem = first;
  // What lay under the pointer has moved: its submenu and highlight go.
  mPanels.resize(static_cast<size_t>(panel) + 1);
  mPanels.back().hover = -1;
}

PopupMenuOverlay::Result PopupMenuOverlay::OnMouseDown(float x, float y)
{
  int panel = -1, idx = -1;
  if (!HitTest(x, y, panel, idx)) return {Result::kDismissed, nullptr, -1};
  Panel& p = mPanels[static_cast<size_t>(panel)];
  const IRECT track = GetScrollTrack(panel);
  // The area that takes presses reaches the panel's right edge, 2 pixels past the drawn track.
  if (track.HasArea() && IRECT(track.L, track.T, p.bounds.R, track.B).Contains(x, y))
  {
    const IRECT thumb = GetScrollThumb(panel);
    if (y < thumb.T)
      ScrollTo(panel, p.firstItem - p.rowsPerColumn);
    else if (y >= thumb.B)
      ScrollTo(panel, p.firstItem + p.rowsPerColumn);
    else
    {
      mThumbPanel = panel;
      mThumbGrip = y - thumb.T;
    }
    return {};
  }
  IPopupMenu::Item* item = p.menu->GetItem(idx);
  if (!item) return {};
  if (item->GetSubmenu())
  {
    // This also reopens a submenu closed with the Left key. Hovering does not, because the
    // parent's hover index has not changed.
    OpenSubmenu(panel, idx);
    return {};
  }
  if (!item->GetIsChoosable()) return {};
  return {Result::kChosen, p.menu, idx};
}

void PopupMenuOverlay::OnMouseDrag(float x, float y)
{
  // Without a held thumb, or once its panel has closed, a drag is a hover.
  if (mThumbPanel < 0 || mThumbPanel >= NPanels())
  {
    OnMouseOver(x, y);
    return;
  }
  const Panel& p = mPanels[static_cast<size_t>(mThumbPanel)];
  const IRECT track = GetScrollTrack(mThumbPanel);
  const IRECT thumb = GetScrollThumb(mThumbPanel);
  const float travel = track.H() - thumb.H();
  if (travel <= 0.f) return;
  // Subtracting the grip keeps the thumb from jumping to the pointer. With a travel of 252, a
  // thumb top 126 below the track's top gives 0.5, and a range of 42 then gives first item 21.
  const float fraction = std::clamp((y - mThumbGrip - track.T) / travel, 0.f, 1.f);
  const int range = p.menu->NItems() - p.rowsPerColumn;
  ScrollTo(mThumbPanel, static_cast<int>(std::lround(fraction * static_cast<float>(range))));
}

void PopupMenuOverlay::OnMouseUp()
{
  mThumbPanel = -1;
}

void PopupMenuOverlay::OnMouseOver(float x, float y)
{
  int panel = -1, idx = -1;
  if (!HitTest(x, y, panel, idx)) return;
  // Without the comparison, each move within one item would close and rebuild its submenu. Off the
  // items, the highlight and open submenus stay.
  if (idx >= 0 && idx != mPanels[static_cast<size_t>(panel)].hover) OpenSubmenu(panel, idx);
}

void PopupMenuOverlay::OnMouseWheel(float x, float y, float delta)
{
  int panel = -1, idx = -1;
  if (!HitTest(x, y, panel, idx) || !std::isfinite(delta)) return;
  // The clamp keeps the conversion and the product below within int. A delta of 1 moves the list
  // back by 3 rows; one smaller than 0.5 rounds to 0 and scrolls nothing.
  const int notches = static_cast<int>(std::lround(std::clamp(delta, -1000.f, 1000.f)));
  ScrollTo(panel, GetFirstVisibleItem(panel) - notches * kRowsPerWheelNotch);
  // The item now under the pointer is the one highlighted, as after a move.
  OnMouseOver(x, y);
}

int PopupMenuOverlay::SelectableFrom(const Panel& p, int idx, int direction) const
{
  for (int i = idx; i >= 0 && i < p.menu->NItems(); i += direction)
  {
    const IPopupMenu::Item* item = p.menu->GetItem(i);
    // An item with a submenu is opened, not chosen, so being enabled is enough for it.
    if (item->GetSubmenu() ? item->GetEnabled() : item->GetIsChoosable()) return i;
  }
  return -1;
}

void PopupMenuOverlay::HighlightInLastPanel(int idx)
{
  // -1 means that nothing can be selected; the present highlight stays.
  if (idx < 0) return;
  const int panel = NPanels() - 1;
  Panel& p = mPanels.back();
  if (p.scrolls)
  {
    if (idx < p.firstItem)
      ScrollTo(panel, idx);
    else if (idx >= p.firstItem + p.rowsPerColumn)
      ScrollTo(panel, idx - p.rowsPerColumn + 1);
  }
  // Set after scrolling, because ScrollTo clears the highlight when the list moves.
  mPanels.back().hover = idx;
}

PopupMenuOverlay::Result PopupMenuOverlay::OnKeyDown(const IKeyPress& key)
{
  const Panel& p = mPanels.back();
  const int n = p.menu->NItems();
  if (n == 0) return {};
  // One row less than a full page, so that a row of the old view stays visible.
  const int page = std::max(1, p.rowsPerColumn - 1);
  // The nearest selectable item in the direction of the move, else the nearest behind it.
  const auto towards = [&](int target, int direction)
  {
    // The clamp stops the highlight at the ends instead of wrapping: Down on the last item aims at
    // n, becomes n - 1 and stays there.
    const int ahead = SelectableFrom(p, std::clamp(target, 0, n - 1), direction);
    return ahead >= 0 ? ahead : SelectableFrom(p, std::clamp(target, 0, n - 1), -direction);
  };
  switch (key.mKey)
  {
  case IKeyPress::kDown:
    HighlightInLastPanel(p.hover < 0 ? towards(0, 1) : towards(p.hover + 1, 1));
    return {};
  case IKeyPress::kUp:
    HighlightInLastPanel(p.hover < 0 ? towards(n - 1, -1) : towards(p.hover - 1, -1));
    return {};
  case IKeyPress::kPageDown:
    HighlightInLastPanel(towards(std::max(p.hover, 0) + page, 1));
    return {};
  case IKeyPress::kPageUp:
    HighlightInLastPanel(towards(std::max(p.hover, 0) - page, -1));
    return {};
  case IKeyPress::kHome:
    HighlightInLastPanel(towards(0, 1));
    return {};
  case IKeyPress::kEnd:
    HighlightInLastPanel(towards(n - 1, -1));
    return {};
  case IKeyPress::kLeft:
    // The parent's hover is still the item that opened the closed panel, so the keys go on from
    // there.
    if (NPanels() > 1) mPanels.pop_back();
    return {};
  case IKeyPress::kRight:
  case IKeyPress::kEnter:
  {
    IPopupMenu::Item* item = p.menu->GetItem(p.hover);
    if (!item) return {};
    if (item->GetSubmenu())
    {
      const int panel = NPanels() - 1;
      OpenSubmenu(panel, p.hover); // p is gone from here on: the panels may have moved
      // A disabled submenu adds no panel, and then the highlight must not move.
      if (NPanels() > panel + 1) HighlightInLastPanel(SelectableFrom(mPanels.back(), 0, 1));
      return {};
    }
    if (key.mKey == IKeyPress::kEnter && item->GetIsChoosable()) return {Result::kChosen, p.menu, p.hover};
    return {};
  }
  default:
    return {};
  }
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
    if (pi == 0 && p.titleHeight > 0.f)
    {
      const IRECT title = GetTitleRect();
      g.DrawText(mText.WithFGColor(kTitleColor), p.menu->GetRootTitle(),
                 IRECT(title.L + kPadding + kCheckColumn, title.T, title.R - kPadding, title.B));
      g.DrawLine(kDisabledColor, title.L + kPadding, title.B - 0.5f, title.R - kPadding, title.B - 0.5f);
    }
    const int first = p.scrolls ? p.firstItem : 0;
    // Without scrolling each item has a cell in some column, so all are drawn.
    const int last = p.scrolls ? std::min(p.menu->NItems(), first + p.rowsPerColumn) : p.menu->NItems();
    for (int i = first; i < last; ++i)
    {
      const IPopupMenu::Item* item = p.menu->GetItem(i);
      const IRECT r = GetItemRect(pi, i);
      if (item->GetIsSeparator())
      {
        g.DrawLine(kDisabledColor, r.L + kPadding, r.MH(), r.R - kPadding, r.MH());
        continue;
      }
      // Hovering can mark a disabled item, so it is left without a highlight here.
      if (i == p.hover && item->GetEnabled() && !item->GetIsTitle()) g.FillRect(kHoverColor, r);
      const IColor color = item->GetEnabled() ? kTextColor : kDisabledColor;
      if (item->GetChecked())
      {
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
    if (p.scrolls)
    {
      g.FillRect(kTrackColor, GetScrollTrack(pi));
      g.FillRect(kThumbColor, GetScrollThumb(pi));
    }
  }
}

} // namespace iplug::igraphics
