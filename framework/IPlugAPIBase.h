#pragma once
#include <memory>

#include "framework/IMidiMsg.h"
#include "framework/IPlugQueue.h"
#include "framework/IPluginBase.h"
#include "framework/ParamToHost.h"
#include "framework/Timer.h"

namespace iplug
{

enum EAPI
{
  kAPICLAP = 8
};

// The host-independent layer: the queues between host, audio thread and editor, the idle timer and
// the paths along which a parameter change travels.
class IPlugAPIBase : public IPluginBase
{
public:
  static constexpr int kParamQueueSize = 512;
  static constexpr int kMidiQueueSize = 32;
  static constexpr int kSysExQueueSize = 4;
  static constexpr uint32_t kIdleTimerMs = 20;

  IPlugAPIBase(const Config& config, EAPI plugAPI);
  ~IPlugAPIBase() override;

  // The product's idle work; main thread, every tick.
  virtual void OnIdle() {}

  // Queues a value for the editor; any thread that delivers host parameter events.
  virtual void SendParameterValueFromAPI(int paramIdx, double value, bool normalized);

  // Asks the host to resize the editor window; the CLAP wrapper implements it.
  virtual bool EditorResize(int viewWidth, int viewHeight) { return false; }

  virtual void BeginInformHostOfParamChange(int paramIdx) {}
  virtual void InformHostOfParamChange(int paramIdx, double normalizedValue) {}
  virtual void EndInformHostOfParamChange(int paramIdx) {}

  // The editor's way to set a parameter: stores, tells the host, runs the product's hook.
  void SetParameterValue(int paramIdx, double normalizedValue);
  // Every parameter's normalised value to the host, without gestures.
  void DirtyParametersFromUI();

  void BeginInformHostOfParamChangeFromUI(int paramIdx) override { BeginInformHostOfParamChange(paramIdx); }
  void SendParameterValueFromUI(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChangeFromUI(int paramIdx) override { EndInformHostOfParamChange(paramIdx); }
  bool EditorResizeFromUI(int viewWidth, int viewHeight, bool needsPlatformResize) override;
  void SendMidiMsgFromUI(const IMidiMsg& msg) override { DeferMidiMsg(msg); }
  void SendSysexMsgFromUI(const ISysEx& msg) override { DeferSysexMsg(msg); }

  void DeferMidiMsg(const IMidiMsg& msg) { mMidiMsgsFromEditor.Push(msg); }
  void DeferSysexMsg(const ISysEx& msg);

  // One idle tick: what the audio thread queued for the editor, then OnIdle; main thread.
  void OnTimer(Timer& timer);

  bool HasUI() const { return mHasUI; }
  bool GetHostResizeEnabled() const { return mHostResize; }

protected:
  // The wrapper starts the tick once the object is built, and stops it before anything is torn down.
  void CreateTimer();
  void StopTimer();
  Timer* GetTimer() const { return mTimer.get(); }

  IPlugQueue<ParamTuple> mParamChangeFromProcessor{kParamQueueSize};
  IPlugQueue<IMidiMsg> mMidiMsgsFromEditor{kMidiQueueSize};
  IPlugQueue<IMidiMsg> mMidiMsgsFromProcessor{kMidiQueueSize};
  IPlugQueue<SysExData> mSysExDataFromEditor{kSysExQueueSize};
  IPlugQueue<SysExData> mSysExDataFromProcessor{kSysExQueueSize};

private:
  std::unique_ptr<Timer> mTimer;
  bool mHasUI = false;
  bool mHostResize = false;
};

} // namespace iplug
