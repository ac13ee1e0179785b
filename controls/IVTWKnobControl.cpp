/*
 * Draws a rotary knob in three strata: a value arc, a cached layer with the ticks and the bevelled
 * body, and a pointer, with the modulation arc painted over everything. OnResize lays out the
 * widget square, label bar and value area that the drawing methods read, so it has to run before
 * the first draw. What depends on the value is drawn afresh each time, while the body and the
 * label sit in layers that are redrawn when a key built from their look changes. The setters for
 * modulation pass their data to IModControl and ask for a repaint.
 */
#include "controls/IVTWKnobControl.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "controls/TextBar.h"
#include "toolkit/IParamInfo.h"

using namespace iplug::igraphics;

namespace
{
// Ticks closer than a degree would merge into a ring; such a stepped display draws none between
// the ends.
constexpr int kMaxTickSteps = 270;
// Draw calls get the address of these blends only while the knob is disabled; otherwise they get a
// null blend.
const IBlend kDisabledBodyBlend(EBlend::Default, 0.5f);
const IBlend kDisabledLabelBlend(EBlend::Default, 0.25f);
} // namespace

IVTWKnobControl::IVTWKnobControl(const IRECT& bounds, float knobRadius, float labelHeight, float valueHeight,
                                 float gap, int paramIdx, const char* label, const IVStyle& style,
                                 IParamHoverFunction hoverFunc, bool bipolar, bool valueIsEditable,
                                 bool valueInWidget, bool labelOnTop, float a1, float a2, float aAnchor,
                                 EDirection direction, int displayFlags, double gearing, float arcThickness,
                                 bool promptsDisabled)
    : IVKnobControl(bounds, paramIdx, label, style, valueIsEditable, valueInWidget, a1, a2, aAnchor,
                    direction, gearing, 2.f),
      mKnobRadius(knobRadius), mLabelHeight(labelHeight), mValueHeight(valueHeight), mGap(gap),
      mArcThickness(arcThickness), mBipolar(bipolar ? 1 : 0), mHoverFunc(std::move(hoverFunc)),
      mDisplayFlags(displayFlags), mLabelOnTop(labelOnTop)
{
  SetPromptsDisabled(promptsDisabled);
}

IVTWKnobControl::~IVTWKnobControl() = default;

// The hover function may be empty, and calling an empty std::function throws, hence the test.
void IVTWKnobControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  IVKnobControl::OnMouseOver(x, y, mod);
  if (mHoverFunc) mHoverFunc(GetParamIdx());
}

// The widget square hangs from the top edge and is centred across; the value area sits on the
// bottom edge. With bounds 0 to 80 high, value height 15, gap 2 and label height 14, the value
// takes 65 to 80 and the label below the knob 49 to 63. Without a value area the label rests on
// the bottom edge.
void IVTWKnobControl::OnResize()
{
  const IRECT& b = GetRECT();
  const float c = b.MW();
  const float r = mKnobRadius;
  mWidgetBounds = IRECT(c - r, b.T, c + r, b.T + 2.f * r);
  mValueBounds = mStyle.showValue ? IRECT(b.L, b.B - mValueHeight, b.R, b.B) : IRECT();
  mLabelBounds = IRECT();
  if (mStyle.showLabel)
  {
    if (mLabelOnTop)
    {
      mLabelBounds = IRECT(b.L, b.T, b.R, b.T + mLabelHeight);
      mWidgetBounds = mWidgetBounds.GetVShifted(mLabelHeight + mLabelOffset);
    }
    else
    {
      const float bottom = mStyle.showValue ? mValueBounds.T - mGap : b.B;
      mLabelBounds = IRECT(b.L, bottom - mLabelHeight, b.R, bottom);
    }
  }
  MakeGradients();
  // The layer keys hold colours, text and state but no geometry, so a resize discards both layers
  // explicitly.
  mBodyCache.Invalidate();
  mLabelCache.Invalidate();
  SetDirty(false);
}

void IVTWKnobControl::MakeGradients()
{
  const IRECT& w = mWidgetBounds;
  mUpperGradient = IPattern::CreateLinearGradient(w.MW(), w.T, w.MW(), w.B,
                                                  {{GetColor(kX2), 0.f}, {GetColor(kX1), 0.99f}});
  mLowerGradient = IPattern::CreateLinearGradient(w.MW(), w.T, w.MW(), w.B,
                                                  {{GetColor(kX3), 0.f}, {GetColor(kX1), 0.99f}});
}

// A range of 0 to 4 gives 4 steps, hence five positions. A range that rounds to zero or exceeds a
// million gives 0, which callers take as no steps at all.
int IVTWKnobControl::NumSteps() const
{
  const IParamInfo* param = GetParam();
  if (!param) return 0;
  const double n = std::lround(param->GetMax() - param->GetMin());
  return n > 0.0 && n <= 1e6 ? static_cast<int>(n) : 0;
}

float IVTWKnobControl::GetDisplayAngle() const
{
  double v = GetValue();
  const int n = IsStepped() ? NumSteps() : 0;
  if (n > 0) v = std::round(v * n) / n; // halves away from zero
  return ValueToAngle(v);
}

// The upper end is never below the anchor angle. With the display off, from and to stay untouched;
// with an empty arc they are written although the result is false, so use them only after true.
bool IVTWKnobControl::GetModArc(float& from, float& to) const
{
  if (!mModEnabled) return false;
  const ModReach reach = GetModReach(GetValue());
  from = ValueToAngle(reach.lo);
  to = std::max(mAnchorAngle, ValueToAngle(reach.hi));
  return to > from;
}

void IVTWKnobControl::DrawTicksAndBody(IGraphics& g)
{
  MakeGradients(); // the style may have changed since the last resize
  const float cx = mWidgetBounds.MW();
  const float cy = mWidgetBounds.MH();
  const float r = mKnobRadius;
  const IColor& tick = GetColor(kFR);
  // The end ticks stand at fixed angles, not at the constructor's angle 1 and angle 2.
  g.DrawRadialLine(tick, cx, cy, -135.f, 0.93f * r, r);
  g.DrawRadialLine(tick, cx, cy, 135.f, 0.93f * r, r);
  if (!IsStepped())
  {
    g.DrawRadialLine(tick, cx, cy, 0.f, 0.95f * r, r);
  }
  else if (const int n = NumSteps(); n >= 2 && n <= kMaxTickSteps)
  {
    // The ends are already drawn, so k runs from 1 to n - 1: 4 steps add ticks at -67.5, 0 and
    // 67.5 degrees.
    for (int k = 1; k < n; ++k)
      g.DrawRadialLine(tick, cx, cy, -135.f + k * 270.f / n, 0.93f * r, r);
  }

  const IBlend* blend = IsDisabled() ? &kDisabledBodyBlend : nullptr;
  // The discs shrink from 0.7 to 0.48 of the radius and each covers the middle of the one before,
  // so their order makes the rings of the bevel.
  g.FillCircle(GetColor(kBG), cx, cy, 0.7f * r, blend);
  g.PathClear();
  g.PathCircle(cx, cy, 0.65f * r);
  g.PathFill(mUpperGradient, {}, blend);
  g.PathCircle(cx, cy, 0.52f * r);
  g.PathFill(mLowerGradient, {}, blend);
  g.FillCircle(GetColor(kHL), cx, cy, 0.48f * r, blend);
}

void IVTWKnobControl::DrawWidget(IGraphics& g)
{
  const float cx = mWidgetBounds.MW();
  const float cy = mWidgetBounds.MH();
  const float r = mKnobRadius;
  const float t = mArcThickness;
  const float a = GetDisplayAngle();
  const bool enabled = !IsDisabled();

  if (enabled)
  {
    const float from = mBipolar ? 0.f : mAnchorAngle;
    // A bipolar value left of 12 o'clock has a negative angle, so the ends are sorted: -60 degrees
    // draws from -60 to 0. At radius 30 and thickness 3 the arc runs at 24.6, outside the body's
    // 21 and inside the ticks' 27.9.
    g.DrawArc(GetColor(kFG), cx, cy, 0.72f * r + t, std::min(a, from), std::max(a, from), nullptr, t);
  }
  // The ticks and the body do not follow the value: one layer, redrawn when the look changes.
  uint64_t key =
      LayerCache::Mix(enabled ? 1u : 0u, IsStepped() ? static_cast<uint64_t>(NumSteps()) + 1u : 0u);
  // Colours belong in the key so that a style change redraws the layer. The step count is mixed in
  // plus one, which keeps a stepped display without steps (1) apart from a continuous one (0).
  for (EVColor c : {kBG, kFR, kHL, kX1, kX2, kX3})
    key = LayerCache::Mix(key, GetColor(c));
  mBodyCache.Draw(g, *this, mWidgetBounds.GetPadded(1.f), key,
                  [this](IGraphics& lg) { DrawTicksAndBody(lg); });
  // The pointer follows the value, so it stays out of the layer and goes on after it, or the body
  // would cover it.
  if (enabled) g.DrawRadialLine(GetColor(kFR), cx, cy, a, 0.15f * r, 0.49f * r, nullptr, 2.f);
}

void IVTWKnobControl::DrawLabel(IGraphics& g)
{
  if (!mStyle.showLabel || mLabelBounds.H() <= 0.f) return;
  const bool disabled = IsDisabled();
  const IText& text = mStyle.labelText;
  // A further text attribute that alters the bar's look would have to be mixed in here too, or the
  // old layer could stay on screen.
  uint64_t key = LayerCache::Mix(std::hash<std::string>{}(mLabelStr), disabled ? 1u : 0u);
  key = LayerCache::Mix(LayerCache::Mix(key, text.mFGColor), text.mTextEntryBGColor);
  key = LayerCache::Mix(LayerCache::Mix(key, std::hash<std::string>{}(text.mFont)),
                        std::hash<float>{}(text.mSize));
  mLabelCache.Draw(
      g, *this, key, [&] { return TextBarArea(g, mLabelBounds, text, mLabelStr.c_str()); },
      [this, disabled](IGraphics& lg)
      {
        DrawTextBar(lg, mLabelBounds, mStyle.labelText, mLabelStr.c_str(),
                    disabled ? &kDisabledLabelBlend : nullptr);
      });
}

void IVTWKnobControl::DrawValue(IGraphics& g, bool)
{
  if (!mStyle.showValue || mValueBounds.H() <= 0.f) return;
  DrawTextBar(g, mValueBounds, mStyle.valueText, mValueStr.c_str());
}

void IVTWKnobControl::Draw(IGraphics& g)
{
  // The modulation arc reaches a little past the widget square; nothing may land outside the
  // area a redraw of this control repaints.
  g.PathClipRegion(GetRECT());
  // DrawValue only reads the string, so it is refreshed first.
  if (mStyle.showValue) UpdateValueStr();
  DrawWidget(g);
  DrawLabel(g);
  DrawValue(g, false);
  float from = 0.f, to = 0.f;
  if (GetModArc(from, to))
  {
    const float r = mKnobRadius;
    const float t = mArcThickness;
    // This radius exceeds the value arc's by 0.04 r + 2.28, or 3.48 pixels at radius 30, whatever
    // the thickness; arcs thicker than that overlap.
    g.DrawArc(GetColor(kSH), mWidgetBounds.MW(), mWidgetBounds.MH(), (r + 3.f) * 0.76f + t, from, to, nullptr,
              t);
  }
}

// False requests the repaint without running the control's action, since the parameter has not
// changed.
void IVTWKnobControl::SetNumModSlots(int n)
{
  IModControl::SetNumModSlots(n);
  SetDirty(false);
}

void IVTWKnobControl::SetModRange(int slot, float minOffset, float maxOffset)
{
  IModControl::SetModRange(slot, minOffset, maxOffset);
  SetDirty(false);
}
