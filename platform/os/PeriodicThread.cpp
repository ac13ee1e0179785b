/*
 * Runs a function at a steady period on its own thread, with mMutex guarding the stop flag and
 * mWake cutting the wait short when Stop sets it.
 */
#include "platform/os/PeriodicThread.h"

namespace os
{

void PeriodicThread::Start(std::chrono::milliseconds period, std::function<void()> func)
{
  Stop();
  {
    std::lock_guard lock(mMutex);
    mStopRequested = false;
  }
  mThread = std::thread([this, period, f = std::move(func)]() mutable { Run(period, std::move(f)); });
}

void PeriodicThread::Stop()
{
  if (!mThread.joinable()) return;
  {
    std::lock_guard lock(mMutex);
    mStopRequested = true;
  }
  mWake.notify_all();
  if (mThread.get_id() != std::this_thread::get_id())
    mThread.join();
  else
    mThread.detach();
}

void PeriodicThread::Run(std::chrono::milliseconds period, std::function<void()> func)
{
  auto next = std::chrono::steady_clock::now() + period;
  std::unique_lock lock(mMutex);
  while (!mWake.wait_until(lock, next, [this] { return mStopRequested; }))
  {
    lock.unlock();
    // Called without the lock, so that Stop can set its flag while the function is running.
    func();
    lock.lock();
    // Counted from the planned time, not from now, so the function's own run time does not add up
    // as drift.
    next += period;
    const auto now = std::chrono::steady_clock::now();
    if (next < now) // fell behind (a stalled host): don't burst to catch up
      next = now + period;
  }
}

} // namespace os
