#pragma once
#include "toolkit/IControl.h"
#include "toolkit/IPattern.h"

namespace iplug::igraphics
{

// Slider behaviour over a track (the bounds unless set): a press moves the value to the pointer
// (1 at the top or right end, rounded to 0.001) and sends it; a drag changes it by the movement over
// the track length divided by the gearing (ten times finer with Shift or Ctrl); a double click
// sends the current value again. The cursor is hidden while the button is down.
class ISliderControlBase : public IControl
{
public:
  ISliderControlBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr,
                     EDirection direction = EDirection::Vertical, double gearing = DEFAULT_GEARING);

  void OnResize() override { mTrackBounds = GetRECT(); }
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;

  const IRECT& GetTrackBounds() const { return mTrackBounds; }
  bool GetMouseDown() const { return mMouseDown; }

protected:
  EDirection mDirection;
  double mGearing;
  IRECT mTrackBounds;
  bool mMouseDown = false;
};

} // namespace iplug::igraphics
