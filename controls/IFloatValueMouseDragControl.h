#pragma once
#include <string>

#include "controls/IValueMouseDragControl.h"

namespace iplug::igraphics
{

// A numeric field shown as a fixed row of digit cells, like a counter: D integer digits, the point
// and F decimals, zero-padded. The digit pair under the pointer picks the place value that a click
// or a drag changes: a click in the upper half of the box steps it up once, in the lower half down
// once; every 10 pixels of vertical drag (100 with Shift or Ctrl) step once more. A press on the
// point picks the first decimal pair without stepping. A double click steps twice. A wheel notch
// steps the pair under the pointer once, up or down, as a click does (nothing over the point).
//
// The constructor takes the arguments of IValueMouseDragControl with the cell width (of one
// character, in editor pixels) after value in widget, and the number of integer digits D and of
// decimals F at the end: bounds, label height, label, parameter index, value inset, value editable,
// value in widget, cell width, style, hover function, drag direction, gearing, digits, decimals.
class IFloatValueMouseDragControl : public IValueMouseDragControl
{
public:
  IFloatValueMouseDragControl(const IRECT& bounds, float labelHeight, const char* label, int paramIdx,
                              float valueInset, bool valueIsEditable, bool valueInWidget, float cellWidth,
                              const IVStyle& style, IParamHoverFunction hoverFunc, EDirection direction,
                              double gearing, int digits, int decimals);
  ~IFloatValueMouseDragControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;

  void DrawValue(IGraphics& g, bool mouseOver) override;

  // The place value one step changes: the last one picked, 0.01 before the first press.
  double GetDragStep() const { return mDragStep; }
  const char* GetFormat() const { return mFormat.c_str(); }
  // The value as the cells show it: the plain value in the format, at most D + F + 1 characters.
  std::string GetDigitText() const;
  // The cell of character k (0 .. D + F) inside the value text rectangle.
  IRECT GetCell(int k) const;

private:
  // Picks the place value under x; true when x is on the point.
  bool PickDigit(float x);
  // Steps the picked place value n times, within the parameter's range; sent when it changed.
  void Step(int n);
  int Width() const { return mDigits + mDecimals + 1; }

  float mCellWidth;
  int mDigits;
  int mDecimals;
  std::string mFormat;
  double mDragStep = 0.01;
  float mAccumulator = 0.f;
};

} // namespace iplug::igraphics
