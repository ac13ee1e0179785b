#pragma once
#include <string>

#include "toolkit/IControl.h"

namespace iplug::igraphics
{

inline constexpr IColor DEFAULT_BGCOLOR = COLOR_TRANSPARENT;

// A text on a background colour. It ignores the mouse unless a subclass says otherwise. With
// setBoundsBasedOnStr the bounds shrink to the measured text (kept at its alignment).
class ITextControl : public IControl
{
public:
  ITextControl(const IRECT& bounds, const char* str = "", const IText& text = DEFAULT_TEXT,
               const IColor& bgColor = DEFAULT_BGCOLOR, bool setBoundsBasedOnStr = false);

  void OnInit() override;
  void Draw(IGraphics& g) override;

  // Changes the text and redraws.
  virtual void SetStr(const char* str);
  const char* GetStr() const { return mStr.c_str(); }
  void SetBGColor(const IColor& c)
  {
    mBGColor = c;
    SetDirty(false);
  }
  const IColor& GetBGColor() const { return mBGColor; }
  void SetBoundsBasedOnStr();

protected:
  std::string mStr;
  IColor mBGColor;
  bool mSetBoundsBasedOnStr;
};

} // namespace iplug::igraphics
