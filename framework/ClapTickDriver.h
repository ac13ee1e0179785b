#pragma once
#include <atomic>
#include <functional>

#include "platform/clap/kit/HostProxy.h"
#include "platform/os/PeriodicThread.h"

namespace iplug
{

// Drives the 20 ms idle tick on the host's main thread: through the host's timer-support when it
// offers it, otherwise a helper thread asks for a main-thread callback every period and the tick runs
// from on_main_thread. Start after the plug-in is built (init), Stop before anything is destroyed.
class ClapTickDriver
{
public:
  ClapTickDriver() = default;
  ~ClapTickDriver() { Stop(); }

  void Start(clap::helpers::HostProxy& host, uint32_t periodMs);
  void Stop();

  // From the plug-in's on_timer: true when the id is this driver's timer.
  bool IsOwnTimer(clap_id timerId) const { return mHostTimerRegistered && timerId == mHostTimerId; }
  // From the plug-in's on_main_thread: true once per period that the helper thread asked for.
  bool TakePendingTick() { return mTickPending.exchange(false); }

private:
  clap::helpers::HostProxy* mHost = nullptr;
  clap_id mHostTimerId = CLAP_INVALID_ID;
  bool mHostTimerRegistered = false;
  std::atomic<bool> mTickPending{false};
  os::PeriodicThread mThread;
};

} // namespace iplug
