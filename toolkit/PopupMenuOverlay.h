#pragma once
#include <vector>

#include "toolkit/IGraphicsTypes.h"
#include "toolkit/IRECT.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

class IGraphics;
class IPopupMenu;

// An open popup menu drawn over the editor: the root panel at its anchor and one panel per open
// submenu. Panels stay inside the editor. The root panel shows the menu's title, when it has one,
// above its items. A menu taller than the editor is laid out in columns; one that not even the
// columns the editor has room for can hold becomes a single column that scrolls, by the wheel, its
// scroll bar (dragged, or pressed above or below the thumb to turn a page) and the keys, and that
// leaves its anchor in view when the larger side of it holds a few rows.
class PopupMenuOverlay
{
public:
  struct Result
  {
    enum EKind
    {
      kNone,   // the event changed only what is open or shown
      kChosen, // menu and index name the chosen item
      kDismissed
    };
    EKind kind = kNone;
    IPopupMenu* menu = nullptr;
    int index = -1;
  };

  static constexpr float kItemHeight = 20.f;
  static constexpr float kPadding = 4.f;
  static constexpr float kScrollBarWidth = 12.f;
  static constexpr int kRowsPerWheelNotch = 3;

  PopupMenuOverlay(IGraphics& g, IPopupMenu& root, const IRECT& anchor);

  Result OnMouseDown(float x, float y);
  // Moves a held scroll bar thumb; otherwise as a hover.
  void OnMouseDrag(float x, float y);
  void OnMouseUp();
  // Hovering highlights an item and opens its submenu.
  void OnMouseOver(float x, float y);
  // Scrolls the panel under the point (delta: notches, positive away from the user, upwards).
  void OnMouseWheel(float x, float y, float delta);
  // In the last open panel: Up and Down, Page Up and Page Down, Home and End move the highlight
  // over the choosable items and scroll it into view; Right or Enter on a submenu opens it, Left
  // closes the last submenu, Enter chooses the highlighted item.
  Result OnKeyDown(const IKeyPress& key);
  void Draw(IGraphics& g) const;
  // Everything the overlay covers.
  IRECT GetBounds() const;
  int NPanels() const { return static_cast<int>(mPanels.size()); }
  // The rectangle of item idx of panel p (editor pixels), empty when the item is scrolled out of
  // view; for tests and the window.
  IRECT GetItemRect(int panel, int idx) const;
  // The title row of the root panel; empty without a title.
  IRECT GetTitleRect() const;
  bool Scrolls(int panel) const;
  // The first item in view, and the number of rows in view.
  int GetFirstVisibleItem(int panel) const;
  int GetVisibleRows(int panel) const;
  // The scroll bar's track and thumb of a scrolling panel (empty otherwise).
  IRECT GetScrollTrack(int panel) const;
  IRECT GetScrollThumb(int panel) const;

private:
  struct Panel
  {
    IPopupMenu* menu = nullptr;
    IRECT bounds;
    float columnWidth = 0.f;
    int rowsPerColumn = 1;
    int hover = -1;
    float titleHeight = 0.f;
    bool scrolls = false;
    int firstItem = 0; // of a scrolling panel
  };

  Panel Layout(IPopupMenu& menu, const IRECT& anchor, bool beside) const;
  // Panel and item under the point; false when none.
  bool HitTest(float x, float y, int& panel, int& idx) const;
  void OpenSubmenu(int panel, int idx);
  // Clamped; a panel that scrolls closes its submenus.
  void ScrollTo(int panel, int firstItem);
  // The highlight of the last panel onto item idx, scrolled into view.
  void HighlightInLastPanel(int idx);
  // The next choosable or submenu item from idx in the direction (±1), or -1.
  int SelectableFrom(const Panel& p, int idx, int direction) const;

  IGraphics& mGraphics;
  IText mText;
  std::vector<Panel> mPanels;
  int mThumbPanel = -1;   // the panel whose thumb is held, or -1
  float mThumbGrip = 0.f; // where the thumb was taken, from its top
};

} // namespace iplug::igraphics
