#pragma once
// A headless editor with one product knob or value field on the section colour, and the pixels of
// its render in editor coordinates (device pixels under editor points), at any scale.
#include <cmath>
#include <memory>

#include "controls/IVTWKnobControl.h"
#include "editor/ControlStyles.h"
#include "editor/Palette.h"
#include "tests/controls/ControlsFixture.h"
#include "toolkit/IParamInfo.h"

namespace knob_test
{

using namespace iplug::igraphics;
using toolkit_test::FakeParam;

inline constexpr IColor kGround = COLOR_FRAME_BODY;

struct Rig
{
  explicit Rig(float scale = 1.f, int w = 220, int h = 120) : ed(w, h, scale), scale(scale)
  {
    ed.g().AttachPanelBackground(kGround);
  }

  int AddParam(std::unique_ptr<FakeParam> p) { return ed.delegate.AddParam(std::move(p)); }
  FakeParam& Param(int idx) { return *ed.delegate.mParams[static_cast<size_t>(idx)]; }
  IGraphics& g() { return ed.g(); }

  // Attaches the control and gives it its parameter's value, as an opening editor does.
  template <typename T> T* Attach(T* c)
  {
    g().AttachControl(c);
    if (const IParamInfo* p = c->GetParam()) c->SetValueFromDelegate(p->ToNormalized(p->Value()));
    ed.delegate.mCalls.clear();
    return c;
  }

  void Render() { ed.window->RenderAll(); }
  IColor At(float x, float y) const
  {
    return ed.window->GetPixel(static_cast<int>(std::floor(x * scale)),
                               static_cast<int>(std::floor(y * scale)));
  }
  // The pixel at the angle (degrees, 0 at 12 o'clock, clockwise) and radius around a centre.
  IColor AtPolar(float cx, float cy, float angle, float radius) const
  {
    const double a = angle * M_PI / 180.0;
    return At(cx + radius * static_cast<float>(std::sin(a)), cy - radius * static_cast<float>(std::cos(a)));
  }
  std::vector<std::string>& Calls() { return ed.delegate.mCalls; }

  controls_test::ControlsEditor ed;
  float scale;
};

inline bool Near(const IColor& a, const IColor& b, int tol = 2)
{
  return std::abs(a.R - b.R) <= tol && std::abs(a.G - b.G) <= tol && std::abs(a.B - b.B) <= tol &&
         std::abs(a.A - b.A) <= tol;
}

// c over the ground at c's alpha times the weight.
inline IColor Over(const IColor& c, const IColor& ground, float weight = 1.f)
{
  const float a = c.A / 255.f * weight;
  auto mix = [a](int top, int bottom) { return static_cast<int>(std::lround(bottom + a * (top - bottom))); };
  return IColor(255, mix(c.R, ground.R), mix(c.G, ground.G), mix(c.B, ground.B));
}

// The layout's standard knob: radius 27, label and value height 20, gap 4, angles -135 .. 135 from
// -135, gearing 4, arc thickness 3, prompts disabled.
inline IVTWKnobControl* StandardKnob(const IRECT& r, int param, bool bipolar = false, int flags = 0,
                                     const IVStyle& style = STYLE_KNOB, IParamHoverFunction hover = nullptr)
{
  return new IVTWKnobControl(r, 27.f, 20.f, 20.f, 4.f, param, "FM AMT", style, std::move(hover), bipolar,
                             false, false, false, -135.f, 135.f, -135.f, EDirection::Vertical, flags, 4.0,
                             3.f, true);
}

} // namespace knob_test
