#pragma once

#include "platform/clap/clap.h"
#include "platform/clap/kit/HostProxy.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace clap::helpers
{

// Base of a CLAP plug-in instance: owns the clap_plugin record the host holds, keeps the CLAP call order,
// and turns every C call into a virtual method. The hooks may throw: the kit catches everything at the
// C boundary and answers false / null / CLAP_PROCESS_ERROR.
class Plugin
{
public:
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  const clap_plugin* clapPlugin() const noexcept { return &plugin_; } // the record the factory returns
  static Plugin& from(const clap_plugin* plugin) noexcept;

  bool isInitialized() const noexcept { return initialized_.load(); }
  bool isActive() const noexcept { return active_.load(); }
  bool isProcessing() const noexcept { return processing_.load(); }
  bool isBeingDestroyed() const noexcept { return beingDestroyed_.load(); }

  // At once when called on the main thread, else queued (mutex-guarded) and host request_callback();
  // queued jobs run at the start of on_main_thread. Jobs never run once destruction began. Allocates:
  // not for the audio thread. Threads that post must be stopped before destruction completes.
  void runOnMainThread(std::function<void()> job);

protected:
  Plugin(const clap_plugin_descriptor* desc, const clap_host* host);
  virtual ~Plugin();
  HostProxy& host() noexcept { return host_; }
  const HostProxy& host() const noexcept { return host_; }

  // Lifecycle. The trampolines keep the CLAP order: init once; activate only when initialised and not
  // active; start_processing only when active; process only when active (else CLAP_PROCESS_ERROR), with
  // start_processing implied when the host forgot it; deactivate stops processing first when needed.
  // Calls out of order are refused (false / ignored) and reported once through the host log.
  virtual bool init() { return true; } // after host().init()
  virtual bool activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames) { return true; }
  virtual void deactivate() {}
  virtual bool startProcessing() { return true; } // audio thread
  virtual void stopProcessing() {}                // audio thread
  virtual void reset() {}                         // audio thread
  virtual clap_process_status process(const clap_process* process) { return CLAP_PROCESS_SLEEP; }
  virtual void onMainThread() {} // after the queued jobs ran
  virtual void destroying() {}   // destroy trampoline: flag set, then this, then `delete this`

  // Extensions: get_extension answers with the kit's static record of an extension only while its
  // implementsX() is true; every other id gets null.
  virtual bool implementsParams() const { return false; }
  virtual uint32_t paramsCount() const { return 0; }
  virtual bool paramsInfo(uint32_t paramIndex, clap_param_info* info) const { return false; }
  virtual bool paramsValue(clap_id paramId, double* value) { return false; }
  virtual bool paramsValueToText(clap_id paramId, double value, char* display, uint32_t size)
  {
    return false;
  }
  virtual bool paramsTextToValue(clap_id paramId, const char* display, double* value) { return false; }
  virtual void paramsFlush(const clap_input_events* in, const clap_output_events* out) {}

  virtual bool implementsState() const { return false; }
  virtual bool stateSave(const clap_ostream* stream) { return false; }
  virtual bool stateLoad(const clap_istream* stream) { return false; }

  virtual bool implementsLatency() const { return false; }
  virtual uint32_t latencyGet() const { return 0; }
  virtual bool implementsTail() const { return false; }
  virtual uint32_t tailGet() const { return 0; }
  virtual bool implementsRender() const { return false; }
  virtual bool renderHasHardRealtimeRequirement() { return false; }
  virtual bool renderSetMode(clap_plugin_render_mode mode) { return false; } // only realtime/offline reach it

  virtual bool implementsAudioPorts() const { return false; }
  virtual uint32_t audioPortsCount(bool isInput) const { return 0; }
  virtual bool audioPortsInfo(uint32_t index, bool isInput, clap_audio_port_info* info) const
  {
    return false;
  }
  virtual bool implementsAudioPortsConfig() const { return false; }
  virtual uint32_t audioPortsConfigCount() const { return 0; }
  virtual bool audioPortsGetConfig(uint32_t index, clap_audio_ports_config* config) const { return false; }
  virtual bool audioPortsSetConfig(clap_id configId) { return false; } // only while not active

  virtual bool implementsNotePorts() const { return false; }
  virtual uint32_t notePortsCount(bool isInput) const { return 0; }
  virtual bool notePortsInfo(uint32_t index, bool isInput, clap_note_port_info* info) const { return false; }

  virtual bool implementsGui() const { return false; }
  virtual bool guiIsApiSupported(const char* api, bool isFloating) { return false; }
  virtual bool guiGetPreferredApi(const char** api, bool* isFloating) { return false; }
  virtual bool guiCreate(const char* api, bool isFloating) { return false; }
  virtual void guiDestroy() {}
  virtual bool guiSetScale(double scale) { return false; }
  virtual bool guiGetSize(uint32_t* width, uint32_t* height) { return false; }
  virtual bool guiCanResize() const { return false; }
  virtual bool guiGetResizeHints(clap_gui_resize_hints* hints) { return false; }
  virtual bool guiAdjustSize(uint32_t* width, uint32_t* height) { return false; }
  virtual bool guiSetSize(uint32_t width, uint32_t height) { return false; }
  virtual bool guiSetParent(const clap_window* window) { return false; }
  virtual bool guiSetTransient(const clap_window* window) { return false; }
  virtual void guiSuggestTitle(const char* title) {}
  virtual bool guiShow() { return false; }
  virtual bool guiHide() { return false; }

  virtual bool implementsTimerSupport() const { return false; }
  virtual void onTimer(clap_id timerId) {}
  virtual bool implementsPosixFdSupport() const { return false; }
  virtual void onPosixFd(int fd, clap_posix_fd_flags flags) {}
  virtual bool implementsTrackInfo() const { return false; }
  virtual void trackInfoChanged() {}

private:
  friend struct PluginTrampolines;

  // One bit per kind of host misbehaviour, so each is logged once per instance.
  enum class Misuse : uint32_t
  {
    InitTwice,
    DestroyWhileActive,
    ActivateOutOfOrder,
    BadActivateArguments,
    DeactivateInactive,
    StartProcessingOutOfOrder,
    StopProcessingOutOfOrder,
    ResetInactive,
    ProcessInactive,
    ProcessWithoutStart,
    BadProcessArguments,
    SelectConfigWhileActive,
  };
  void reportMisuse(Misuse kind, const char* msg) noexcept;
  void report(clap_log_severity severity, const char* msg) noexcept;
  void runQueuedJobs() noexcept;

  clap_plugin plugin_;
  HostProxy host_;

  std::atomic<bool> initialized_{false};
  std::atomic<bool> active_{false};
  std::atomic<bool> processing_{false};
  std::atomic<bool> beingDestroyed_{false};
  std::atomic<uint32_t> reportedMisuse_{0};
  std::atomic<uint32_t> maxFrames_{0}; // from activate

  std::mutex jobsMutex_;
  std::vector<std::function<void()>> jobs_;
};

} // namespace clap::helpers
