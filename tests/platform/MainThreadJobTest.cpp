// runOnMainThread: at once on the main thread, otherwise queued until the host's on_main_thread callback.
#include "FakeClapHost.h"
#include "TestPlugin.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

using Journal = std::vector<std::string>;

// Runs each test against an initialised but inactive plug-in. The host is built on the test's
// thread, which its thread-check therefore reports as the main thread.
class MainThreadJobs : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // Runs while host and journal still exist, as destruction uses both. Tests that destroy the
    // plug-in themselves set the pointer to null to avoid a second destroy.
    if (plugin) plugin->destroy(plugin);
  }

  void postFromOtherThread(std::function<void()> job)
  {
    // The join means that the job has been handed over when this returns, and it keeps the
    // captured parameter valid for the thread.
    std::thread([&] { instance->runOnMainThread(std::move(job)); }).join();
  }

  FakeClapHost host;
  Journal journal;
  TestPlugin* instance = nullptr;
  // Declared last because its initialiser uses the members above: start reads host and journal and
  // writes instance. If instance came later, its own initialiser would reset it to null.
  const clap_plugin* plugin = TestPlugin::start(host.clapHost(), journal, &instance);
};

TEST_F(MainThreadJobs, RunsAtOnceOnTheMainThread)
{
  bool ran = false;
  instance->runOnMainThread([&] { ran = true; });
  EXPECT_TRUE(ran);
  // A job that runs inline has no need of the host, so no callback is requested.
  EXPECT_EQ(host.callbackRequests(), 0);
}

TEST_F(MainThreadJobs, OtherThreadsQueueAndRequestACallback)
{
  std::thread::id ranOn;
  postFromOtherThread(
      [&]
      {
        ranOn = std::this_thread::get_id();
        journal.push_back("job");
      });
  // A default-constructed id stands for no thread, so equality shows that the job has not run yet.
  EXPECT_EQ(ranOn, std::thread::id());
  EXPECT_EQ(host.callbackRequests(), 1);

  plugin->on_main_thread(plugin);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  EXPECT_EQ(journal, (Journal{"init", "job", "onMainThread"})); // jobs first, then the hook

  plugin->on_main_thread(plugin); // each job runs once
  EXPECT_EQ(journal, (Journal{"init", "job", "onMainThread", "onMainThread"}));
}

// The first job throws and the second posts another from inside the drain. One on_main_thread call
// must get through all three, with the hook after them, and the exception must end up as one log
// entry.
TEST_F(MainThreadJobs, JobMayPostJobsAndAThrowingJobStopsNothing)
{
  postFromOtherThread([&] { throw std::runtime_error("job failed"); });
  postFromOtherThread(
      [&]
      {
        journal.push_back("outer");
        instance->runOnMainThread([&] { journal.push_back("inner"); });
      });
  plugin->on_main_thread(plugin);
  EXPECT_EQ(journal, (Journal{"init", "outer", "inner", "onMainThread"}));
  EXPECT_EQ(host.logCount(CLAP_LOG_PLUGIN_MISBEHAVING), 1);
}

TEST_F(MainThreadJobs, NoJobRunsOnceDestructionBegan)
{
  // Shared and captured by value, so the counter stays valid for as long as a job holds it.
  auto ran = std::make_shared<int>(0);
  postFromOtherThread([ran] { ++*ran; });
  // Called from the destroying hook, that is, in the middle of plugin->destroy below.
  instance->onDestroying = [this, ran]
  {
    instance->runOnMainThread([ran] { ++*ran; }); // on the main thread, yet too late
    plugin->on_main_thread(plugin);               // must not run the queued one either
  };
  plugin->destroy(plugin);
  plugin = nullptr;
  EXPECT_EQ(*ran, 0);
  // There is no "onMainThread" entry: the call made during destruction is cut off before the hook
  // as well as before the jobs.
  EXPECT_EQ(journal, (Journal{"init", "destroying", "~TestPlugin"}));
}

// Without thread-check the proxy has to work out the main thread itself, and it takes the one that
// ran init. A job posted before init is kept until on_main_thread.
TEST(MainThreadJobsWithoutThreadCheck, InitThreadIsTheMainThread)
{
  std::unique_ptr<FakeClapHost> host(FakeClapHost::bare());
  Journal journal;
  auto* instance = new TestPlugin(host->clapHost(), journal);
  const clap_plugin* plugin = instance->clapPlugin();

  bool ran = false;
  instance->runOnMainThread([&] { ran = true; }); // before init no thread is known as main: queued
  EXPECT_FALSE(ran);

  // Run on another thread on purpose, so that the thread of this test stops counting as main.
  std::thread([plugin] { plugin->init(plugin); }).join(); // this host's "main" thread
  EXPECT_FALSE(instance->host().isMainThread());
  EXPECT_TRUE(instance->host().isAudioThread());

  bool ranAtOnce = false;
  std::thread(
      [&]
      {
        EXPECT_TRUE(instance->host().isMainThread());
        instance->runOnMainThread([&] { ranAtOnce = true; });
      })
      .join();
  EXPECT_TRUE(ranAtOnce);
  EXPECT_FALSE(ran);
  // The job posted before init was started neither by init nor by later jobs; draining the queue
  // is what runs it.
  plugin->on_main_thread(plugin);
  EXPECT_TRUE(ran);
  plugin->destroy(plugin);
}

// Under TSan: the queue is the only thing the two threads share.
TEST_F(MainThreadJobs, ConcurrentPostingWhileTheMainThreadDrains)
{
  constexpr int kJobs = 2000;
  // A plain int is enough because the jobs run inside on_main_thread, which this test calls from
  // its own thread.
  int ranCount = 0; // touched only by jobs, hence only by the main thread
  std::thread poster(
      [&]
      {
        for (int i = 0; i < kJobs; ++i)
          instance->runOnMainThread([&] { ++ranCount; });
      });
  // Bounds the wait, so that a lost job ends in a failed expectation and not in a hang.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ranCount < kJobs && std::chrono::steady_clock::now() < deadline)
  {
    plugin->on_main_thread(plugin);
    std::this_thread::yield();
  }
  // Nothing can be posted after the join, so one more drain picks up whatever the loop left when
  // it ended.
  poster.join();
  plugin->on_main_thread(plugin);
  EXPECT_EQ(ranCount, kJobs);
  // One request per job posted, 2000 in all, even when earlier jobs were still waiting.
  EXPECT_EQ(host.callbackRequests(), kJobs);
}

} // namespace
