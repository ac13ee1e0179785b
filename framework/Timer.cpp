/*
 * Implements the owner-driven timer: firing, stopping and asking for the state all take one shared
 * lock, and a stopped timer never runs its callable again.
 */
#include "framework/Timer.h"

namespace iplug
{

std::unique_ptr<Timer> Timer::Create(ITimerFunction func, uint32_t intervalMs)
{
  return std::make_unique<Timer_impl>(std::move(func), intervalMs);
}

std::recursive_mutex& Timer::ProcessTickLock()
{
  static std::recursive_mutex lock;
  return lock;
}

Timer_impl::Timer_impl(ITimerFunction func, uint32_t intervalMs)
    : mTimerFunc(std::move(func)), mIntervalMs(intervalMs)
{
}

Timer_impl::~Timer_impl()
{
  Stop();
}

void Timer_impl::Stop()
{
  std::lock_guard lock(ProcessTickLock());
  mRunning = false;
}

void Timer_impl::Fire()
{
  // The lock is recursive, so the callable may stop its own timer from inside the tick.
  std::lock_guard lock(ProcessTickLock());
  if (mRunning && mTimerFunc) mTimerFunc(*this);
}

bool Timer_impl::IsRunning() const
{
  std::lock_guard lock(ProcessTickLock());
  return mRunning;
}

} // namespace iplug
