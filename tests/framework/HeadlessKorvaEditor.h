#pragma once
// An editor delegate with the plug-in's own parameters, opened in a headless window at a scale;
// what the controls send goes nowhere. For tests and benchmarks that draw real controls.
#include <functional>
#include <memory>

#include "engine/patch/KorvaParameters.h"
#include "tests/framework/HeadlessEditorDelegate.h"

class HeadlessKorvaEditor : public framework_test::HeadlessEditorDelegate
{
public:
  using Layout = std::function<void(iplug::igraphics::IGraphics&)>;

  HeadlessKorvaEditor(int width, int height, float scale, Layout layout)
      : HeadlessEditorDelegate(kNumParams, width, height, scale), mLayout(std::move(layout))
  {
    DeclareKorvaParameters([this](int i) { return GetParam(i); });
    SetLayoutFunction([this](iplug::igraphics::IGraphics* g) { mLayout(*g); });
    OpenWindow(nullptr);
  }
  ~HeadlessKorvaEditor() override { CloseWindow(); }

private:
  Layout mLayout;
};
