/*
 * Edits a number one decimal place at a time. A press turns the pointer position into a digit pair
 * and stores that pair's place value; drags and clicks then change the parameter by whole
 * multiples of it. A click is fed in as a ten-pixel drag, so both share the accumulator and its
 * step count, while the wheel picks a place and steps directly. The place has to be picked before
 * anything steps, and a drag keeps the one from its press even when the pointer moves over other
 * digits.
 */
#include "controls/IFloatValueMouseDragControl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

namespace
{
constexpr float kPixelsPerStep = 10.f;
constexpr float kFinePixelsPerStep = 100.f;
const IBlend kPairMarkBlend(EBlend::Default, 0.4f);

// Whole steps in an accumulator of pixels, towards zero.
int StepsIn(float accumulator, float pixelsPerStep)
{
  return static_cast<int>(accumulator / pixelsPerStep);
}
} // namespace

IFloatValueMouseDragControl::IFloatValueMouseDragControl(const IRECT& bounds, float labelHeight,
                                                         const char* label, int paramIdx, float valueInset,
                                                         bool valueIsEditable, bool valueInWidget,
                                                         float cellWidth, const IVStyle& style,
                                                         IParamHoverFunction hoverFunc, EDirection direction,
                                                         double gearing, int digits, int decimals)
    : IValueMouseDragControl(bounds, labelHeight, label, paramIdx, valueInset, valueIsEditable, valueInWidget,
                             style, std::move(hoverFunc), direction, gearing),
      mCellWidth(cellWidth > 0.f ? cellWidth : 1.f), mDigits(std::clamp(digits, 1, 16)),
      mDecimals(std::clamp(decimals, 1, 8))
{
  // The width counts the point as well: 4 digits and 2 decimals give "%07.2f". The clamps above
  // keep the longest format at "%025.8f", seven characters and the terminator, which the buffer
  // holds; wider limits would need a larger one.
  char format[9];
  std::snprintf(format, sizeof format, "%%0%i.%if", Width(), mDecimals);
  mFormat = format;
}

IFloatValueMouseDragControl::~IFloatValueMouseDragControl() = default;

bool IFloatValueMouseDragControl::PickDigit(float x)
{
  const int last = mDigits + mDecimals;
  const float cell = std::floor((x - mValueBounds.L) / mCellWidth);
  // Positions beside the row count as its first or last cell. The finite check and the clamp come
  // before the cast, which is undefined for values an int cannot hold.
  int p = std::isfinite(cell) ? static_cast<int>(std::clamp(cell, 0.f, static_cast<float>(last))) : 0;
  const bool onPoint = p == mDigits;
  if (onPoint) p = mDigits + 1;
  // Digits go in pairs: the pair's lower place before the point, its second decimal after it.
  if (p < mDigits)
    p |= 1;
  else if ((p & 1) != 0)
    p = std::min(p + 1, last);
  // With 4 digits and 2 decimals, cells 0 and 1 give a step of 100, cells 2 and 3 a step of 1, and
  // cells 5 and 6 a step of 0.01.
  mDragStep = p < mDigits ? std::pow(10.0, std::max(0, mDigits - 1 - p)) : std::pow(10.0, mDigits - p);
  return onPoint;
}

void IFloatValueMouseDragControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (IsDisabled()) return;
  // Every press starts counting afresh: movement left over from an earlier press must not decide
  // whether this click steps.
  mAccumulator = 0.f;
  // Ten pixels are exactly one coarse step. The drag gets a modifier of its own instead of the
  // press's, because with the fine key held ten pixels would be only a tenth of a step.
  if (!PickDigit(x)) OnMouseDrag(x, y, 0.f, y <= mValueBounds.MH() ? -10.f : 10.f, IMouseMod(true));
  IValueMouseDragControl::OnMouseDown(x, y, mod);
}

void IFloatValueMouseDragControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  OnMouseDown(x, y, mod);
}

void IFloatValueMouseDragControl::OnMouseDrag(float, float, float, float dY, const IMouseMod& mod)
{
  const float pixelsPerStep = mod.Fine() ? kFinePixelsPerStep : kPixelsPerStep;
  const float before = mAccumulator;
  const float after = before - dY; // upward movement makes it grow
  // Movement gathers until it fills a step: three upward moves of 4 pixels reach 12, which steps
  // once. The accumulator then restarts at zero, so the 2 pixels left over are dropped.
  const int n = StepsIn(after, pixelsPerStep);
  if (StepsIn(before, pixelsPerStep) == n)
  {
    mAccumulator = after;
    return;
  }
  if (!GetParam() || !(mDragStep > 0.0))
  {
    mAccumulator = after;
    return;
  }
  mAccumulator = 0.f;
  Step(n);
}

void IFloatValueMouseDragControl::OnMouseWheel(float x, float, const IMouseMod&, float delta)
{
  // PickDigit stands last because it also stores the place value; a disabled control or a zero
  // delta leaves the earlier choice alone.
  if (IsDisabled() || !(delta != 0.f) || PickDigit(x)) return;
  Step(delta > 0.f ? 1 : -1);
}

void IFloatValueMouseDragControl::Step(int n)
{
  const IParamInfo* param = GetParam();
  if (!param || !(mDragStep > 0.0)) return;
  const double current = param->Constrain(param->FromNormalized(GetValue()));
  // The sum is made in plain units, since the place value is a plain amount: from 95 with a
  // maximum of 100, a step of 10 is held at 100.
  const double next = param->Constrain(std::clamp(current + n * mDragStep, param->GetMin(), param->GetMax()));
  const double normalized = std::clamp(param->ToNormalized(next), 0.0, 1.0);
  // A step against a limit ends where it began, and nothing is sent.
  if (normalized == GetValue()) return;
  SetValue(normalized);
  SetDirty(true);
}

std::string IFloatValueMouseDragControl::GetDigitText() const
{
  const IParamInfo* param = GetParam();
  const double plain = param ? param->FromNormalized(GetValue()) : 0.0;
  // One byte more than the cells, for the terminator. A number too wide for the row loses its last
  // characters: 123.45 in a row of five cells reads "123.4".
  std::string text(static_cast<size_t>(Width()) + 1, '\0');
  std::snprintf(text.data(), text.size(), mFormat.c_str(), plain);
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

IRECT IFloatValueMouseDragControl::GetCell(int k) const
{
  const float left = mValueBounds.L + k * mCellWidth;
  return IRECT(left, mValueBounds.T, left + mCellWidth, mValueBounds.B);
}

void IFloatValueMouseDragControl::DrawValue(IGraphics& g, bool)
{
  if (!mStyle.showValue) return;
  g.FillRect(mStyle.valueText.mTextEntryBGColor, mValueBox);
  // Full opacity also while disabled: the digits stay readable.
  const IText cellText = mStyle.valueText.WithAlign(EAlign::Center);
  const std::string text = GetDigitText();
  char ch[2] = {0, 0};
  for (size_t k = 0; k < text.size(); ++k)
  {
    ch[0] = text[k];
    g.DrawText(cellText, ch, GetCell(static_cast<int>(k)));
  }

  // Marks above and below each digit pair, on whole device pixels so that they stay one sharp line.
  const float scale = g.GetTotalScale() > 0.f ? g.GetTotalScale() : 1.f;
  // The thickness is a whole number of device pixels, at least one: at a scale of 1.5 it is 2
  // device pixels, or 1.33 editor pixels.
  const float rows = std::max(1.f, std::round(scale)) / scale;
  auto mark = [&](float x1, float x2, float y)
  {
    const float top = std::floor((y - 0.5f) * scale + 0.5f) / scale;
    g.FillRect(mStyle.valueText.mFGColor, IRECT(x1, top, x2, top + rows), &kPairMarkBlend);
  };
  const float w = mCellWidth;
  auto pairs = [&](float& x, int count)
  {
    for (int i = 0; i < count; ++i, x += 2.f * w)
    {
      mark(x + 1.f, x + 2.f * w - 1.f, mValueBounds.T + 3.f);
      mark(x + 1.f, x + 2.f * w - 1.f, mValueBounds.B - 1.f);
    }
  };
  float x = GetRECT().L + 2.f;
  pairs(x, mDigits / 2);
  // pairs moved x past the integer digits through its reference; one more cell skips the point.
  x += w;
  pairs(x, mDecimals / 2);
}

} // namespace iplug::igraphics
