#include "framework/ClapTickDriver.h"

#include <chrono>

namespace iplug
{

void ClapTickDriver::Start(clap::helpers::HostProxy& host, uint32_t periodMs)
{
  Stop();
  mHost = &host;
  if (host.canUseTimerSupport() && host.timerSupportRegister(periodMs, &mHostTimerId))
  {
    mHostTimerRegistered = true;
    return;
  }
  mThread.Start(std::chrono::milliseconds(periodMs),
                [this]
                {
                  // One pending request at a time, so a host that answers slowly is not flooded.
                  if (!mTickPending.exchange(true)) mHost->requestCallback();
                });
}

void ClapTickDriver::Stop()
{
  mThread.Stop();
  if (mHostTimerRegistered && mHost) mHost->timerSupportUnregister(mHostTimerId);
  mHostTimerRegistered = false;
  mHostTimerId = CLAP_INVALID_ID;
  mTickPending = false;
}

} // namespace iplug
