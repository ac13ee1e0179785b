#pragma once
#include <atomic>
#include <vector>

#include "framework/ClapTickDriver.h"
#include "framework/IMidiQueue.h"
#include "framework/IPlugAPIBase.h"
#include "framework/IPlugProcessor.h"
#include "framework/InstanceInfo.h"
#include "platform/clap/clap.h"
#include "platform/clap/kit/Plugin.h"

namespace iplug
{

// Turns the CLAP host's calls into the framework's terms: lifecycle, block processing, the events in
// both directions and the extensions offered to the host.
class IPlugCLAP : public IPlugAPIBase, public IPlugProcessor, public clap::helpers::Plugin
{
public:
  // Largest block handed to the product at once; longer host blocks are processed in pieces.
  static constexpr uint32_t kMaxBlockFrames = 16384;
  // A state stream longer than this is refused rather than read into memory.
  static constexpr size_t kMaxStateBytes = 64u << 20;
  // Activation at a higher rate is refused: 8 x 192 kHz, the longest rate the delay lines hold.
  static constexpr double kMaxSampleRate = 1536000.0;

  IPlugCLAP(const Config& config, const InstanceInfo& info);
  ~IPlugCLAP() override;

  // Event times are clamped into the block of nFrames frames (0 in a flush) and never run backwards
  // in list order, so no event outlives its block and a late note-on never follows its note-off.
  void ProcessInputEvents(const clap_input_events* inEvents, uint32_t nFrames);
  void ProcessOutputParams(const clap_output_events* outEvents);
  void ProcessOutputEvents(const clap_output_events* outEvents, int nFrames);

  // Towards the host (editor gestures: main thread).
  void BeginInformHostOfParamChange(int paramIdx) override;
  void InformHostOfParamChange(int paramIdx, double normalizedValue) override;
  void EndInformHostOfParamChange(int paramIdx) override;
  bool EditorResize(int viewWidth, int viewHeight) override;

  // Towards the host's MIDI output (the thread that processes).
  bool SendMidiMsg(const IMidiMsg& msg) override;
  bool SendSysEx(const ISysEx& msg) override;

  int GetChosenIOConfigIdx() const { return mConfigIdx; }

  // True on the thread that is inside this instance's process call (or a flush made instead of one).
  bool IsOnAudioThread() const;

  // The host's tempo as the last transport gave it, for the main thread (120 until one arrives).
  double GetHostTempo() const { return mHostTempo.load(std::memory_order_relaxed); }

protected:
  // None of the overrides is noexcept: an exception (out of memory, no thread to be had) must reach the
  // kit's catch at the C boundary, which answers false or does nothing, instead of ending the host.

  // Lifecycle
  bool init() override;
  bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) override;
  void deactivate() override;
  bool startProcessing() override { return true; }
  void stopProcessing() override {}
  void reset() override;
  clap_process_status process(const clap_process* process) override;
  void onMainThread() override;
  void destroying() override;

  // Parameters
  bool implementsParams() const override { return true; }
  uint32_t paramsCount() const override;
  bool paramsInfo(uint32_t paramIndex, clap_param_info* info) const override;
  bool paramsValue(clap_id paramId, double* value) override;
  bool paramsValueToText(clap_id paramId, double value, char* display, uint32_t size) override;
  bool paramsTextToValue(clap_id paramId, const char* display, double* value) override;
  void paramsFlush(const clap_input_events* in, const clap_output_events* out) override;

  // State
  bool implementsState() const override { return true; }
  bool stateSave(const clap_ostream* stream) override;
  bool stateLoad(const clap_istream* stream) override;

  // Latency, tail, render
  bool implementsLatency() const override { return true; }
  uint32_t latencyGet() const override;
  bool implementsTail() const override { return true; }
  uint32_t tailGet() const override;
  bool implementsRender() const override { return true; }
  bool renderHasHardRealtimeRequirement() override { return false; }
  bool renderSetMode(clap_plugin_render_mode mode) override;

  // Ports
  bool implementsAudioPorts() const override;
  uint32_t audioPortsCount(bool isInput) const override;
  bool audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info* info) const override;
  bool implementsAudioPortsConfig() const override { return NIOConfigs() > 0; }
  uint32_t audioPortsConfigCount() const override;
  bool audioPortsGetConfig(uint32_t index, clap_audio_ports_config* config) const override;
  bool audioPortsSetConfig(clap_id configId) override;
  bool implementsNotePorts() const override { return DoesMIDIIn() || DoesMIDIOut(); }
  uint32_t notePortsCount(bool isInput) const override;
  bool notePortsInfo(uint32_t index, bool isInput, clap_note_port_info* info) const override;

  // Editor window: an X11 child of the host's window, not floating; sizes in physical pixels.
  bool implementsGui() const override { return HasUI(); }
  bool guiIsApiSupported(const char* api, bool isFloating) override;
  bool guiGetPreferredApi(const char** api, bool* isFloating) override { return false; }
  bool guiCreate(const char* api, bool isFloating) override;
  void guiDestroy() override;
  bool guiSetScale(double scale) override;
  bool guiGetSize(uint32_t* width, uint32_t* height) override;
  bool guiCanResize() const override { return HasUI() && GetHostResizeEnabled(); }
  // Consistent with can_resize; the sizes answered always make a window X can hold.
  bool guiGetResizeHints(clap_gui_resize_hints* hints) override;
  bool guiAdjustSize(uint32_t* width, uint32_t* height) override;
  bool guiSetSize(uint32_t width, uint32_t height) override;
  bool guiSetParent(const clap_window* window) override;
  bool guiSetTransient(const clap_window* window) override { return false; }
  void guiSuggestTitle(const char* title) override {}
  bool guiShow() override;
  bool guiHide() override;

  // The idle tick
  bool implementsTimerSupport() const override { return true; }
  void onTimer(clap_id timerId) override;
  // The editor's X connection
  bool implementsPosixFdSupport() const override { return HasUI(); }
  void onPosixFd(int fd, clap_posix_fd_flags flags) override;

private:
  void ChooseIOConfig();
  void SetTimeInfoFromTransport(const clap_event_transport* transport);
  void ProcessEditorQueues();
  void ProcessHostEvent(const clap_event_header* header, int offset);
  void ProcessParamValueEvent(const clap_event_param_value& event, int offset);
  void HandleMidiFromHost(const IMidiMsg& msg);
  void ProcessAudio(const clap_process* process);
  void AttachChannels(ERoute direction, const clap_audio_buffer* buffers, uint32_t nBuffers, bool use64,
                      uint32_t frameOffset, int nFrames);
  void PushParamsToHost(IPlugQueue<ParamToHost>& queue, const clap_output_events* outEvents);
  void FlushParamsIfNeeded();
  bool IsFlushOnAudioThread() const;
  void RunTick();
  const IOConfig* ChosenIOConfig() const;
  // Opens the editor in the remembered parent and lets the host watch its connection.
  bool OpenEditorInParent();
  void CloseEditor();
  void UnwatchLostConnection();

  IPlugQueue<ParamToHost> mParamValuesToHost{kParamQueueSize};          // main thread to the host
  IPlugQueue<ParamToHost> mParamValuesFromAudioToHost{kParamQueueSize}; // audio thread to the host
  // Bounded, so that a burst never allocates on the audio thread: what does not fit is dropped.
  IMidiQueueBase<SysExData> mSysExToHost{512, 0};
  IMidiQueue mMidiToHost{512, 0}; // one message per frame of the largest block, sized at activation
  std::vector<float*> mChannelPtrs32;
  std::vector<double*> mChannelPtrs64;
  int mConfigIdx = 0;
  std::atomic<double> mHostTempo{120.0};
  ClapTickDriver mTickDriver;
  unsigned long mParentWindow = 0; // the host's X window, kept from set_parent until destroy
  bool mEditorOpen = false;
  int mWatchedFd = -1; // registered with the host's posix-fd support
};

} // namespace iplug
