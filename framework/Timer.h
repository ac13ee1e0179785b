#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace iplug
{

// A repeating tick on the main thread. The platform has no window-message timer, so the owner drives
// it: the CLAP wrapper calls Fire() from the host's timer or from on_main_thread (see ClapTickDriver).
// Every tick of every timer in the process runs under one recursive lock, so ticks never overlap and
// stopping a timer from another thread waits for a running tick.
class Timer
{
public:
  using ITimerFunction = std::function<void(Timer&)>;

  static std::unique_ptr<Timer> Create(ITimerFunction func, uint32_t intervalMs);

  virtual ~Timer() = default;
  virtual void Stop() = 0;
  // Runs the callable once when the timer is running; main thread.
  virtual void Fire() = 0;
  virtual bool IsRunning() const = 0;
  virtual uint32_t IntervalMs() const = 0;

  // The process-wide lock that every tick holds.
  static std::recursive_mutex& ProcessTickLock();
};

class Timer_impl final : public Timer
{
public:
  Timer_impl(ITimerFunction func, uint32_t intervalMs);
  ~Timer_impl() override;

  void Stop() override;
  void Fire() override;
  bool IsRunning() const override;
  uint32_t IntervalMs() const override { return mIntervalMs; }

private:
  ITimerFunction mTimerFunc;
  uint32_t mIntervalMs;
  bool mRunning = true; // guarded by ProcessTickLock
};

} // namespace iplug
