/*
 * Owns the parameters and supplies the behaviour of a plug-in without an editor: what is sent
 * towards the editor ends in the plug-in's own UI hooks. Since the send methods and hooks are
 * virtual, OnUIOpen and OnParamReset also reach whatever a derived class puts in their place. The
 * size limits are kept sorted, which ConstrainEditorResize relies on when it clamps.
 */
#include "framework/IEditorDelegate.h"

#include <algorithm>

namespace iplug
{

IEditorDelegate::IEditorDelegate(int nParams)
{
  // A negative count is taken as 0 here, as the cast would turn it into a huge size; the loop then
  // adds nothing.
  mParams.reserve(static_cast<size_t>(std::max(nParams, 0)));
  for (int i = 0; i < nParams; ++i)
    mParams.push_back(std::make_unique<IParam>());
}

IEditorDelegate::~IEditorDelegate()
{
  // Last first, as they were created.
  while (!mParams.empty())
    mParams.pop_back();
}

IParam* IEditorDelegate::GetParam(int paramIdx)
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<size_t>(paramIdx)].get() : nullptr;
}

const IParam* IEditorDelegate::GetParam(int paramIdx) const
{
  return paramIdx >= 0 && paramIdx < NParams() ? mParams[static_cast<size_t>(paramIdx)].get() : nullptr;
}

void* IEditorDelegate::OpenWindow(void* parent)
{
  return nullptr;
}

void IEditorDelegate::CloseWindow()
{
  OnUIClose();
}

void IEditorDelegate::OnUIOpen()
{
  for (int i = 0; i < NParams(); ++i)
    SendParameterValueFromDelegate(i, mParams[static_cast<size_t>(i)]->GetNormalized(), true);
}

void IEditorDelegate::OnParamReset(EParamSource source)
{
  for (int i = 0; i < NParams(); ++i)
  {
    OnParamChange(i, source, -1);
    OnParamChangeUI(i, source);
  }
}

void IEditorDelegate::SendArbitraryMsgFromDelegate(int msgTag, int dataSize, const void* pData)
{
  OnMessage(msgTag, -1, dataSize, pData);
}

void IEditorDelegate::SendMidiMsgFromDelegate(const IMidiMsg& msg)
{
  OnMidiMsgUI(msg);
}

void IEditorDelegate::SendSysexMsgFromDelegate(const ISysEx& msg)
{
  OnSysexMsgUI(msg);
}

// The hook receives only the index and kDelegate, not the value.
void IEditorDelegate::SendParameterValueFromDelegate(int paramIdx, double value, bool normalized)
{
  OnParamChangeUI(paramIdx, kDelegate);
}

bool IEditorDelegate::ConstrainEditorResize(int& width, int& height) const
{
  // With limits of 10 to 800 both ways, 900 x 5 becomes 800 x 10 and the result is false.
  // std::clamp needs a minimum that is not above the maximum.
  if (width >= mMinWidth && width <= mMaxWidth && height >= mMinHeight && height <= mMaxHeight) return true;
  width = std::clamp(width, mMinWidth, mMaxWidth);
  height = std::clamp(height, mMinHeight, mMaxHeight);
  return false;
}

void IEditorDelegate::SetEditorSize(int width, int height)
{
  mEditorWidth = width;
  mEditorHeight = height;
}

void IEditorDelegate::SetSizeConstraints(int widthLo, int widthHi, int heightLo, int heightHi)
{
  mMinWidth = std::min(widthLo, widthHi);
  mMaxWidth = std::max(widthLo, widthHi);
  mMinHeight = std::min(heightLo, heightHi);
  mMaxHeight = std::max(heightLo, heightHi);
}

} // namespace iplug
