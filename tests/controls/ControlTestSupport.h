#pragma once
// What the control tests share: a headless editor over fake parameters, plain-colour pictures, the
// lines the plug-in received, and reading the rendered pixels in editor coordinates.
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/toolkit/TestSupport.h"
#include "toolkit/IPopupMenu.h"
#include "toolkit/PopupMenuOverlay.h"
#include "toolkit/SVGCache.h"

namespace controls_test
{

using namespace iplug::igraphics;
using toolkit_test::FakeParam;
using Calls = std::vector<std::string>;

// A picture filled with one colour, cached under its name.
inline ISVG SolidPicture(const std::string& name, const IColor& c, int w = 80, int h = 30)
{
  char fill[16];
  std::snprintf(fill, sizeof fill, "#%02x%02x%02x", c.R, c.G, c.B);
  const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) +
                          "\" height=\"" + std::to_string(h) + "\"><rect width=\"" + std::to_string(w) +
                          "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill + "\"/></svg>";
  return SVGCache::LoadFromBytes(name.c_str(), svg.data(), svg.size());
}

inline std::unique_ptr<FakeParam> EnumParam(const char* name, std::vector<std::string> texts,
                                            double value = 0)
{
  const double max = static_cast<double>(texts.size()) - 1.0;
  auto p = std::make_unique<FakeParam>(name, 0, max, value, 1, std::move(texts), IParamInfo::kKindEnum);
  return p;
}

struct ControlEditor
{
  explicit ControlEditor(int w = 300, int h = 200, float scale = 1.f) : ed(w, h, scale), scale(scale)
  {
    hasFont = ed.LoadTestFont();
  }

  IGraphics& g() { return ed.g(); }
  int AddParam(std::unique_ptr<FakeParam> p) { return ed.delegate.AddParam(std::move(p)); }
  FakeParam& Param(int idx) { return *ed.delegate.mParams[static_cast<size_t>(idx)]; }

  // Attaches the control and gives it its parameter's value, as the editor does when it opens.
  template <typename T> T* Attach(T* c)
  {
    g().AttachControl(c);
    if (const IParamInfo* p = c->GetParam()) c->SetValueFromDelegate(p->ToNormalized(p->Value()));
    ed.delegate.mCalls.clear();
    return c;
  }

  void Click(float x, float y, bool right = false)
  {
    const IMouseMod mod(!right, right);
    g().OnMouseDown(x, y, mod);
    g().OnMouseUp(x, y, mod);
  }
  // Chooses item idx of the open root menu, opened at the anchor.
  void ChooseItem(const IRECT& anchor, int idx)
  {
    const IPopupMenu* menu = g().GetOpenPopupMenu();
    ASSERT_NE(menu, nullptr);
    IPopupMenu copy(menu->GetRootTitle());
    for (int i = 0; i < menu->NItems(); ++i)
      copy.AddItem(menu->GetItemText(i), i);
    const IRECT r = PopupMenuOverlay(g(), copy, anchor).GetItemRect(0, idx);
    Click(r.MW(), r.MH());
  }

  // The gesture and value lines the plug-in received.
  Calls Sent() const
  {
    Calls out;
    for (const std::string& c : ed.delegate.mCalls)
      if (c.rfind("begin", 0) == 0 || c.rfind("end", 0) == 0 || c.rfind("value", 0) == 0) out.push_back(c);
    return out;
  }
  void ClearSent() { ed.delegate.mCalls.clear(); }

  // The colour of the device pixel under the editor point.
  IColor At(float x, float y) const
  {
    return ed.window->GetPixel(static_cast<int>(x * scale), static_cast<int>(y * scale));
  }
  // Device pixels of the editor rectangle that differ from the colour.
  int CountDiffering(const IRECT& r, const IColor& c) const
  {
    int n = 0;
    for (int y = static_cast<int>(r.T * scale); y < static_cast<int>(r.B * scale); ++y)
      for (int x = static_cast<int>(r.L * scale); x < static_cast<int>(r.R * scale); ++x)
        n += ed.window->GetPixel(x, y) != c;
    return n;
  }

  toolkit_test::HeadlessEditor ed;
  float scale;
  bool hasFont = false;
};

// Colours equal within a rounding step per channel.
inline bool NearColour(const IColor& a, const IColor& b, int tol = 2)
{
  return std::abs(a.A - b.A) <= tol && std::abs(a.R - b.R) <= tol && std::abs(a.G - b.G) <= tol &&
         std::abs(a.B - b.B) <= tol;
}

class Scaled : public ::testing::TestWithParam<float>
{
};

} // namespace controls_test
