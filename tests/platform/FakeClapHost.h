/*
 * Stands in for a CLAP host by filling a clap_host record whose function pointers lead back to the
 * object through host_data. Extension queries are counted and answered from a map of id to record,
 * which starts with three built-in records or empty. Requests are merely counted: a test that
 * wants on_main_thread or a flush to follow has to call the plug-in itself. Counters are atomic
 * and the log is guarded by a mutex, so plug-in code may call in from several threads, but the
 * extension map has no lock, so install records before other threads query it.
 */
#pragma once

#include "platform/clap/clap.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A host for kit tests: answers only the extensions a test installs and counts what the plug-in asks of it.
class FakeClapHost
{
public:
  struct LogEntry
  {
    clap_log_severity severity;
    std::string message;
  };

  // With thread-check, log and params; `bare()` has no extension at all.
  FakeClapHost() : FakeClapHost(true) {}
  // The caller owns the result; the tests wrap it in a unique_ptr.
  static FakeClapHost* bare() { return new FakeClapHost(false); }

  const clap_host* clapHost() const { return &host_; }

  // Keeps the bare pointer, so the record must live as long as anyone may use it. A second install
  // under the same id replaces the first.
  void install(const char* id, const void* record) { extensions_[id] = record; }

  int extensionQueries() const { return extensionQueries_.load(); }
  int callbackRequests() const { return callbackRequests_.load(); }
  int flushRequests() const { return flushRequests_.load(); }
  std::vector<LogEntry> logs() const
  {
    // Returning a copy made under the lock lets callers iterate while other threads go on logging.
    std::lock_guard lock(logMutex_);
    return logs_;
  }
  int logCount(clap_log_severity severity) const
  {
    int n = 0;
    for (const auto& entry : logs())
      n += entry.severity == severity;
    return n;
  }

  // The thread that constructs the host counts as main until a test assigns another id.
  std::thread::id mainThread = std::this_thread::get_id();

private:
  explicit FakeClapHost(bool withExtensions)
  {
    host_.clap_version = CLAP_VERSION_INIT;
    // The record points back at this object, so the host must stay at its address while a plug-in
    // or proxy uses it.
    host_.host_data = this;
    host_.name = "fake";
    host_.vendor = "korva tests";
    host_.url = "";
    host_.version = "0";
    host_.get_extension = &getExtension;
    host_.request_restart = [](const clap_host*) {};
    host_.request_process = [](const clap_host*) {};
    host_.request_callback = [](const clap_host* h) { self(h).callbackRequests_++; };
    if (withExtensions)
    {
      install(CLAP_EXT_THREAD_CHECK, &threadCheck_);
      install(CLAP_EXT_LOG, &log_);
      install(CLAP_EXT_PARAMS, &params_);
    }
  }

  static FakeClapHost& self(const clap_host* h) { return *static_cast<FakeClapHost*>(h->host_data); }

  static const void* getExtension(const clap_host* h, const char* id)
  {
    FakeClapHost& host = self(h);
    // Counted before the lookup, so queries for absent extensions show up too.
    host.extensionQueries_++;
    auto found = host.extensions_.find(id);
    return found == host.extensions_.end() ? nullptr : found->second;
  }

  clap_host host_{};
  std::map<std::string, const void*> extensions_;
  std::atomic<int> extensionQueries_{0};
  std::atomic<int> callbackRequests_{0};
  std::atomic<int> flushRequests_{0};
  mutable std::mutex logMutex_;
  std::vector<LogEntry> logs_;

  // Main and audio are strict opposites here: a thread other than mainThread is reported as an
  // audio thread, whatever it does.
  const clap_host_thread_check threadCheck_{
      [](const clap_host* h) { return std::this_thread::get_id() == self(h).mainThread; },
      [](const clap_host* h) { return std::this_thread::get_id() != self(h).mainThread; }};
  const clap_host_log log_{[](const clap_host* h, clap_log_severity severity, const char* msg)
                           {
                             FakeClapHost& host = self(h);
                             std::lock_guard lock(host.logMutex_);
                             host.logs_.push_back({severity, msg});
                           }};
  const clap_host_params params_{[](const clap_host*, clap_param_rescan_flags) {},
                                 [](const clap_host*, clap_id, clap_param_clear_flags) {},
                                 [](const clap_host* h) { self(h).flushRequests_++; }};
};
