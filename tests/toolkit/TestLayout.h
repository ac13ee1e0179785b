#pragma once
// A small editor layout shared by the headless and the windowed tests: two knobs, an image switch, a
// caption on an enumerated parameter and a text, on a grey ground, with the points where each draws
// a known colour.
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "toolkit/ICaptionControl.h"
#include "toolkit/IGraphics.h"
#include "toolkit/ISVGSwitchControl.h"
#include "toolkit/ITextControl.h"
#include "toolkit/IVKnobControl.h"
#include "toolkit/SVGCache.h"

namespace toolkit_test
{

using namespace iplug::igraphics;

struct TestLayoutParams
{
  int knobA = 0;
  int knobB = 1;
  int wave = 2;   // two states: the switch
  int filter = 3; // enumerated: the caption
};

inline constexpr IColor kLayoutGround(255, 128, 128, 128);
inline constexpr int kLayoutWidth = 300;
inline constexpr int kLayoutHeight = 200;
inline const IRECT kKnobARect(10, 10, 90, 110);
inline const IRECT kKnobBRect(100, 10, 180, 110);
inline const IRECT kSwitchRect(200, 10, 240, 50);
inline const IRECT kCaptionRect(10, 130, 110, 150);
inline const IRECT kTextRect(130, 130, 290, 160);
inline constexpr float kKnobTrack = 6.f;

// State 0 is yellow; state 1 is green on its left half, blue on its right half.
inline constexpr char kSwitchOffSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<rect width="10" height="10" fill="#ffff00"/></svg>)";
inline constexpr char kSwitchOnSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
<rect width="5" height="10" fill="#00ff00"/><rect x="5" width="5" height="10" fill="#0000ff"/></svg>)";

// Knobs without label and value: the widget is the whole rectangle. Red value arc on a black track.
inline IVStyle LayoutKnobStyle()
{
  return IVStyle(false, false, {COLOR_TRANSPARENT, COLOR_RED, COLOR_WHITE, COLOR_BLUE})
      .WithDrawShadows(false);
}

// The editor point on a knob's arc at the angle (degrees, 0 at 12 o'clock, clockwise).
inline void KnobArcPoint(const IRECT& knob, float angle, float& x, float& y)
{
  const float r = 0.5f * std::min(knob.W(), knob.H()) - kKnobTrack;
  const float a = angle * static_cast<float>(M_PI) / 180.f;
  x = knob.MW() + r * std::sin(a);
  y = knob.MH() - r * std::cos(a);
}

inline void AttachTestLayout(IGraphics& g, const TestLayoutParams& p)
{
  g.AttachPanelBackground(kLayoutGround);
  auto knob = [&](const IRECT& r, int param)
  {
    g.AttachControl(new IVKnobControl(r, param, "", LayoutKnobStyle(), false, false, -135.f, 135.f, -135.f,
                                      EDirection::Vertical, DEFAULT_GEARING, kKnobTrack));
  };
  knob(kKnobARect, p.knobA);
  knob(kKnobBRect, p.knobB);
  const ISVG off = SVGCache::LoadFromBytes("layout_off.svg", kSwitchOffSvg, sizeof kSwitchOffSvg - 1);
  const ISVG on = SVGCache::LoadFromBytes("layout_on.svg", kSwitchOnSvg, sizeof kSwitchOnSvg - 1);
  g.AttachControl(new ISVGSwitchControl(kSwitchRect, {off, on}, p.wave));
  g.AttachControl(new ICaptionControl(kCaptionRect, p.filter, DEFAULT_TEXT, COLOR_WHITE, false));
  g.AttachControl(new ITextControl(kTextRect, "Korva", IText(20.f)));
}

// DejaVu Sans from the system under the font id; false when it is not installed.
inline bool LoadSystemTestFont(IGraphics& g, const char* fontID = DEFAULT_FONT)
{
  static const std::string bytes = []
  {
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }();
  return !bytes.empty() && g.LoadFont(fontID, bytes.data(), bytes.size());
}

} // namespace toolkit_test
