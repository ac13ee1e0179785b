#include "framework/ClapTickDriver.h"

#include <chrono>
#include <exception>

namespace iplug
{

void ClapTickDriver::Prepare(clap::helpers::HostProxy& host, uint32_t periodMs)
{
  Stop();
  mHost = &host;
  mPeriodMs = periodMs;
  mState = EState::kPrepared;
  host.requestCallback();
}

void ClapTickDriver::EnsureStarted()
{
  if (mState != EState::kPrepared) return;
  mState = EState::kRunning;
  // A host may still refuse the timer; the helper thread then asks for callbacks instead.
  if (mHost->canUseTimerSupport() && mHost->timerSupportRegister(mPeriodMs, &mHostTimerId))
  {
    mHostTimerRegistered = true;
    return;
  }
  try
  {
    mThread.Start(std::chrono::milliseconds(mPeriodMs),
                  [this]
                  {
                    // One pending request at a time, so a host that answers slowly is not flooded.
                    if (!mTickPending.exchange(true)) mHost->requestCallback();
                  });
  }
  catch (const std::exception&)
  {
    // No thread (or memory) to be had: the instance goes on without ticks rather than failing the caller.
  }
}

void ClapTickDriver::Stop()
{
  mThread.Stop();
  if (mHostTimerRegistered && mHost) mHost->timerSupportUnregister(mHostTimerId);
  mHostTimerRegistered = false;
  mHostTimerId = CLAP_INVALID_ID;
  mTickPending = false;
  if (mState != EState::kIdle) mState = EState::kStopped;
}

} // namespace iplug
