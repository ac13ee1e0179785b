#pragma once
// An editor delegate with no plug-in behind it: its graphics draw into a headless window of the
// given size at a screen scale, and nothing the controls send goes anywhere. For the benchmarks and
// the sheets, which lay out controls, draw and drive them without a host.
#include "framework/IGEditorDelegate.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

#include <memory>

namespace framework_test
{

class HeadlessEditorDelegate : public iplug::igraphics::IGEditorDelegate
{
public:
  // The caller sets its layout function and opens the window.
  HeadlessEditorDelegate(int nParams, int width, int height, float scale) : IGEditorDelegate(nParams)
  {
    SetScreenScale(scale);
    SetMakeGraphicsFunction(
        [this, width, height]
        {
          auto* g = new iplug::igraphics::IGraphics(*this, width, height);
          g->SetWindow(std::make_unique<iplug::igraphics::HeadlessWindow>());
          return g;
        });
  }

  iplug::igraphics::HeadlessWindow& Window()
  {
    return *static_cast<iplug::igraphics::HeadlessWindow*>(GetUI()->GetWindow());
  }

  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
  bool EditorResizeFromUI(int, int, bool) override { return true; }
  void SendMidiMsgFromUI(const iplug::IMidiMsg&) override {}
  void SendSysexMsgFromUI(const iplug::ISysEx&) override {}
};

} // namespace framework_test
