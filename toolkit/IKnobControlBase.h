#pragma once
#include "toolkit/IControl.h"
#include "toolkit/IPattern.h"

namespace iplug::igraphics
{

// Knob behaviour: a drag along the direction turns the value (one control length times the gearing
// covers the whole range, ten times finer with Shift or Ctrl), the wheel steps it (0.01 per unit,
// 0.001 fine, one parameter step per unit for stepped parameters), a double click
// returns it to the parameter's default. Stepped parameters snap while the drag keeps its own
// unsnapped position.
class IKnobControlBase : public IControl
{
public:
  IKnobControlBase(const IRECT& bounds, int paramIdx = kNoParameter,
                   EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;

  double GetGearing() const { return mGearing; }
  void SetGearing(double gearing) { mGearing = gearing > 0.0 ? gearing : DEFAULT_GEARING; }
  EDirection GetDirection() const { return mDirection; }
  bool GetMouseDown() const { return mMouseDown; }
  void SetHideCursorOnDrag(bool hide) { mHideCursorOnDrag = hide; }

protected:
  // The mouse travel (along the direction) that, times the gearing, sweeps the whole range: the
  // control's own length unless a subclass gives one.
  virtual double DragLength() const;
  // The normalised value after the parameter's step; unchanged without a parameter.
  double SnapToParam(double normalized) const;
  // Stores the value and, when it changed, sends it.
  void ApplyUserValue(double normalized);

  EDirection mDirection;
  double mGearing;
  bool mMouseDown = false;
  bool mHideCursorOnDrag = true;
  double mMouseDragValue = 0.0;
};

} // namespace iplug::igraphics
