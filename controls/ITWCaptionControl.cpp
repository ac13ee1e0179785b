/*
 * Shows a parameter's value as text and lets a popup menu choose another. Draw refreshes mStr from
 * the parameter before the text is measured, so the placement beside the arrow fits what is drawn.
 * A press fills mValueMenu with tagged items, and OnPopupMenuSelection turns the chosen tag back
 * into a normalised value. The menu is a member and so outlives the press that opened it.
 */
#include "controls/ITWCaptionControl.h"

#include <algorithm>
#include <cmath>

#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

ITWCaptionControl::ITWCaptionControl(const IRECT& bounds, int paramIdx, IParamHoverFunction hoverFunc,
                                     const IText& text, const IColor& bgColor, bool showParamLabel,
                                     std::vector<std::string> valueNames, const IColor& arrowColor,
                                     const IColor& arrowMouseOverColor)
    : ICaptionControl(bounds, paramIdx, text, bgColor, showParamLabel), mValueNames(std::move(valueNames)),
      mHoverFunc(std::move(hoverFunc))
{
  SetArrowColors(arrowColor, arrowMouseOverColor);
}

std::string ITWCaptionControl::MakeBoxText() const
{
  const IParamInfo* param = GetParam();
  if (!param) return std::string();
  // Conversion from the normalised value can land just beside a whole number: 1.9999 rounds to
  // name 2, where a cast would pick 1.
  const long v = std::lround(param->FromNormalized(GetValue()));
  // A names list that does not reach this value falls back to the display text.
  if (v < 0 || static_cast<size_t>(v) >= mValueNames.size()) return MakeCaption();
  std::string text = mValueNames[static_cast<size_t>(v)];
  if (mShowParamLabel)
  {
    text += " ";
    text += param->GetLabel();
  }
  return text;
}

IRECT ITWCaptionControl::TextRECT(IGraphics& g) const
{
  const IRECT& r = GetRECT();
  if (!mTri.HasArea() || mStr.empty()) return r;
  // A long name centred over the whole box would run under the arrow: it is centred beside it instead.
  IRECT measured = r;
  g.MeasureText(mText, mStr.c_str(), measured);
  if (mText.mAlign == EAlign::Far)
    return measured.L < mTri.R + kArrowGap ? IRECT(mTri.R + kArrowGap, r.T, r.R, r.B) : r;
  // With the arrow's left edge at 90 the limit is 88: a text ending at 89 is confined to the part
  // left of 88, one ending at 88 keeps the whole box.
  return measured.R > mTri.L - kArrowGap ? IRECT(r.L, r.T, mTri.L - kArrowGap, r.B) : r;
}

void ITWCaptionControl::Draw(IGraphics& g)
{
  // Without a parameter the text set earlier stays.
  if (GetParamIdx() >= 0) mStr = MakeBoxText();
  if (mBGColor.A > 0) g.FillRect(mBGColor, GetRECT());
  if (!mStr.empty()) g.DrawText(mText, mStr.c_str(), TextRECT(g));
  DrawArrow(g);
}

void ITWCaptionControl::OnMouseDown(float, float, const IMouseMod& mod)
{
  if (!mod.L && !mod.R) return;
  const IParamInfo* param = GetParam();
  if (!param || !GetUI()) return;
  const int n = param->NDisplayTexts();
  std::string current;
  param->GetDisplay(GetValue(), true, current);

  // The menu is reused, so the items of the last press must go first.
  mValueMenu.Clear(true);
  mValueMenu.SetPrefix(0);
  mValueMenu.SetChosenItemIdx(-1);
  mValueMenu.SetMultiCheck(false);
  for (int i = 0; i < n; ++i)
  {
    const char* text = param->GetDisplayTextAtIdx(i);
    // The index doubles as the tag, which OnPopupMenuSelection reads as the parameter value before
    // normalising.
    mValueMenu.AddItem(text, i, current == text ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  }
  mValueMenu.SetRootTitle(param->GetName());
  GetUI()->CreatePopupMenu(*this, mValueMenu, GetRECT(), 0);
}

void ITWCaptionControl::OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx)
{
  const IParamInfo* param = valIdx >= 0 ? GetParam(valIdx) : nullptr;
  if (!pSelectedMenu || !param || GetPromptsDisabled()) return;
  const int chosen = pSelectedMenu->GetChosenItemIdx();
  // The -1 set before the menu opened counts as no choice.
  if (chosen < 0 || chosen >= pSelectedMenu->NItems()) return;
  const IPopupMenu::Item* item = pSelectedMenu->GetItem(chosen);
  if (!item) return;
  double v = item->GetTag();
  if (param->GetStepped() && param->GetStep() > 0.0) v = std::round(v / param->GetStep()) * param->GetStep();
  // Clamped after the rounding, which can overshoot: with step 2 and maximum 5, tag 5 rounds to 6
  // and comes back to 5.
  v = std::clamp(v, param->GetMin(), param->GetMax());
  SetValueFromUserInput(std::clamp(param->ToNormalized(v), 0.0, 1.0), valIdx);
}

void ITWCaptionControl::OnMouseOver(float x, float y, const IMouseMod& mod)
{
  ICaptionControl::OnMouseOver(x, y, mod);
  if (mHoverFunc) mHoverFunc(GetParamIdx());
}

} // namespace iplug::igraphics
