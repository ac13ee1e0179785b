#pragma once
#include <vector>

#include "toolkit/IControl.h"

namespace iplug::igraphics
{

// The controls one tab of a tab strip shows. The layout appends each control as it attaches it; the
// context owns the controls, the strip owns the page.
struct TabPage
{
  std::vector<IControl*> mControls;
  // True while the page is not shown.
  bool mHidden = true;

  void Add(IControl* control)
  {
    if (control) mControls.push_back(control);
  }
  // Hides or shows every control of the page.
  void SetHidden(bool hide)
  {
    mHidden = hide;
    for (IControl* c : mControls)
      c->Hide(hide);
  }
};

} // namespace iplug::igraphics
