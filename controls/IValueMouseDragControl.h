#pragma once
#include "controls/LayerCache.h"
#include "toolkit/IVKnobControl.h"

namespace iplug::igraphics
{

// A numeric field that a vertical (or horizontal) drag changes like a knob: a filled box with the
// parameter's display text on top, the label in a bar below. Dragging, the wheel and double click
// (back to the default) are the toolkit knob's, with the field's gearing.
//
// The constructor takes, in this order: bounds; label height h (of the value box and of the label
// bar); label text; parameter index; value inset (between the box's sides and its text); value
// editable (kept for the layout's sake: a press always drags); value in widget; style (its label
// and value text styles, whose text-entry background colours fill the bars); hover function
// (called with the parameter index on mouse-over, may be empty); drag direction; gearing.
class IValueMouseDragControl : public IVKnobControl
{
public:
  IValueMouseDragControl(const IRECT& bounds, float labelHeight, const char* label, int paramIdx,
                         float valueInset, bool valueIsEditable, bool valueInWidget, const IVStyle& style,
                         IParamHoverFunction hoverFunc, EDirection direction, double gearing);
  ~IValueMouseDragControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

  void DrawLabel(IGraphics& g) override;
  void DrawValue(IGraphics& g, bool mouseOver) override;

  // The filled box behind the value; GetValueBounds() is the text's rectangle inside it.
  const IRECT& GetValueBox() const { return mValueBox; }

protected:
  float mLabelHeight;
  float mValueInset;
  IRECT mValueBox;
  IParamHoverFunction mHoverFunc;

private:
  LayerCache mLabelCache;
};

} // namespace iplug::igraphics
