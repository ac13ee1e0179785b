#pragma once
#include "toolkit/IControl.h"

namespace iplug::igraphics
{

// A switch with n states stored as the values 0, 1 / (n - 1), ..., 1. Each press steps to the next
// state (two states flip) and wraps after the last, also the second press of a double click. With a
// discrete parameter n is its value count.
class ISwitchControlBase : public IControl
{
public:
  ISwitchControlBase(const IRECT& bounds, int paramIdx = kNoParameter, IActionFunction action = nullptr,
                     int numStates = 2);

  void OnInit() override;
  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;

  int GetNumStates() const { return mNumStates; }
  void SetNumStates(int n) { mNumStates = n > 1 ? n : 2; }
  // The state of the current value, 0 .. n - 1.
  int GetSelectedIdx() const;
  bool GetMouseDown() const { return mMouseDown; }

protected:
  int mNumStates;
  bool mMouseDown = false;
};

} // namespace iplug::igraphics
