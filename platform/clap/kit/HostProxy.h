#pragma once

#include "platform/clap/clap.h"

#include <atomic>
#include <thread>

namespace clap::helpers
{

// The host's extensions, looked up once in the plug-in's init (never in the constructor: CLAP forbids host
// calls before init). Every accessor is safe when the host lacks the extension or hands out a record with
// null functions. Lookups write only in init(); afterwards every thread may read.
class HostProxy
{
public:
  explicit HostProxy(const clap_host* host);
  void init(); // main thread
  const clap_host* host() const noexcept { return host_; }

  bool canUseLog() const noexcept;
  void log(clap_log_severity severity, const char* msg) const noexcept; // stderr when the host has no log

  bool canUseThreadCheck() const noexcept;
  bool isMainThread() const noexcept;  // thread-check when offered; else: the thread that ran init
  bool isAudioThread() const noexcept; // thread-check when offered; else: !isMainThread()

  // CLAP allows no host call while the instance is built or initialised: a request made before init
  // has returned is kept, and made at the host's next call into the plug-in.
  void requestCallback() const noexcept;
  void requestProcess() const noexcept;
  void requestRestart() const noexcept;
  void allowRequests() noexcept;              // once init has returned
  void sendDeferredRequests() const noexcept; // at each call from the host; any thread

  bool canUseParams() const noexcept;
  void paramsRescan(clap_param_rescan_flags flags) const noexcept;
  void paramsRequestFlush() const noexcept;

  bool canUseGui() const noexcept;
  bool guiRequestResize(uint32_t width, uint32_t height) const noexcept;

  bool canUseTimerSupport() const noexcept;
  bool timerSupportRegister(uint32_t periodMs, clap_id* timerId) const noexcept;
  bool timerSupportUnregister(clap_id timerId) const noexcept;

  bool canUsePosixFdSupport() const noexcept;
  bool posixFdSupportRegister(int fd, clap_posix_fd_flags flags) const noexcept;
  bool posixFdSupportModify(int fd, clap_posix_fd_flags flags) const noexcept;
  bool posixFdSupportUnregister(int fd) const noexcept;

  // "clap.track-info/1", else the draft id "clap.track-info.draft/1"
  bool hasTrackInfo() const noexcept;    // the extension record exists (maybe without get)
  bool canUseTrackInfo() const noexcept; // ... and its get is not null
  bool trackInfoGet(clap_track_info* info) const noexcept;

  bool canUseState() const noexcept;
  void stateMarkDirty() const noexcept;
  bool canUseLatency() const noexcept;
  void latencyChanged() const noexcept;
  bool canUseTail() const noexcept;
  void tailChanged() const noexcept;
  bool canUseAudioPorts() const noexcept;
  bool canUseNotePorts() const noexcept;

private:
  template <typename Record> void lookUp(const Record*& record, const char* id) const noexcept;

  const clap_host* host_;
  std::thread::id initThread_;
  std::atomic<bool> requestsAllowed_{false};
  mutable std::atomic<bool> callbackDeferred_{false};
  mutable std::atomic<bool> processDeferred_{false};
  mutable std::atomic<bool> restartDeferred_{false};

  const clap_host_log* log_ = nullptr;
  const clap_host_thread_check* threadCheck_ = nullptr;
  const clap_host_params* params_ = nullptr;
  const clap_host_gui* gui_ = nullptr;
  const clap_host_timer_support* timerSupport_ = nullptr;
  const clap_host_posix_fd_support* posixFdSupport_ = nullptr;
  const clap_host_track_info* trackInfo_ = nullptr;
  const clap_host_state* state_ = nullptr;
  const clap_host_latency* latency_ = nullptr;
  const clap_host_tail* tail_ = nullptr;
  const clap_host_audio_ports* audioPorts_ = nullptr;
  const clap_host_note_ports* notePorts_ = nullptr;
};

} // namespace clap::helpers
