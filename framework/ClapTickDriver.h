#pragma once
#include <atomic>
#include <functional>

#include "platform/clap/kit/HostProxy.h"
#include "platform/os/PeriodicThread.h"

namespace iplug
{

// Drives the 20 ms idle tick on the host's main thread: through the host's timer-support when it
// offers it, otherwise a helper thread asks for a main-thread callback every period and the tick runs
// from on_main_thread.
//
// Some hosts look the plug-in's extensions up only once init has returned and refuse (or abort on) a
// timer registered before they know the plug-in's timer-support. So init only prepares the driver and
// asks for a main-thread callback (which the host proxy makes once init has returned); the tick starts
// at the first of that callback, activation or editor creation. Stop before anything is destroyed; a stopped driver does not start again.
class ClapTickDriver
{
public:
  ClapTickDriver() = default;
  ~ClapTickDriver() { Stop(); }

  // init: remembers the host and the period and asks for a main-thread callback.
  void Prepare(clap::helpers::HostProxy& host, uint32_t periodMs);
  // Main thread, after init: starts the tick the first time it is called after Prepare.
  void EnsureStarted();
  void Stop();

  bool IsRunning() const { return mState == EState::kRunning; }
  // From the plug-in's on_timer: true when the id is this driver's timer.
  bool IsOwnTimer(clap_id timerId) const { return mHostTimerRegistered && timerId == mHostTimerId; }
  // From the plug-in's on_main_thread: true once per period that the helper thread asked for.
  bool TakePendingTick() { return mTickPending.exchange(false); }

private:
  enum class EState
  {
    kIdle,
    kPrepared,
    kRunning,
    kStopped,
  };

  clap::helpers::HostProxy* mHost = nullptr;
  uint32_t mPeriodMs = 0;
  EState mState = EState::kIdle; // main thread only
  clap_id mHostTimerId = CLAP_INVALID_ID;
  bool mHostTimerRegistered = false;
  std::atomic<bool> mTickPending{false};
  os::PeriodicThread mThread;
};

} // namespace iplug
