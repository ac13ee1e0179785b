#pragma once
#include "toolkit/IControl.h"
#include "toolkit/IVectorBase.h"

namespace iplug::igraphics
{

// A push button in a vector style: a press sets the value to 1 and runs the action, the release sets
// it back to 0; a double click is two presses. Label and value sit inside the button unless asked
// otherwise.
class IVButtonControl : public IControl, public IVectorBase
{
public:
  IVButtonControl(const IRECT& bounds, IActionFunction action, const char* label = "",
                  const IVStyle& style = DEFAULT_STYLE, bool labelInButton = true, bool valueInButton = true);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;
  void DrawWidget(IGraphics& g) override;
};

} // namespace iplug::igraphics
