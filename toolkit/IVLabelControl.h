#pragma once
#include "toolkit/ITextControl.h"
#include "toolkit/IVectorBase.h"

namespace iplug::igraphics
{

// A text in a vector style: background kBG, the style's label text (with a kSH shadow when the style
// draws shadows) and a kFR frame when it draws frames.
class IVLabelControl : public ITextControl, public IVectorBase
{
public:
  IVLabelControl(const IRECT& bounds, const char* label, const IVStyle& style = DEFAULT_STYLE);

  void Draw(IGraphics& g) override;
};

} // namespace iplug::igraphics
