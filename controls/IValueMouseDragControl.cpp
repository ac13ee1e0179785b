/*
 * Shows a parameter as a text field that is dragged like a knob. OnResize places the value box at
 * the top and the label bar at the bottom, and the two draw methods read those rectangles. The
 * label is replayed from a cached layer, whereas the value is formatted anew on each draw.
 */
#include "controls/IValueMouseDragControl.h"

#include <functional>
#include <string>

#include "controls/TextBar.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

// The three zeros handed to the base are the knob's angles, which nothing drawn here uses.
IValueMouseDragControl::IValueMouseDragControl(const IRECT& bounds, float labelHeight, const char* label,
                                               int paramIdx, float valueInset, bool valueIsEditable,
                                               bool valueInWidget, const IVStyle& style,
                                               IParamHoverFunction hoverFunc, EDirection direction,
                                               double gearing)
    : IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, 0.f, 0.f, 0.f, direction,
                    gearing, 2.f),
      mLabelHeight(labelHeight), mValueInset(valueInset), mHoverFunc(std::move(hoverFunc))
{
}

IValueMouseDragControl::~IValueMouseDragControl() = default;

void IValueMouseDragControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (IsDisabled()) return;
  // The knob's own press (the value remembered, the cursor hidden), never a text prompt: a press on
  // a field always drags.
  IKnobControlBase::OnMouseDown(x, y, mod);
  SetDirty(false);
}

void IValueMouseDragControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IVKnobControl::OnMouseOver(x, y, mod);
  if (mHoverFunc) mHoverFunc(GetParamIdx());
}

void IValueMouseDragControl::OnResize()
{
  const IRECT& b = GetRECT();
  const float h = mLabelHeight;
  mWidgetBounds = b;
  // The rectangles are emptied first, so a part the style hides does not keep its earlier place.
  mValueBox = IRECT();
  mValueBounds = IRECT();
  mLabelBounds = IRECT();
  if (mStyle.showValue)
  {
    mValueBox = IRECT(b.L, b.T, b.R, b.T + h);
    // Only the text is inset, the box keeps the full width: for bounds from x = 0 to 80 and an
    // inset of 6 the text gets 6 to 74.
    mValueBounds = IRECT(b.L + mValueInset, b.T, b.R - mValueInset, b.T + h);
  }
  // The label has the same height h as the value box, so the bounds must be at least 2h high to
  // keep them apart, 30 for h = 15.
  if (mStyle.showLabel) mLabelBounds = IRECT(b.L, b.B - h, b.R, b.B);
  mLabelCache.Invalidate();
  SetDirty(false);
}

void IValueMouseDragControl::Draw(IGraphics& g)
{
  DrawLabel(g);
  DrawValue(g, false);
}

void IValueMouseDragControl::DrawLabel(IGraphics& g)
{
  if (!mStyle.showLabel || mLabelBounds.H() <= 0.f) return;
  // The label never changes with the value: one layer, redrawn when the text does.
  const IText& text = mStyle.labelText;
  // The disabled state is left out of the key because the label is painted alike in both states.
  // Anything new that the painting depends on has to be mixed in.
  uint64_t key = LayerCache::Mix(std::hash<std::string>{}(mLabelStr), text.mFGColor);
  key = LayerCache::Mix(LayerCache::Mix(key, text.mTextEntryBGColor), std::hash<std::string>{}(text.mFont));
  key = LayerCache::Mix(key, std::hash<float>{}(text.mSize));
  mLabelCache.Draw(
      g, *this, key, [&] { return TextBarArea(g, mLabelBounds, text, mLabelStr.c_str()); },
      [this](IGraphics& lg) { DrawTextBar(lg, mLabelBounds, mStyle.labelText, mLabelStr.c_str()); });
}

void IValueMouseDragControl::DrawValue(IGraphics& g, bool)
{
  if (!mStyle.showValue) return;
  g.FillRect(mStyle.valueText.mTextEntryBGColor, mValueBox);
  const IParamInfo* param = GetParam();
  // Without a parameter the field remains an empty filled box.
  if (!param) return;
  std::string display;
  param->GetDisplay(GetValue(), true, display);
  // A copy, so that the dimming below does not stay in the style after the field is enabled again.
  IText text = mStyle.valueText;
  if (IsDisabled()) text.mFGColor.A = 100;
  g.DrawText(text, display.c_str(), mValueBounds);
}

} // namespace iplug::igraphics
