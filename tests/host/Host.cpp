/*
 * Gives a plug-in a working clap_host and records what the plug-in does with it, so that a test
 * can read the record afterwards. Calls arrive through static callbacks, which find their Host
 * from the clap_host pointer, let Note check the phase and the thread, and then store the request
 * or answer it from the options. A broken rule becomes a line of text in the violations, and by
 * itself does not stop the call. Which thread counts as the audio thread is a thread-local mark
 * set by AudioScope. Counters and flags are atomic, while lists and maps are guarded by one mutex.
 */
#include "tests/host/Host.h"

#include <cstring>

namespace testhost
{

namespace
{

// The host whose audio thread the calling thread currently is (null: none).
thread_local const Host* tAudioHost = nullptr;

} // namespace

Host::Host(HostOptions options) : mOptions(options), mMainThread(std::this_thread::get_id())
{
  mHost.clap_version = clap_version_t{CLAP_VERSION_MAJOR, CLAP_VERSION_MINOR, CLAP_VERSION_REVISION};
  // From casts this pointer back to the Host, so it must be set before the plug-in gets the
  // clap_host.
  mHost.host_data = this;
  mHost.name = "Korva test host";
  mHost.vendor = "Tallowick";
  mHost.url = "";
  mHost.version = "1.0.0";
  mHost.get_extension = &Host::GetExtension;
  mHost.request_restart = &Host::RequestRestart;
  mHost.request_process = &Host::RequestProcess;
  mHost.request_callback = &Host::RequestCallback;

  mLog.log = &Host::Log;
  mThreadCheck.is_main_thread = &Host::ThreadCheckIsMain;
  mThreadCheck.is_audio_thread = &Host::ThreadCheckIsAudio;
  mParams.rescan = &Host::ParamsRescan;
  mParams.clear = &Host::ParamsClear;
  mParams.request_flush = &Host::ParamsRequestFlush;
  // In WithoutGet mode GetExtension still returns this record, so the plug-in meets a non-null
  // extension whose get is null.
  mTrackInfo.get = mOptions.trackInfo == TrackInfoMode::Complete ? &Host::TrackInfoGet : nullptr;
  mTimerSupport.register_timer = &Host::TimerRegister;
  mTimerSupport.unregister_timer = &Host::TimerUnregister;
  mPosixFdSupport.register_fd = &Host::FdRegister;
  mPosixFdSupport.modify_fd = &Host::FdModify;
  mPosixFdSupport.unregister_fd = &Host::FdUnregister;
  mGui.resize_hints_changed = &Host::GuiResizeHintsChanged;
  mGui.request_resize = &Host::GuiRequestResize;
  mGui.request_show = &Host::GuiRequestShow;
  mGui.request_hide = &Host::GuiRequestHide;
  mGui.closed = &Host::GuiClosed;
}

// Inside an AudioScope the creating thread stops being the main thread. A test that runs
// everything on one thread therefore still gets a violation when process makes a main-thread call.
bool Host::IsMainThread() const
{
  return std::this_thread::get_id() == mMainThread && tAudioHost != this;
}

bool Host::IsAudioThread() const
{
  return tAudioHost == this;
}

// Keeps the mark it replaces, so scopes can nest: with host B's scope inside host A's, the thread
// belongs to B and then to A again.
Host::AudioScope::AudioScope(const Host& host) : mPrevious(tAudioHost)
{
  tAudioHost = &host;
}

Host::AudioScope::~AudioScope()
{
  tAudioHost = mPrevious;
}

// The flag stays set for good. It tells a host that has had no instance yet from one whose
// instances are all gone, since the live count is 0 in both cases.
void Host::InstanceCreated()
{
  ++mLiveInstances;
  mServedInstance = true;
}

void Host::InstanceDestroyed()
{
  --mLiveInstances;
}

// Until this is called the pointers are null, and with pluginExtensionsAfterInit set that is what
// makes timer, descriptor and params requests fail.
void Host::SetPluginExtensions(const clap_plugin_params* params, const clap_plugin_timer_support* timerSupport,
                               const clap_plugin_posix_fd_support* posixFdSupport)
{
  mPluginParams = params;
  mPluginTimerSupport = timerSupport;
  mPluginPosixFdSupport = posixFdSupport;
}

Host& Host::From(const clap_host* host)
{
  return *static_cast<Host*>(host->host_data);
}

// Records at most one violation per call, for the first reason that applies: phase, then lifetime,
// then thread. For example, log called during init is a Query and passes, while request_callback
// at the same point is a Request and is recorded.
void Host::Note(const char* call, Rule rule, Kind kind)
{
  const char* why = nullptr;
  const Phase phase = mPhase;
  if (phase == Phase::Creating)
    why = "called from inside create_plugin";
  else if (phase == Phase::Initialising && kind == Kind::Request)
    why = "called before init returned";
  else if (mServedInstance && mLiveInstances == 0)
    why = "called after destroy";
  else if (rule == Rule::MainThread && !IsMainThread())
    why = "not on the main thread";
  else if (rule == Rule::NotAudioThread && IsAudioThread())
    why = "on the audio thread";
  if (why == nullptr) return;
  Violation(std::string(call) + ": " + why);
}

// Without pluginExtensionsAfterInit this is true at once and records nothing, whatever the pointer
// holds.
bool Host::KnowsPluginParams(const char* call)
{
  if (!mOptions.pluginExtensionsAfterInit || mPluginParams.load() != nullptr) return true;
  Violation(std::string(call) + ": the host does not know the plug-in's params yet");
  return false;
}

// Takes mMutex, which is not recursive, so callers must not already hold it. This is why the
// callbacks finish their checks before they lock.
void Host::Violation(std::string text)
{
  std::lock_guard lock(mMutex);
  mViolations.push_back(std::move(text));
}

const void* Host::GetExtension(const clap_host* host, const char* id)
{
  Host& self = From(host);
  self.Note("get_extension", Rule::AnyThread, Kind::Query);
  if (id == nullptr) return nullptr;
  {
    // Stored before the options are consulted, so the record also holds ids the host does not
    // offer. The block releases the lock before the lookup.
    std::lock_guard lock(self.mMutex);
    self.mRequestedExtensions.emplace_back(id);
  }
  const HostOptions& options = self.mOptions;
  if (options.log && std::strcmp(id, CLAP_EXT_LOG) == 0) return &self.mLog;
  if (options.threadCheck && std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &self.mThreadCheck;
  if (options.params && std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &self.mParams;
  if (options.trackInfo != TrackInfoMode::Absent &&
      (std::strcmp(id, CLAP_EXT_TRACK_INFO) == 0 || std::strcmp(id, CLAP_EXT_TRACK_INFO_COMPAT) == 0))
    return &self.mTrackInfo;
  if (options.timerSupport && std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &self.mTimerSupport;
  if (options.posixFdSupport && std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &self.mPosixFdSupport;
  if (options.gui && std::strcmp(id, CLAP_EXT_GUI) == 0) return &self.mGui;
  return nullptr;
}

void Host::RequestRestart(const clap_host* host)
{
  Host& self = From(host);
  self.Note("request_restart", Rule::AnyThread);
  ++self.mRestartRequests;
}

void Host::RequestProcess(const clap_host* host)
{
  Host& self = From(host);
  self.Note("request_process", Rule::AnyThread);
  ++self.mProcessRequests;
}

// The count grows with each request, but the pending flag merges them: three requests before the
// test looks give a count of 3 and a single true from TakeCallbackRequest.
void Host::RequestCallback(const clap_host* host)
{
  Host& self = From(host);
  self.Note("request_callback", Rule::AnyThread);
  ++self.mCallbackRequests;
  self.mCallbackPending = true;
}

void Host::Log(const clap_host* host, int32_t severity, const char* message)
{
  Host& self = From(host);
  self.Note("log", Rule::AnyThread, Kind::Query);
  std::lock_guard lock(self.mMutex);
  self.mLogMessages.push_back({severity, message != nullptr ? message : ""});
}

// Skips Note, so asking which thread this is never counts as a violation.
bool Host::ThreadCheckIsMain(const clap_host* host)
{
  return From(host).IsMainThread();
}

bool Host::ThreadCheckIsAudio(const clap_host* host)
{
  return From(host).IsAudioThread();
}

void Host::ParamsRescan(const clap_host* host, uint32_t flags)
{
  Host& self = From(host);
  self.Note("params.rescan", Rule::MainThread);
  // An ignored rescan leaves a violation but no entry in mParamRescans.
  if (!self.KnowsPluginParams("params.rescan")) return;
  std::lock_guard lock(self.mMutex);
  self.mParamRescans.push_back(flags);
}

void Host::ParamsClear(const clap_host* host, clap_id id, uint32_t flags)
{
  Host& self = From(host);
  self.Note("params.clear", Rule::MainThread);
  if (!self.KnowsPluginParams("params.clear")) return;
  std::lock_guard lock(self.mMutex);
  self.mParamClears.push_back({id, flags});
}

void Host::ParamsRequestFlush(const clap_host* host)
{
  Host& self = From(host);
  self.Note("params.request_flush", Rule::NotAudioThread);
  if (!self.KnowsPluginParams("params.request_flush")) return;
  ++self.mParamFlushRequests;
}

bool Host::TrackInfoGet(const clap_host* host, clap_track_info* info)
{
  Host& self = From(host);
  self.Note("track_info.get", Rule::MainThread, Kind::Query);
  ++self.mTrackInfoReads;
  if (info == nullptr) return false;
  std::memset(info, 0, sizeof(*info));
  info->flags = CLAP_TRACK_INFO_HAS_TRACK_NAME | CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL;
  // The memset above has zeroed the last byte, which this copy leaves alone, so the name stays
  // terminated.
  std::strncpy(info->name, "Test track", sizeof(info->name) - 1);
  info->audio_channel_count = self.mOptions.trackChannelCount;
  // Two channels give stereo and one gives mono; any other count, such as 6, leaves the port type
  // null.
  info->audio_port_type = self.mOptions.trackChannelCount == 2   ? CLAP_PORT_STEREO
                          : self.mOptions.trackChannelCount == 1 ? CLAP_PORT_MONO
                                                                 : nullptr;
  return true;
}

// Ids start at 1 and rise by one, and an unregistered id is not given out again. Refused
// registrations are not counted.
bool Host::TimerRegister(const clap_host* host, uint32_t periodMs, clap_id* id)
{
  Host& self = From(host);
  self.Note("timer_support.register_timer", Rule::MainThread);
  if (id == nullptr) return false;
  const clap_plugin_timer_support* receiver = self.mPluginTimerSupport;
  if (self.mOptions.pluginExtensionsAfterInit && (receiver == nullptr || receiver->on_timer == nullptr))
  {
    self.Violation("timer_support.register_timer: the host does not know the plug-in's on_timer yet");
    return false;
  }
  ++self.mTimerRegistrations;
  std::lock_guard lock(self.mMutex);
  *id = self.mNextTimerId++;
  self.mTimers[*id] = periodMs;
  return true;
}

bool Host::TimerUnregister(const clap_host* host, clap_id id)
{
  Host& self = From(host);
  self.Note("timer_support.unregister_timer", Rule::MainThread);
  // Counts attempts, so an unknown id raises it too, although the call returns false.
  ++self.mTimerUnregistrations;
  std::lock_guard lock(self.mMutex);
  return self.mTimers.erase(id) == 1;
}

bool Host::FdRegister(const clap_host* host, int fd, uint32_t flags)
{
  Host& self = From(host);
  self.Note("posix_fd_support.register_fd", Rule::MainThread);
  const clap_plugin_posix_fd_support* receiver = self.mPluginPosixFdSupport;
  if (self.mOptions.pluginExtensionsAfterInit && (receiver == nullptr || receiver->on_fd == nullptr))
  {
    self.Violation("posix_fd_support.register_fd: the host does not know the plug-in's on_fd yet");
    return false;
  }
  std::lock_guard lock(self.mMutex);
  // emplace keeps an existing entry: registering descriptor 7 twice returns false the second time
  // and leaves the first flags. FdModify is the way to change them.
  return self.mFds.emplace(fd, flags).second;
}

bool Host::FdModify(const clap_host* host, int fd, uint32_t flags)
{
  Host& self = From(host);
  self.Note("posix_fd_support.modify_fd", Rule::MainThread);
  std::lock_guard lock(self.mMutex);
  auto found = self.mFds.find(fd);
  if (found == self.mFds.end()) return false;
  found->second = flags;
  return true;
}

bool Host::FdUnregister(const clap_host* host, int fd)
{
  Host& self = From(host);
  self.Note("posix_fd_support.unregister_fd", Rule::MainThread);
  std::lock_guard lock(self.mMutex);
  return self.mFds.erase(fd) == 1;
}

void Host::GuiResizeHintsChanged(const clap_host* host)
{
  From(host).Note("gui.resize_hints_changed", Rule::AnyThread);
}

// The size is recorded even when the options refuse it, and granting it only returns true; the
// plug-in's gui is not called from here.
bool Host::GuiRequestResize(const clap_host* host, uint32_t width, uint32_t height)
{
  Host& self = From(host);
  self.Note("gui.request_resize", Rule::AnyThread);
  std::lock_guard lock(self.mMutex);
  self.mResizeRequests.push_back({width, height});
  return self.mOptions.grantResize;
}

bool Host::GuiRequestShow(const clap_host* host)
{
  From(host).Note("gui.request_show", Rule::AnyThread);
  return false;
}

bool Host::GuiRequestHide(const clap_host* host)
{
  From(host).Note("gui.request_hide", Rule::AnyThread);
  return false;
}

void Host::GuiClosed(const clap_host* host, bool)
{
  From(host).Note("gui.closed", Rule::AnyThread);
}

std::vector<LogMessage> Host::LogMessages() const
{
  std::lock_guard lock(mMutex);
  return mLogMessages;
}

std::vector<std::string> Host::RequestedExtensions() const
{
  std::lock_guard lock(mMutex);
  return mRequestedExtensions;
}

std::vector<uint32_t> Host::ParamRescans() const
{
  std::lock_guard lock(mMutex);
  return mParamRescans;
}

std::vector<ParamClear> Host::ParamClears() const
{
  std::lock_guard lock(mMutex);
  return mParamClears;
}

// Returns a copy, in ascending id order, so a caller can loop over it while on_timer registers or
// unregisters timers. Such changes show up in the next call.
std::vector<TimerRecord> Host::Timers() const
{
  std::lock_guard lock(mMutex);
  std::vector<TimerRecord> timers;
  for (const auto& [id, period] : mTimers)
    timers.push_back({id, period});
  return timers;
}

std::map<int, uint32_t> Host::Fds() const
{
  std::lock_guard lock(mMutex);
  return mFds;
}

std::vector<ResizeRequest> Host::ResizeRequests() const
{
  std::lock_guard lock(mMutex);
  return mResizeRequests;
}

std::vector<std::string> Host::Violations() const
{
  std::lock_guard lock(mMutex);
  return mViolations;
}

} // namespace testhost
