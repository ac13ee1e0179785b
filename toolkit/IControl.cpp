/*
 * Keeps a control's values and routes changes to them in two directions. A user change reaches
 * SetDirty with the action on, which sends the slot to the plug-in, updates peer controls and runs
 * the action; a value from the plug-in only asks for a redraw, so nothing echoes back. Prompts end
 * in OnPopupMenuSelection or OnTextEntryCompletion, which feed the first path. Whatever needs the
 * context is skipped while mGraphics is null.
 */
#include "toolkit/IControl.h"

#include <algorithm>
#include <cmath>

#include "toolkit/IGraphics.h"
#include "toolkit/IGraphicsDelegate.h"
#include "toolkit/IParamInfo.h"
#include "toolkit/IPopupMenu.h"

namespace iplug::igraphics
{

IControl::IControl(const IRECT& bounds, int paramIdx, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mVals{{paramIdx, 0.0}}, mActionFunc(std::move(action))
{
}

IControl::IControl(const IRECT& bounds, std::initializer_list<int> params, IActionFunction action)
    : mRECT(bounds), mTargetRECT(bounds), mActionFunc(std::move(action))
{
  for (int p : params)
    mVals.push_back({p, 0.0});
  // Keeps at least one slot, so the default index 0 is in range.
  if (mVals.empty()) mVals.push_back({kNoParameter, 0.0});
}

IControl::~IControl() = default;

void IControl::OnMouseOver(float, float, const IMouseMod&)
{
  // This runs on every move, so only the change of state asks for a redraw.
  if (!mMouseIsOver)
  {
    mMouseIsOver = true;
    SetDirty(false);
  }
}

void IControl::OnMouseOut()
{
  if (mMouseIsOver)
  {
    mMouseIsOver = false;
    SetDirty(false);
  }
}

void IControl::OnPopupMenuSelection(IPopupMenu* pSelectedMenu, int valIdx)
{
  const IParamInfo* param = GetParam(valIdx);
  if (!pSelectedMenu || !param) return;
  const IPopupMenu::Item* item = pSelectedMenu->GetChosenItem();
  if (!item) return;
  // The tag is a plain value: tag 2 on a linear parameter from 0 to 4 becomes 0.5.
  SetValueFromUserInput(param->ToNormalized(param->Constrain(item->GetTag())), valIdx);
}

void IControl::OnTextEntryCompletion(const char* text, int valIdx)
{
  const IParamInfo* param = GetParam(valIdx);
  double plain = 0.0;
  if (param && text && param->TryStringToValue(text, plain))
    SetValueFromUserInput(param->ToNormalized(plain), valIdx);
}

void IControl::SetValueFromDelegate(double value, int valIdx)
{
  // An equal value is dropped without a redraw.
  if (valIdx < 0 || valIdx >= NVals() || GetValue(valIdx) == value) return;
  SetValue(value, valIdx);
  SetDirty(false);
}

void IControl::Hide(bool hide)
{
  mHide = hide;
  // GetMouseControl skips hidden controls, so the flag is cleared here at once.
  if (hide) mMouseIsOver = false;
  SetDirty(false);
}

void IControl::SetDisabled(bool disable)
{
  mDisabled = disable;
  SetDirty(false);
}

void IControl::SendSlotToPlugin(int valIdx)
{
  const int paramIdx = GetParamIdx(valIdx);
  if (!mGraphics || paramIdx < 0) return;
  mGraphics->SendParameterValueFromUI(paramIdx, GetValue(valIdx));
  // Peers take the value through SetValueFromDelegate, whose default sends nothing, so linked
  // controls do not set each other off in a loop.
  mGraphics->UpdatePeerControls(*this, valIdx);
}

void IControl::SetDirty(bool triggerAction, int valIdx)
{
  mDirty = true;
  if (!triggerAction) return;
  if (valIdx == kNoValIdx)
  {
    for (int i = 0; i < NVals(); ++i)
      SendSlotToPlugin(i);
  }
  else
  {
    SendSlotToPlugin(valIdx);
  }
  // A copy: an action may replace the control's action.
  IActionFunction action = mActionFunc;
  if (action) action(this);
}

void IControl::OnEndAnimation()
{
  mAnimationFunc = nullptr;
  SetDirty(false);
}

void IControl::SetTargetAndDrawRECTs(const IRECT& r)
{
  mRECT = r;
  mTargetRECT = r;
  OnResize();
  SetDirty(false);
}

int IControl::GetParamIdx(int valIdx) const
{
  return valIdx >= 0 && valIdx < NVals() ? mVals[static_cast<size_t>(valIdx)].paramIdx : kNoParameter;
}

void IControl::SetParamIdx(int paramIdx, int valIdx)
{
  if (valIdx >= 0 && valIdx < NVals()) mVals[static_cast<size_t>(valIdx)].paramIdx = paramIdx;
}

int IControl::LinkedToParam(int paramIdx) const
{
  // Refused before the search, so that slots without a parameter do not match a negative index.
  if (paramIdx < 0) return -1;
  // When several slots share the parameter, the first one wins.
  for (int i = 0; i < NVals(); ++i)
    if (mVals[static_cast<size_t>(i)].paramIdx == paramIdx) return i;
  return -1;
}

const IParamInfo* IControl::GetParam(int valIdx) const
{
  const int paramIdx = GetParamIdx(valIdx);
  if (!mGraphics || paramIdx < 0) return nullptr;
  return mGraphics->GetDelegate().GetParamInfo(paramIdx);
}

double IControl::GetValue(int valIdx) const
{
  return valIdx >= 0 && valIdx < NVals() ? mVals[static_cast<size_t>(valIdx)].value : 0.0;
}

void IControl::SetValue(double value, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals() || !std::isfinite(value)) return;
  mVals[static_cast<size_t>(valIdx)].value = std::clamp(value, 0.0, 1.0);
}

void IControl::SetValueToDefault(int valIdx)
{
  const int first = valIdx == kNoValIdx ? 0 : valIdx;
  const int last = valIdx == kNoValIdx ? NVals() - 1 : valIdx;
  for (int i = first; i <= last; ++i)
    if (const IParamInfo* param = GetParam(i)) SetValue(param->ToNormalized(param->GetDefault()), i);
  // One call after the loop: the action runs once and sees every slot already at its default.
  SetDirty(true, valIdx);
}

void IControl::SetValueFromUserInput(double value, int valIdx)
{
  if (valIdx < 0 || valIdx >= NVals() || GetValue(valIdx) == value) return;
  SetValue(value, valIdx);
  SetDirty(true, valIdx);
}

void IControl::PromptUserInput(const IRECT& bounds, int valIdx)
{
  if (mGraphics && !mPromptsDisabled && GetParam(valIdx)) mGraphics->PromptUserInput(*this, bounds, valIdx);
}

void IControl::SetAnimation(IAnimationFunction func, double durationMs)
{
  mAnimationFunc = std::move(func);
  mAnimationDurationMs = durationMs;
  mAnimationStartMs = mGraphics ? mGraphics->GetNowMs() : 0.0;
}

double IControl::GetAnimationProgress() const
{
  if (!mAnimationFunc) return 0.0;
  // Just past 1, so a function that waits for progress above 1 can end on its first frame.
  if (mAnimationDurationMs <= 0.0) return 1.0 + 1e-9;
  const double now = mGraphics ? mGraphics->GetNowMs() : mAnimationStartMs;
  return (now - mAnimationStartMs) / mAnimationDurationMs;
}

void IControl::Animate()
{
  // A copy, because the function may call OnEndAnimation, which clears mAnimationFunc while it is
  // still running.
  IAnimationFunction func = mAnimationFunc;
  if (func) func(this);
}

IGraphicsDelegate* IControl::GetDelegate() const
{
  return mGraphics ? &mGraphics->GetDelegate() : nullptr;
}

} // namespace iplug::igraphics
