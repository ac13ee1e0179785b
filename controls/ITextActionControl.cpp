/*
 * Turns a text into a button: a press calls SetDirty(true), which runs the action stored by the
 * constructor.
 */
#include "controls/ITextActionControl.h"

namespace iplug::igraphics
{

ITextActionControl::ITextActionControl(const IRECT& bounds, const char* str, IActionFunction action,
                                       const IText& text, const IColor& bgColor, bool setBoundsBasedOnStr)
    : ITextControl(bounds, str, text, bgColor, setBoundsBasedOnStr)
{
  SetActionFunction(std::move(action));
  // A plain text control ignores the mouse, so without this no press would arrive.
  SetIgnoreMouse(false);
  SetMouseDblAsSingleClick(true);
}

void ITextActionControl::OnMouseDown(float, float, const IMouseMod&)
{
  SetDirty(true);
}

} // namespace iplug::igraphics
