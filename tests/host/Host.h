#pragma once

#include "platform/clap/clap.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testhost
{

// How the host answers the track-info extension: not at all, fully, or with a record whose get is null.
enum class TrackInfoMode
{
  Absent,
  Complete,
  WithoutGet,
};

// Which host extensions are offered; each can be switched off per test.
struct HostOptions
{
  bool log = true;
  bool threadCheck = true;
  bool params = true;
  bool timerSupport = true;
  bool posixFdSupport = true;
  bool gui = true;
  TrackInfoMode trackInfo = TrackInfoMode::Complete;
  int32_t trackChannelCount = 2;
  bool grantResize = true; // answer of gui request_resize
  // As the CLAP project's reference host (and hosts built on the CLAP helpers' plug-in proxy): the host
  // learns the plug-in's extensions only once init has returned, so a timer or descriptor registered
  // before it knows the plug-in's timer-support or posix-fd-support is refused, and a params rescan,
  // clear or flush request before it knows the plug-in's params is ignored; each is recorded as a
  // violation (the reference host aborts there).
  bool pluginExtensionsAfterInit = false;
};

struct LogMessage
{
  int32_t severity = 0;
  std::string text;
};

struct TimerRecord
{
  clap_id id = CLAP_INVALID_ID;
  uint32_t periodMs = 0;
};

struct ParamClear
{
  clap_id id = CLAP_INVALID_ID;
  uint32_t flags = 0;
};

struct ResizeRequest
{
  uint32_t width = 0;
  uint32_t height = 0;
};

// The clap_host handed to one plug-in instance, with a record of everything the plug-in asked of it.
// The main thread is the thread that created this object; the audio thread is whichever thread is inside
// process, reset or start/stop processing (see AudioScope). Records may be read from any thread.
class Host
{
public:
  explicit Host(HostOptions options = {});
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  const clap_host* ClapHost() const { return &mHost; }
  const HostOptions& Options() const { return mOptions; }

  bool IsMainThread() const;
  bool IsAudioThread() const;

  // Marks the calling thread as this host's audio thread while it lives.
  class AudioScope
  {
  public:
    explicit AudioScope(const Host& host);
    ~AudioScope();
    AudioScope(const AudioScope&) = delete;
    AudioScope& operator=(const AudioScope&) = delete;

  private:
    const Host* mPrevious;
  };

  // Where the instance stands in its creation. Inside create_plugin the plug-in may not call the host
  // at all; inside init it may learn what the host offers (get_extension, track_info.get, log), as
  // CLAP grants, but ask nothing of it until init has returned.
  enum class Phase
  {
    Creating,
    Initialising,
    Ready,
  };
  void SetPhase(Phase phase) { mPhase = phase; }
  // Counts the instances this host serves; once the last one is destroyed, no call may reach the host.
  void InstanceCreated();
  void InstanceDestroyed();

  // The plug-in's extensions as the host looked them up after init (null: not offered).
  void SetPluginExtensions(const clap_plugin_params* params, const clap_plugin_timer_support* timerSupport,
                           const clap_plugin_posix_fd_support* posixFdSupport);

  // Takes a pending request_callback (true when there was one).
  bool TakeCallbackRequest() { return mCallbackPending.exchange(false); }

  std::vector<LogMessage> LogMessages() const;
  std::vector<std::string> RequestedExtensions() const;
  int CallbackRequests() const { return mCallbackRequests; }
  int RestartRequests() const { return mRestartRequests; }
  int ProcessRequests() const { return mProcessRequests; }
  std::vector<uint32_t> ParamRescans() const;
  std::vector<ParamClear> ParamClears() const;
  int ParamFlushRequests() const { return mParamFlushRequests; }
  std::vector<TimerRecord> Timers() const; // registered and not unregistered
  int TimerRegistrations() const { return mTimerRegistrations; }
  int TimerUnregistrations() const { return mTimerUnregistrations; }
  std::map<int, uint32_t> Fds() const; // descriptor -> flags
  std::vector<ResizeRequest> ResizeRequests() const;
  int TrackInfoReads() const { return mTrackInfoReads; }
  // Host calls made where CLAP forbids them: "<call>: <why>".
  std::vector<std::string> Violations() const;

private:
  enum class Rule
  {
    AnyThread,
    MainThread,
    NotAudioThread,
  };
  // What a call does: learns of the host (allowed inside init), or asks something of it.
  enum class Kind
  {
    Query,
    Request,
  };

  static Host& From(const clap_host* host);
  void Note(const char* call, Rule rule, Kind kind = Kind::Request);
  void Violation(std::string text);
  // In the reference host's mode: false (and a violation) while the host does not know the plug-in's params.
  bool KnowsPluginParams(const char* call);

  static const void* GetExtension(const clap_host* host, const char* id);
  static void RequestRestart(const clap_host* host);
  static void RequestProcess(const clap_host* host);
  static void RequestCallback(const clap_host* host);

  static void Log(const clap_host* host, int32_t severity, const char* message);
  static bool ThreadCheckIsMain(const clap_host* host);
  static bool ThreadCheckIsAudio(const clap_host* host);
  static void ParamsRescan(const clap_host* host, uint32_t flags);
  static void ParamsClear(const clap_host* host, clap_id id, uint32_t flags);
  static void ParamsRequestFlush(const clap_host* host);
  static bool TrackInfoGet(const clap_host* host, clap_track_info* info);
  static bool TimerRegister(const clap_host* host, uint32_t periodMs, clap_id* id);
  static bool TimerUnregister(const clap_host* host, clap_id id);
  static bool FdRegister(const clap_host* host, int fd, uint32_t flags);
  static bool FdModify(const clap_host* host, int fd, uint32_t flags);
  static bool FdUnregister(const clap_host* host, int fd);
  static void GuiResizeHintsChanged(const clap_host* host);
  static bool GuiRequestResize(const clap_host* host, uint32_t width, uint32_t height);
  static bool GuiRequestShow(const clap_host* host);
  static bool GuiRequestHide(const clap_host* host);
  static void GuiClosed(const clap_host* host, bool wasDestroyed);

  HostOptions mOptions;
  clap_host mHost{};
  std::thread::id mMainThread;
  std::atomic<Phase> mPhase{Phase::Ready};
  std::atomic<int> mLiveInstances{0};
  std::atomic<bool> mServedInstance{false};
  std::atomic<const clap_plugin_params*> mPluginParams{nullptr};
  std::atomic<const clap_plugin_timer_support*> mPluginTimerSupport{nullptr};
  std::atomic<const clap_plugin_posix_fd_support*> mPluginPosixFdSupport{nullptr};

  clap_host_log mLog{};
  clap_host_thread_check mThreadCheck{};
  clap_host_params mParams{};
  clap_host_track_info mTrackInfo{};
  clap_host_timer_support mTimerSupport{};
  clap_host_posix_fd_support mPosixFdSupport{};
  clap_host_gui mGui{};

  std::atomic<bool> mCallbackPending{false};
  std::atomic<int> mCallbackRequests{0};
  std::atomic<int> mRestartRequests{0};
  std::atomic<int> mProcessRequests{0};
  std::atomic<int> mParamFlushRequests{0};
  std::atomic<int> mTimerRegistrations{0};
  std::atomic<int> mTimerUnregistrations{0};
  std::atomic<int> mTrackInfoReads{0};

  mutable std::mutex mMutex; // guards the records below
  std::vector<LogMessage> mLogMessages;
  std::vector<std::string> mRequestedExtensions;
  std::vector<uint32_t> mParamRescans;
  std::vector<ParamClear> mParamClears;
  std::map<clap_id, uint32_t> mTimers;
  clap_id mNextTimerId = 1;
  std::map<int, uint32_t> mFds;
  std::vector<ResizeRequest> mResizeRequests;
  std::vector<std::string> mViolations;
};

} // namespace testhost
