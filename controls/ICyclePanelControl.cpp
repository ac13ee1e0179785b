/*
 * Shows the picture for the parameter's current value and steps through the pictures with two
 * child buttons. A press on the panel is handed to the button under it, and that button's action
 * calls a step. The step reads the parameter again, moves the index with wrap-around and sends it
 * back as a normalized value. Drawing reads the parameter too, so the index is a working copy that
 * either path may refresh.
 */
#include "controls/ICyclePanelControl.h"

#include <algorithm>
#include <cmath>

#include "controls/ITextActionControl.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

namespace iplug::igraphics
{

// mLastIndex is declared before mPictures and so is initialized first, while the pictures argument
// still holds its elements. Moving the declaration below mPictures would count an emptied vector.
ICyclePanelControl::ICyclePanelControl(const IRECT& bounds, int paramIdx, std::vector<ISVG> pictures,
                                       IParamHoverFunction hoverFunc, const IText& glyphStyle,
                                       float buttonWidth, const IColor& bgColor, const char* prevGlyph,
                                       const char* nextGlyph)
    : IControl(bounds, paramIdx), mLastIndex(static_cast<int>(pictures.size()) - 1), mGlyphStyle(glyphStyle),
      mBGColor(bgColor), mButtonWidth(buttonWidth), mPictures(std::move(pictures)),
      mHoverFunc(std::move(hoverFunc)), mPrevGlyph(prevGlyph ? prevGlyph : ""),
      mNextGlyph(nextGlyph ? nextGlyph : "")
{
  // A press on the picture changes nothing, so the host hears of no gesture for it.
  SetGestureAtPress(false);
  OnResize();
}

void ICyclePanelControl::OnResize()
{
  const IRECT& r = GetRECT();
  const float w = mButtonWidth;
  mPrevRect = IRECT(r.L, r.T, r.L + w, r.B);
  mNextRect = IRECT(r.R - w, r.T, r.R, r.B);
  mPictureRect = IRECT(r.L + w, r.T + 8.f, r.R - w, r.B - 2.f);
  // The constructor calls this before the buttons exist; OnAttached then creates them with the
  // rectangles worked out here.
  if (mPrevButton) mPrevButton->SetTargetAndDrawRECTs(mPrevRect);
  if (mNextButton) mNextButton->SetTargetAndDrawRECTs(mNextRect);
}

void ICyclePanelControl::OnAttached()
{
  IGraphics* g = GetUI();
  if (!g || mPrevButton) return;
  mPrevButton = new ITextActionControl(
      mPrevRect, mPrevGlyph.c_str(), [this](IControl*) { StepBack(); }, mGlyphStyle, COLOR_TRANSPARENT,
      false);
  mNextButton = new ITextActionControl(
      mNextRect, mNextGlyph.c_str(), [this](IControl*) { StepForward(); }, mGlyphStyle, COLOR_TRANSPARENT,
      false);
  g->AttachControl(mPrevButton);
  g->AttachControl(mNextButton);
  // Hide skips buttons that do not exist yet, so a panel hidden before it was attached passes its
  // state on here.
  mPrevButton->Hide(IsHidden());
  mNextButton->Hide(IsHidden());
}

void ICyclePanelControl::FollowParameter()
{
  if (const IParamInfo* param = GetParam())
  {
    const double plain = param->FromNormalized(GetValue());
    // A value that is not finite cannot be converted to an int, so the last index stays.
    if (std::isfinite(plain)) mCurrentIndex = static_cast<int>(plain);
  }
}

void ICyclePanelControl::Draw(IGraphics& g)
{
  g.FillRect(mBGColor, GetRECT());
  if (!GetParam()) return;
  FollowParameter();
  if (mCurrentIndex >= 0 && mCurrentIndex <= mLastIndex)
    g.DrawSVG(mPictures[static_cast<size_t>(mCurrentIndex)], mPictureRect);
}

void ICyclePanelControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (!mod.L && !mod.R) return;
  if (mPrevButton && mPrevRect.Contains(x, y))
    mPrevButton->OnMouseDown(x, y, mod);
  else if (mNextButton && mNextRect.Contains(x, y))
    mNextButton->OnMouseDown(x, y, mod);
}

void ICyclePanelControl::StepBack()
{
  // A value from the host may not have been drawn yet: step from the parameter's own.
  FollowParameter();
  // With four pictures, index 0 goes to 3. Without pictures mLastIndex is -1, and SelectIndex
  // turns that index away.
  mCurrentIndex = mCurrentIndex <= 0 ? mLastIndex : mCurrentIndex - 1;
  SelectIndex();
}

void ICyclePanelControl::StepForward()
{
  FollowParameter();
  mCurrentIndex = mCurrentIndex < mLastIndex ? mCurrentIndex + 1 : 0;
  SelectIndex();
}

void ICyclePanelControl::SelectIndex()
{
  if (mCurrentIndex < 0 || mCurrentIndex >= static_cast<int>(mPictures.size())) return;
  const IParamInfo* param = GetParam();
  if (!param) return;
  double v = mCurrentIndex;
  if (param->GetStepped() && param->GetStep() > 0.0) v = std::round(v / param->GetStep()) * param->GetStep();
  v = std::clamp(v, param->GetMin(), param->GetMax());
  // The index is itself the plain value: index 3 on a linear range of 0 to 4 is sent as 0.75.
  SetValue(std::clamp(param->ToNormalized(v), 0.0, 1.0), 0);
  SetDirty(true);
}

void ICyclePanelControl::OnMouseOver(float, float, const IMouseMod&)
{
  if (mHoverFunc) mHoverFunc(GetParamIdx());
}

void ICyclePanelControl::Hide(bool hide)
{
  IControl::Hide(hide);
  if (mPrevButton) mPrevButton->Hide(hide);
  if (mNextButton) mNextButton->Hide(hide);
}

void ICyclePanelControl::SetDisabled(bool disable)
{
  IControl::SetDisabled(disable);
  if (mPrevButton) mPrevButton->SetDisabled(disable);
  if (mNextButton) mNextButton->SetDisabled(disable);
}

} // namespace iplug::igraphics
