#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace os
{

// Calls a function every period on a thread of its own until Stop(); Stop() waits for the thread.
// Used where the host offers no timer: the function only asks the host for a main-thread callback.
class PeriodicThread
{
public:
  PeriodicThread() = default;
  ~PeriodicThread() { Stop(); }

  PeriodicThread(const PeriodicThread&) = delete;
  PeriodicThread& operator=(const PeriodicThread&) = delete;

  void Start(std::chrono::milliseconds period, std::function<void()> func);
  void Stop();
  bool IsRunning() const { return mThread.joinable(); }

private:
  void Run(std::chrono::milliseconds period, std::function<void()> func);

  std::thread mThread;
  std::mutex mMutex;
  std::condition_variable mWake;
  bool mStopRequested = false;
};

} // namespace os
