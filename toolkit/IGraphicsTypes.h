#pragma once
#include <functional>
#include <string>

namespace iplug::igraphics
{

class IControl;
class IPopupMenu;

inline constexpr int kNoTag = -1;
inline constexpr int kNoParameter = -1;
inline constexpr int kNoValIdx = -1; // "every value slot" where a slot is optional
inline constexpr double DEFAULT_GEARING = 4.0;

// Run by IControl::SetDirty(true) after a user change, with the changed control.
using IActionFunction = std::function<void(IControl*)>;
// Run once per frame while a control's animation lasts; it ends the animation itself.
using IAnimationFunction = std::function<void(IControl*)>;
// A popup menu's function: run with the menu that holds the chosen item.
using IPopupFunction = std::function<void(IPopupMenu*)>;
// Called with a parameter index when the mouse moves over a control linked to it.
using IParamHoverFunction = std::function<void(int paramIdx)>;

enum class EFileAction
{
  Open,
  Save
};

// A key event: the UTF-8 text it produces (may be empty) and a key code for the keys that make none.
struct IKeyPress
{
  enum EKey
  {
    kNone = 0,
    kEnter,
    kEscape,
    kBackspace,
    kDelete,
    kLeft,
    kRight,
    kUp,
    kDown,
    kTab,
    kPageUp,
    kPageDown,
    kHome,
    kEnd
  };
  std::string mUtf8;
  EKey mKey = kNone;
  bool S = false;
  bool C = false;
  bool A = false;
};

} // namespace iplug::igraphics
