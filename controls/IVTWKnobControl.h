#pragma once
#include "controls/IModControl.h"
#include "controls/LayerCache.h"
#include "toolkit/IPattern.h"
#include "toolkit/IVKnobControl.h"

// The product's rotary knob for one parameter: a value arc from the anchor (or from 12 o'clock when
// bipolar), tick marks, a bevelled body of discs and two vertical gradients, a pointer and a label
// bar, and an outer arc that shows the range over which the modulation matrix moves the parameter.
// Dragging, the wheel and double click are the toolkit knob's, except that a full sweep takes the
// same mouse travel on every knob, whatever its size.
//
// The constructor takes, in this order: bounds; knob radius r (every drawing proportion is a
// multiple of it); label height; value height; gap between label bar and value area; parameter
// index; label text; style (its colours kBG, kFG, kFR, kHL, kSH, kX1 to kX3 and its label and value
// text styles); hover function (called with the parameter index on mouse-over, may be empty);
// bipolar; value editable; value in widget; label on top; angle 1 (value 0) and angle 2 (value 1)
// and the anchor angle, in degrees with 0 at 12 o'clock, clockwise; drag direction; display flags
// (kDisplayStepped); gearing; arc thickness t of the value and modulation arcs; prompts disabled.
class IVTWKnobControl : public iplug::igraphics::IVKnobControl, public IModControl
{
public:
  // Display flags.
  static constexpr int kDisplayStepped = 2; // one tick per step, pointer on the steps

  IVTWKnobControl(const iplug::igraphics::IRECT& bounds, float knobRadius, float labelHeight,
                  float valueHeight, float gap, int paramIdx, const char* label,
                  const iplug::igraphics::IVStyle& style, iplug::igraphics::IParamHoverFunction hoverFunc,
                  bool bipolar, bool valueIsEditable, bool valueInWidget, bool labelOnTop, float a1, float a2,
                  float aAnchor, iplug::igraphics::EDirection direction, int displayFlags, double gearing,
                  float arcThickness, bool promptsDisabled);
  ~IVTWKnobControl() override;

  void OnMouseOver(float x, float y, const iplug::igraphics::IMouseMod& mod) override;
  void OnResize() override;
  void Draw(iplug::igraphics::IGraphics& g) override;

  void DrawWidget(iplug::igraphics::IGraphics& g) override;
  void DrawLabel(iplug::igraphics::IGraphics& g) override;
  void DrawValue(iplug::igraphics::IGraphics& g, bool mouseOver) override;

  void SetNumModSlots(int n) override;
  void SetModRange(int slot, float minOffset, float maxOffset) override;

  float GetKnobRadius() const { return mKnobRadius; }
  float GetArcThickness() const { return mArcThickness; }
  bool IsBipolar() const { return mBipolar != 0; }
  bool IsStepped() const { return (mDisplayFlags & kDisplayStepped) != 0; }
  // The angle the value arc and the pointer show: the value's, on the steps with the stepped display.
  float GetDisplayAngle() const;
  // The modulation arc's angles; false while the display is off or the arc is empty.
  bool GetModArc(float& from, float& to) const;

protected:
  double DragLength() const override { return kDragLength; }

private:
  // The travel of the layout's standard knob, 80 pixels tall: at gearing 4 a sweep is 320 pixels
  // (ten times that with Shift or Ctrl) on the small knobs as well.
  static constexpr double kDragLength = 80.0;

  // Steps of the stepped display: the parameter's max - min; 0 without a parameter.
  int NumSteps() const;
  void MakeGradients();
  void DrawTicksAndBody(iplug::igraphics::IGraphics& g);

  float mKnobRadius;
  float mLabelHeight;
  float mValueHeight;
  float mGap;
  float mArcThickness;
  iplug::igraphics::IPattern mUpperGradient;
  iplug::igraphics::IPattern mLowerGradient;
  int mBipolar;
  iplug::igraphics::IParamHoverFunction mHoverFunc;
  int mDisplayFlags;
  bool mLabelOnTop;
  float mLabelOffset = 0.f;

  LayerCache mBodyCache;
  LayerCache mLabelCache;
};
