#pragma once
#include "toolkit/IKnobControlBase.h"
#include "toolkit/IVectorBase.h"

namespace iplug::igraphics
{

// The vector knob: a value arc from the anchor angle, a body and a pointer, with its label above and
// its value text below (or inside the widget). Angles are degrees, 0 at 12 o'clock, clockwise;
// angle 1 belongs to value 0 and angle 2 to value 1.
class IVKnobControl : public IKnobControlBase, public IVectorBase
{
public:
  IVKnobControl(const IRECT& bounds, int paramIdx, const char* label = "",
                const IVStyle& style = DEFAULT_STYLE, bool valueIsEditable = false,
                bool valueInWidget = false, float a1 = -135.f, float a2 = 135.f, float aAnchor = -135.f,
                EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING,
                float trackSize = 2.f);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnMouseOut() override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

  void DrawWidget(IGraphics& g) override;

  float GetAngle1() const { return mAngle1; }
  float GetAngle2() const { return mAngle2; }
  float GetAnchorAngle() const { return mAnchorAngle; }
  // The angle of a normalised value.
  float ValueToAngle(double normalized) const
  {
    return mAngle1 + (mAngle2 - mAngle1) * static_cast<float>(normalized);
  }

protected:
  // The value text from the parameter: its display (display texts included) and unit label.
  void UpdateValueStr();

  float mAngle1;
  float mAngle2;
  float mAnchorAngle;
  float mTrackSize;
  bool mValueIsEditable;
  bool mValueMouseOver = false;
};

} // namespace iplug::igraphics
