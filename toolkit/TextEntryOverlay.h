#pragma once
#include <string>

#include "toolkit/IGraphicsTypes.h"
#include "toolkit/IRECT.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

class IGraphics;

// A one-line text entry drawn over a control: printable keys insert at the end, Backspace removes the
// last UTF-8 character, Enter commits and Escape cancels.
class TextEntryOverlay
{
public:
  enum class EKeyResult
  {
    kHandled,
    kCommit,
    kCancel
  };

  TextEntryOverlay(const IRECT& bounds, const IText& style, std::string initial);

  EKeyResult OnKeyDown(const IKeyPress& key);
  void Draw(IGraphics& g) const;
  const IRECT& GetBounds() const { return mBounds; }
  const std::string& GetString() const { return mString; }

private:
  IRECT mBounds;
  IText mStyle;
  std::string mString;
};

} // namespace iplug::igraphics
