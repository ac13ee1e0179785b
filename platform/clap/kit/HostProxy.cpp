/*
 * Forwards the plug-in's calls to the host's C tables and falls back to a no-op, false or an
 * answer of its own where the host lacks one. init() looks the tables up once and notes its
 * thread; later calls test those pointers before use. Tables are looked up only after init() has
 * checked host_, so methods that test a table pass host_ on without checking it again. Callback,
 * process and restart requests are held as flags until allowRequests(), and sendDeferredRequests()
 * then delivers them.
 */
#include "platform/clap/kit/HostProxy.h"

#include <cstdio>

namespace clap::helpers
{

namespace
{

const char* severityName(clap_log_severity severity) noexcept
{
  switch (severity)
  {
  case CLAP_LOG_DEBUG:
    return "debug";
  case CLAP_LOG_INFO:
    return "info";
  case CLAP_LOG_WARNING:
    return "warning";
  case CLAP_LOG_ERROR:
    return "error";
  case CLAP_LOG_FATAL:
    return "fatal";
  case CLAP_LOG_HOST_MISBEHAVING:
    return "host misbehaving";
  case CLAP_LOG_PLUGIN_MISBEHAVING:
    return "plug-in misbehaving";
  default:
    return "log";
  }
}

} // namespace

// Only stores the pointer, which may be null; CLAP forbids asking for extensions before the
// plug-in's init.
HostProxy::HostProxy(const clap_host* host) : host_(host) {}

// The record type comes from the field passed in and the cast cannot check it, so the id must
// belong to that type. An extension the host does not know leaves the field null.
template <typename Record> void HostProxy::lookUp(const Record*& record, const char* id) const noexcept
{
  record = static_cast<const Record*>(host_->get_extension(host_, id));
}

void HostProxy::init()
{
  // Set before the host check, so the thread fallback works without a host too. The calling thread
  // is taken for the main thread, so init() must run there.
  initThread_ = std::this_thread::get_id();
  if (!host_ || !host_->get_extension) return;
  lookUp(log_, CLAP_EXT_LOG);
  lookUp(threadCheck_, CLAP_EXT_THREAD_CHECK);
  lookUp(params_, CLAP_EXT_PARAMS);
  lookUp(gui_, CLAP_EXT_GUI);
  lookUp(timerSupport_, CLAP_EXT_TIMER_SUPPORT);
  lookUp(posixFdSupport_, CLAP_EXT_POSIX_FD_SUPPORT);
  lookUp(trackInfo_, CLAP_EXT_TRACK_INFO);
  // The compatibility id is tried only when the first one gave null, and fills the same field.
  if (!trackInfo_) lookUp(trackInfo_, CLAP_EXT_TRACK_INFO_COMPAT);
  lookUp(state_, CLAP_EXT_STATE);
  lookUp(latency_, CLAP_EXT_LATENCY);
  lookUp(tail_, CLAP_EXT_TAIL);
  lookUp(audioPorts_, CLAP_EXT_AUDIO_PORTS);
  lookUp(notePorts_, CLAP_EXT_NOTE_PORTS);
}

bool HostProxy::canUseLog() const noexcept
{
  return log_ && log_->log;
}

void HostProxy::log(clap_log_severity severity, const char* msg) const noexcept
{
  if (!msg) return;
  if (canUseLog())
    log_->log(host_, severity, msg);
  else
    std::fprintf(stderr, "[%s] %s\n", severityName(severity), msg);
}

bool HostProxy::canUseThreadCheck() const noexcept
{
  // Both entries are required, so the two thread questions are answered by the same source and
  // cannot contradict each other.
  return threadCheck_ && threadCheck_->is_main_thread && threadCheck_->is_audio_thread;
}

bool HostProxy::isMainThread() const noexcept
{
  if (canUseThreadCheck()) return threadCheck_->is_main_thread(host_);
  // Before init there is no known main thread: callers then queue rather than run on a guess.
  return initThread_ != std::thread::id() && std::this_thread::get_id() == initThread_;
}

bool HostProxy::isAudioThread() const noexcept
{
  if (canUseThreadCheck()) return threadCheck_->is_audio_thread(host_);
  // In the fallback each thread but the init thread counts as audio, a worker thread included;
  // before init() that is every thread.
  return !isMainThread();
}

void HostProxy::requestCallback() const noexcept
{
  // Repeated early calls collapse into one flag: three requests before allowRequests() reach the
  // host as one.
  if (!requestsAllowed_)
    callbackDeferred_ = true;
  else if (host_ && host_->request_callback)
    host_->request_callback(host_);
}

void HostProxy::requestProcess() const noexcept
{
  if (!requestsAllowed_)
    processDeferred_ = true;
  else if (host_ && host_->request_process)
    host_->request_process(host_);
}

void HostProxy::requestRestart() const noexcept
{
  if (!requestsAllowed_)
    restartDeferred_ = true;
  else if (host_ && host_->request_restart)
    host_->request_restart(host_);
}

void HostProxy::allowRequests() noexcept
{
  // Only opens the gate. Requests already held wait for the next sendDeferredRequests().
  requestsAllowed_ = true;
}

void HostProxy::sendDeferredRequests() const noexcept
{
  // While the gate is closed the flags stay untouched; past this point the request methods call
  // the host instead of setting their flag again.
  if (!requestsAllowed_.load(std::memory_order_acquire)) return;
  // Cheap on every call once nothing waits: a load each, no write.
  if (restartDeferred_.load(std::memory_order_relaxed) && restartDeferred_.exchange(false)) requestRestart();
  // When two threads both see the flag set, exchange hands true to one of them, so the request
  // goes out once.
  if (processDeferred_.load(std::memory_order_relaxed) && processDeferred_.exchange(false)) requestProcess();
  if (callbackDeferred_.load(std::memory_order_relaxed) && callbackDeferred_.exchange(false))
    requestCallback();
}

bool HostProxy::canUseParams() const noexcept
{
  // Needs all three entries, while the calls below test just their own: a table with rescan alone
  // still gets its rescans.
  return params_ && params_->rescan && params_->clear && params_->request_flush;
}

void HostProxy::paramsRescan(clap_param_rescan_flags flags) const noexcept
{
  if (params_ && params_->rescan) params_->rescan(host_, flags);
}

void HostProxy::paramsRequestFlush() const noexcept
{
  if (params_ && params_->request_flush) params_->request_flush(host_);
}

bool HostProxy::canUseGui() const noexcept
{
  return gui_ && gui_->resize_hints_changed && gui_->request_resize && gui_->request_show &&
         gui_->request_hide && gui_->closed;
}

bool HostProxy::guiRequestResize(uint32_t width, uint32_t height) const noexcept
{
  // False covers both a missing entry and a refusal by the host.
  return gui_ && gui_->request_resize && gui_->request_resize(host_, width, height);
}

bool HostProxy::canUseTimerSupport() const noexcept
{
  return timerSupport_ && timerSupport_->register_timer && timerSupport_->unregister_timer;
}

bool HostProxy::timerSupportRegister(uint32_t periodMs, clap_id* timerId) const noexcept
{
  // Registering also needs unregister_timer, so a timer that was started can be stopped. Keep the
  // id written to timerId: unregistering takes it.
  return timerId && canUseTimerSupport() && timerSupport_->register_timer(host_, periodMs, timerId);
}

bool HostProxy::timerSupportUnregister(clap_id timerId) const noexcept
{
  return canUseTimerSupport() && timerSupport_->unregister_timer(host_, timerId);
}

bool HostProxy::canUsePosixFdSupport() const noexcept
{
  // The three entries count as a set, so a descriptor that could be registered can also be
  // modified and removed.
  return posixFdSupport_ && posixFdSupport_->register_fd && posixFdSupport_->modify_fd &&
         posixFdSupport_->unregister_fd;
}

bool HostProxy::posixFdSupportRegister(int fd, clap_posix_fd_flags flags) const noexcept
{
  return canUsePosixFdSupport() && posixFdSupport_->register_fd(host_, fd, flags);
}

bool HostProxy::posixFdSupportModify(int fd, clap_posix_fd_flags flags) const noexcept
{
  return canUsePosixFdSupport() && posixFdSupport_->modify_fd(host_, fd, flags);
}

bool HostProxy::posixFdSupportUnregister(int fd) const noexcept
{
  return canUsePosixFdSupport() && posixFdSupport_->unregister_fd(host_, fd);
}

bool HostProxy::hasTrackInfo() const noexcept
{
  // Tells only that the table exists; with a null get this is true while canUseTrackInfo() is
  // false.
  return trackInfo_ != nullptr;
}

bool HostProxy::canUseTrackInfo() const noexcept
{
  return trackInfo_ && trackInfo_->get;
}

bool HostProxy::trackInfoGet(clap_track_info* info) const noexcept
{
  return info && canUseTrackInfo() && trackInfo_->get(host_, info);
}

bool HostProxy::canUseState() const noexcept
{
  return state_ && state_->mark_dirty;
}

void HostProxy::stateMarkDirty() const noexcept
{
  // Without the extension nothing happens and the caller gets no sign of it; canUseState() tells
  // beforehand.
  if (canUseState()) state_->mark_dirty(host_);
}

bool HostProxy::canUseLatency() const noexcept
{
  return latency_ && latency_->changed;
}

void HostProxy::latencyChanged() const noexcept
{
  if (canUseLatency()) latency_->changed(host_);
}

bool HostProxy::canUseTail() const noexcept
{
  return tail_ && tail_->changed;
}

void HostProxy::tailChanged() const noexcept
{
  if (canUseTail()) tail_->changed(host_);
}

bool HostProxy::canUseAudioPorts() const noexcept
{
  return audioPorts_ && audioPorts_->is_rescan_flag_supported && audioPorts_->rescan;
}

bool HostProxy::canUseNotePorts() const noexcept
{
  return notePorts_ && notePorts_->supported_dialects && notePorts_->rescan;
}

} // namespace clap::helpers
