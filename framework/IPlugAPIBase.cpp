#include "framework/IPlugAPIBase.h"

namespace iplug
{

IPlugAPIBase::IPlugAPIBase(const Config& config, EAPI plugAPI) : IPluginBase(config.nParams, config.nPresets)
{
  SetConfigNames(config);
  SetEditorSize(config.plugWidth, config.plugHeight);
  SetSizeConstraints(config.plugMinWidth, config.plugMaxWidth, config.plugMinHeight, config.plugMaxHeight);
  mHasUI = config.plugHasUI;
  mHostResize = config.plugHostResize;
}

IPlugAPIBase::~IPlugAPIBase()
{
  // The timer callback captures this, so it is stopped while the queues it drains still exist.
  StopTimer();
}

void IPlugAPIBase::CreateTimer()
{
  mTimer = Timer::Create([this](Timer& t) { OnTimer(t); }, kIdleTimerMs);
}

void IPlugAPIBase::StopTimer()
{
  if (mTimer) mTimer->Stop();
}

void IPlugAPIBase::SendParameterValueFromAPI(int paramIdx, double value, bool normalized)
{
  IParam* param = GetParam(paramIdx);
  if (!param) return;
  if (normalized) value = param->FromNormalized(value);
  // Queued as a plain value, since OnTimer forwards it with normalized set to false. The parameter
  // itself is not written here.
  mParamChangeFromProcessor.Push(ParamTuple{paramIdx, value});
}

void IPlugAPIBase::SetParameterValue(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param) return;
  param->SetNormalized(normalizedValue);
  InformHostOfParamChange(paramIdx, normalizedValue);
  // Runs after the store, so the hook can read the new value from the parameter.
  OnParamChange(paramIdx, kUI, -1);
}

void IPlugAPIBase::SendParameterValueFromUI(int paramIdx, double normalizedValue)
{
  IParam* param = GetParam(paramIdx);
  if (!param) return;
  SetParameterValue(paramIdx, normalizedValue);
  param->SetNormalized(normalizedValue);
  OnParamChangeUI(paramIdx, kUI);
}

void IPlugAPIBase::DirtyParametersFromUI()
{
  for (int i = 0; i < NParams(); ++i)
    InformHostOfParamChange(i, GetParam(i)->GetNormalized());
}

bool IPlugAPIBase::EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize)
{
  if (needsPlatformResize) return EditorResize(viewWidth, viewHeight);
  // The host resized the window itself: only the size the host reads back follows.
  SetEditorSize(viewWidth, viewHeight);
  return true;
}

void IPlugAPIBase::DeferSysexMsg(const ISysEx& msg)
{
  // SysExData copies up to 512 bytes, so the queued entry does not depend on the caller's buffer.
  mSysExDataFromEditor.Push(SysExData(msg.mOffset, msg.mSize, msg.mData));
}

void IPlugAPIBase::OnTimer(Timer& timer)
{
  // Only what waited when the tick began: an audio thread that runs faster than real time (an offline
  // render) refills the rings as fast as they drain, and the tick must end.
  ParamTuple p;
  for (size_t n = mParamChangeFromProcessor.ElementsAvailable(); n > 0 && mParamChangeFromProcessor.Pop(p);
       --n)
    SendParameterValueFromDelegate(p.idx, p.value, false);

  IMidiMsg msg;
  for (size_t n = mMidiMsgsFromProcessor.ElementsAvailable(); n > 0 && mMidiMsgsFromProcessor.Pop(msg); --n)
    SendMidiMsgFromDelegate(msg);

  SysExData data;
  for (size_t n = mSysExDataFromProcessor.ElementsAvailable(); n > 0 && mSysExDataFromProcessor.Pop(data);
       --n)
    SendSysexMsgFromDelegate(ISysEx(data.mOffset, data.mData, data.mSize));

  OnIdle();
  // The editor's events and frame after the idle work, so a frame shows what the tick changed.
  TickEditor();
}

} // namespace iplug
