// The host proxy looks extensions up only in init and stays safe with hosts that lack them.
#include "FakeClapHost.h"
#include "TestPlugin.h"

#include "platform/clap/kit/HostProxy.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using clap::helpers::HostProxy;

// Compares the fake host's query counter at three points: after construction, after init and after
// destroy.
TEST(HostProxy, NoHostCallBeforeInit)
{
  FakeClapHost host;
  std::vector<std::string> journal;
  auto* instance = new TestPlugin(host.clapHost(), journal);
  const clap_plugin* plugin = instance->clapPlugin();
  EXPECT_EQ(host.extensionQueries(), 0);

  ASSERT_TRUE(plugin->init(plugin));
  // Only a lower bound is checked, so the test does not depend on how many extension ids init
  // looks up.
  EXPECT_GT(host.extensionQueries(), 0);
  EXPECT_TRUE(instance->host().canUseLog());
  EXPECT_TRUE(instance->host().canUseThreadCheck());
  EXPECT_TRUE(instance->host().canUseParams());
  const int afterInit = host.extensionQueries();
  plugin->destroy(plugin);
  // Reads only the local host; the plug-in has been destroyed by now and instance must not be used
  // any more.
  EXPECT_EQ(host.extensionQueries(), afterInit); // looked up once
}

// Flush requests reach the host one for one, even before allowRequests, while callback requests
// are held back until then.
TEST(HostProxy, ForwardsToTheHostsExtensions)
{
  FakeClapHost host;
  HostProxy proxy(host.clapHost());
  proxy.init();
  proxy.paramsRequestFlush();
  proxy.paramsRequestFlush();
  EXPECT_EQ(host.flushRequests(), 2);
  // A request made before init has returned waits for the host's next call.
  proxy.requestCallback();
  EXPECT_EQ(host.callbackRequests(), 0);
  proxy.allowRequests();
  // The second send finds nothing left, so the host counts 1 callback and not 2. Once requests are
  // allowed, the next requestCallback goes straight through and makes it 2.
  proxy.sendDeferredRequests();
  proxy.sendDeferredRequests();
  EXPECT_EQ(host.callbackRequests(), 1);
  proxy.requestCallback();
  EXPECT_EQ(host.callbackRequests(), 2);
  proxy.log(CLAP_LOG_WARNING, "careful");
  ASSERT_EQ(host.logs().size(), 1u);
  EXPECT_EQ(host.logs()[0].severity, CLAP_LOG_WARNING);
  EXPECT_EQ(host.logs()[0].message, "careful");
  EXPECT_TRUE(proxy.isMainThread());
  EXPECT_FALSE(proxy.isAudioThread());
  // With this fake host, a thread other than the test's own counts as the audio thread. Joining at
  // once keeps the captured proxy alive for as long as the lambda runs.
  std::thread(
      [&]
      {
        EXPECT_FALSE(proxy.isMainThread());
        EXPECT_TRUE(proxy.isAudioThread());
      })
      .join();
}

// Calls with a result must report false when the extension is missing. The void calls have no
// expectation of their own: the test passes if they return.
TEST(HostProxy, HostWithoutExtensionsIsSafe)
{
  std::unique_ptr<FakeClapHost> host(FakeClapHost::bare());
  HostProxy proxy(host->clapHost());
  proxy.init();
  EXPECT_FALSE(proxy.canUseLog());
  EXPECT_FALSE(proxy.canUseThreadCheck());
  EXPECT_FALSE(proxy.canUseParams());
  EXPECT_FALSE(proxy.canUseGui());
  EXPECT_FALSE(proxy.canUseTimerSupport());
  EXPECT_FALSE(proxy.canUsePosixFdSupport());
  EXPECT_FALSE(proxy.hasTrackInfo());
  EXPECT_FALSE(proxy.canUseState());
  EXPECT_FALSE(proxy.canUseLatency());
  EXPECT_FALSE(proxy.canUseTail());
  EXPECT_FALSE(proxy.canUseAudioPorts());
  EXPECT_FALSE(proxy.canUseNotePorts());

  clap_id timer = CLAP_INVALID_ID;
  EXPECT_FALSE(proxy.timerSupportRegister(20, &timer));
  EXPECT_FALSE(proxy.timerSupportUnregister(timer));
  EXPECT_FALSE(proxy.posixFdSupportRegister(3, CLAP_POSIX_FD_READ));
  EXPECT_FALSE(proxy.guiRequestResize(100, 100));
  clap_track_info info{};
  EXPECT_FALSE(proxy.trackInfoGet(&info));
  proxy.paramsRescan(CLAP_PARAM_RESCAN_ALL);
  proxy.paramsRequestFlush();
  proxy.stateMarkDirty();
  proxy.latencyChanged();
  proxy.tailChanged();
  proxy.log(CLAP_LOG_DEBUG, "to stderr");
  // There is no thread-check extension to ask here, so the answer has to come from the proxy
  // itself.
  EXPECT_TRUE(proxy.isMainThread()); // the init thread
}

// Covers two cases: no host record at all, and a record whose function pointers are null.
TEST(HostProxy, BrokenOrMissingHostIsSafe)
{
  HostProxy none(nullptr);
  none.init();
  none.requestCallback();
  none.requestProcess();
  none.requestRestart();
  EXPECT_FALSE(none.canUseLog());

  std::unique_ptr<FakeClapHost> host(FakeClapHost::bare());
  // A copy of the record, so clearing its functions leaves the fake host unchanged. It is declared
  // before the proxy that points to it and so outlives it.
  clap_host broken = *host->clapHost();
  broken.get_extension = nullptr;
  broken.request_callback = nullptr;
  HostProxy proxy(&broken);
  proxy.init();
  proxy.requestCallback();
  EXPECT_FALSE(proxy.canUseParams());
}

// An extension record that is present but has null functions must be treated as unusable, and
// calls through it must fail or do nothing instead of jumping to null.
TEST(HostProxy, RecordsWithNullFunctionsAreNotUsable)
{
  std::unique_ptr<FakeClapHost> host(FakeClapHost::bare());
  // The records are installed by address, so they are declared ahead of the proxy and live longer
  // than it does.
  const clap_host_log log{nullptr};
  const clap_host_timer_support timers{nullptr, nullptr};
  const clap_host_params params{nullptr, nullptr, nullptr};
  const clap_host_track_info trackInfo{nullptr};
  host->install(CLAP_EXT_LOG, &log);
  host->install(CLAP_EXT_TIMER_SUPPORT, &timers);
  host->install(CLAP_EXT_PARAMS, &params);
  host->install(CLAP_EXT_TRACK_INFO, &trackInfo);
  HostProxy proxy(host->clapHost());
  proxy.init();
  EXPECT_FALSE(proxy.canUseLog());
  EXPECT_FALSE(proxy.canUseTimerSupport());
  EXPECT_FALSE(proxy.canUseParams());
  // The two queries differ on purpose: hasTrackInfo is true because the record was found,
  // canUseTrackInfo is false because its function is null.
  EXPECT_TRUE(proxy.hasTrackInfo());
  EXPECT_FALSE(proxy.canUseTrackInfo());
  clap_id timer = CLAP_INVALID_ID;
  EXPECT_FALSE(proxy.timerSupportRegister(20, &timer));
  clap_track_info info{};
  EXPECT_FALSE(proxy.trackInfoGet(&info));
  proxy.paramsRequestFlush();
  proxy.log(CLAP_LOG_INFO, "falls back to stderr");
}

// The record is installed only under the compat id, so a usable track-info can only come from the
// fallback lookup.
TEST(HostProxy, TrackInfoFallsBackToTheDraftId)
{
  std::unique_ptr<FakeClapHost> host(FakeClapHost::bare());
  const clap_host_track_info draft{[](const clap_host*, clap_track_info* info)
                                   {
                                     info->flags = CLAP_TRACK_INFO_HAS_TRACK_NAME;
                                     info->name[0] = 'A';
                                     info->name[1] = '\0';
                                     return true;
                                   }};
  host->install(CLAP_EXT_TRACK_INFO_COMPAT, &draft);
  HostProxy proxy(host->clapHost());
  proxy.init();
  ASSERT_TRUE(proxy.canUseTrackInfo());
  clap_track_info info{};
  EXPECT_TRUE(proxy.trackInfoGet(&info));
  EXPECT_STREQ(info.name, "A");
  // The lambda writes through info without checking it, so the proxy has to refuse null before
  // forwarding.
  EXPECT_FALSE(proxy.trackInfoGet(nullptr));
}

TEST(HostProxy, TimerAndFdSupportForwardArguments)
{
  std::unique_ptr<FakeClapHost> host(FakeClapHost::bare());
  // Static because the lambdas become plain C function pointers and so cannot capture; static
  // locals are reachable without a capture.
  static uint32_t lastPeriod;
  static int lastFd;
  static clap_posix_fd_flags lastFlags;
  // Register hands out id 7 and unregister accepts only 7, so a true result from
  // timerSupportUnregister(7) shows that the id arrived unchanged.
  const clap_host_timer_support timers{[](const clap_host*, uint32_t period, clap_id* id)
                                       {
                                         lastPeriod = period;
                                         *id = 7;
                                         return true;
                                       },
                                       [](const clap_host*, clap_id id) { return id == 7; }};
  // Unregister succeeds only for the descriptor that register stored, so registering 11 and then
  // unregistering 11 checks the argument on both paths.
  const clap_host_posix_fd_support fds{[](const clap_host*, int fd, clap_posix_fd_flags flags)
                                       {
                                         lastFd = fd;
                                         lastFlags = flags;
                                         return true;
                                       },
                                       [](const clap_host*, int, clap_posix_fd_flags) { return true; },
                                       [](const clap_host*, int fd) { return fd == lastFd; }};
  host->install(CLAP_EXT_TIMER_SUPPORT, &timers);
  host->install(CLAP_EXT_POSIX_FD_SUPPORT, &fds);
  HostProxy proxy(host->clapHost());
  proxy.init();

  clap_id timer = CLAP_INVALID_ID;
  EXPECT_TRUE(proxy.timerSupportRegister(20, &timer));
  EXPECT_EQ(lastPeriod, 20u);
  EXPECT_EQ(timer, 7u);
  // The fake register function stores the id unconditionally, so a null output pointer must be
  // turned down by the proxy.
  EXPECT_FALSE(proxy.timerSupportRegister(20, nullptr));
  EXPECT_TRUE(proxy.timerSupportUnregister(7));
  EXPECT_TRUE(proxy.posixFdSupportRegister(11, CLAP_POSIX_FD_READ));
  EXPECT_EQ(lastFlags, uint32_t(CLAP_POSIX_FD_READ));
  EXPECT_TRUE(proxy.posixFdSupportUnregister(11));
}

} // namespace
