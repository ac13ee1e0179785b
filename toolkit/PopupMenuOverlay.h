#pragma once
#include <vector>

#include "toolkit/IRECT.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

class IGraphics;
class IPopupMenu;

// An open popup menu drawn over the editor: the root panel at its anchor and one panel per open
// submenu. Panels stay inside the editor; a menu taller than the editor is laid out in columns.
class PopupMenuOverlay
{
public:
  struct Result
  {
    enum EKind
    {
      kNone,   // the click changed only what is open
      kChosen, // menu and index name the chosen item
      kDismissed
    };
    EKind kind = kNone;
    IPopupMenu* menu = nullptr;
    int index = -1;
  };

  static constexpr float kItemHeight = 20.f;
  static constexpr float kPadding = 4.f;

  PopupMenuOverlay(IGraphics& g, IPopupMenu& root, const IRECT& anchor);

  Result OnMouseDown(float x, float y);
  // Hovering highlights an item and opens its submenu.
  void OnMouseOver(float x, float y);
  void Draw(IGraphics& g) const;
  // Everything the overlay covers.
  IRECT GetBounds() const;
  int NPanels() const { return static_cast<int>(mPanels.size()); }
  // The rectangle of item idx of panel p (editor pixels), for tests and the window.
  IRECT GetItemRect(int panel, int idx) const;

private:
  struct Panel
  {
    IPopupMenu* menu = nullptr;
    IRECT bounds;
    float columnWidth = 0.f;
    int rowsPerColumn = 1;
    int hover = -1;
  };

  Panel Layout(IPopupMenu& menu, const IRECT& anchor, bool beside) const;
  // Panel and item under the point; false when none.
  bool HitTest(float x, float y, int& panel, int& idx) const;
  void OpenSubmenu(int panel, int idx);

  IGraphics& mGraphics;
  IText mText;
  std::vector<Panel> mPanels;
};

} // namespace iplug::igraphics
