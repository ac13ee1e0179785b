#pragma once
// An editor delegate with the plug-in's own parameters, opened in a headless window at a scale;
// what the controls send goes nowhere. For tests and benchmarks that draw real controls.
#include <functional>
#include <memory>

#include "engine/patch/KorvaParameters.h"
#include "framework/IGEditorDelegate.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

class HeadlessKorvaEditor : public iplug::igraphics::IGEditorDelegate
{
public:
  using Layout = std::function<void(iplug::igraphics::IGraphics&)>;

  HeadlessKorvaEditor(int width, int height, float scale, Layout layout)
      : IGEditorDelegate(kNumParams), mLayout(std::move(layout))
  {
    DeclareKorvaParameters([this](int i) { return GetParam(i); });
    SetScreenScale(scale);
    SetMakeGraphicsFunction(
        [this, width, height]
        {
          auto* g = new iplug::igraphics::IGraphics(*this, width, height);
          g->SetWindow(std::make_unique<iplug::igraphics::HeadlessWindow>());
          return g;
        });
    SetLayoutFunction([this](iplug::igraphics::IGraphics* g) { mLayout(*g); });
    OpenWindow(nullptr);
  }
  ~HeadlessKorvaEditor() override { CloseWindow(); }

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

private:
  Layout mLayout;
};
