#pragma once
#include "toolkit/ITextControl.h"

namespace iplug::igraphics
{

// A button that shows a text (or a glyph of the icon font) and runs its action on every click,
// double clicks counting as two. Takes the bounds, the text, the action, the text style, the
// background colour and whether the bounds shrink to the text.
class ITextActionControl : public ITextControl
{
public:
  ITextActionControl(const IRECT& bounds, const char* str, IActionFunction action,
                     const IText& text = DEFAULT_TEXT, const IColor& bgColor = DEFAULT_BGCOLOR,
                     bool setBoundsBasedOnStr = false);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
};

} // namespace iplug::igraphics
