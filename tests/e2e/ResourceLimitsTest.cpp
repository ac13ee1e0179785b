// Unlucky machines and careless hosts: no memory or no thread to be had, and sample rates far beyond
// any sound card. The host never ends for it, and memory taken for a high rate is given back.
#include "tests/e2e/KorvaFixture.h"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" size_t __sanitizer_get_current_allocated_bytes(); // the sanitizer runtime's own count
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>

namespace
{

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true; // the sanitizers reserve address space of their own
#else
constexpr bool kSanitized = false;
#endif

// Bytes the process holds from its allocator.
size_t BytesInUse()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Runs body in a forked child and gives its wait status; the child exits with body's result.
int StatusOfChild(const std::function<int()>& body)
{
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

::testing::AssertionResult ExitedWithZero(int status)
{
  if (WIFSIGNALED(status))
    return ::testing::AssertionFailure() << "the host died of signal " << WTERMSIG(status);
  if (WEXITSTATUS(status) != 0)
    return ::testing::AssertionFailure() << "step " << WEXITSTATUS(status) << " failed";
  return ::testing::AssertionSuccess();
}

// Leaves this process room for `headroom` more bytes of address space (soft limit only, so it can
// be lifted again).
void LimitAddressSpace(size_t headroom)
{
  long pages = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r"))
  {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + headroom;
  setrlimit(RLIMIT_AS, &limit);
}

void LiftAddressSpaceLimit()
{
  rlimit limit{};
  getrlimit(RLIMIT_AS, &limit);
  limit.rlim_cur = limit.rlim_max;
  setrlimit(RLIMIT_AS, &limit);
}

} // namespace

class ResourceLimits : public e2e::KorvaTest
{
};

TEST_F(ResourceLimits, InitWithoutAThreadToBeHadNeverEndsTheHost)
{
  if (kSanitized) GTEST_SKIP() << "address-space limits and the sanitizers do not mix";
  testhost::HostOptions options;
  options.timerSupport = false; // the idle tick then needs a thread of its own
  testhost::Host host(options);
  const clap_plugin_factory* factory = mModule->PluginFactory();
  ASSERT_NE(factory, nullptr);
  const char* id = factory->get_plugin_descriptor(factory, 0)->id;

  const int status = StatusOfChild(
      [&]
      {
        const clap_plugin* plugin = factory->create_plugin(factory, host.ClapHost(), id);
        if (!plugin) return 1;
        LimitAddressSpace(1u << 20); // no room for a thread's stack
        const bool initialised = plugin->init(plugin);
        for (int i = 0; i < 3; ++i)
          plugin->on_main_thread(plugin);
        LiftAddressSpaceLimit();
        // Refused cleanly, or working: either way the instance can be used as far as it went.
        if (initialised && !plugin->activate(plugin, 48000.0, 1, 512)) return 2;
        if (initialised) plugin->deactivate(plugin);
        plugin->destroy(plugin);
        return 0;
      });
  EXPECT_TRUE(ExitedWithZero(status));
}

TEST_F(ResourceLimits, ActivationOutOfMemoryAnswersFalseAndALaterOneWorks)
{
  if (kSanitized) GTEST_SKIP() << "address-space limits and the sanitizers do not mix";
  ASSERT_TRUE(mInstance);

  const int status = StatusOfChild(
      [&]
      {
        // The delay lines alone need about 180 MB at the highest rate.
        LimitAddressSpace(48u << 20);
        if (mInstance->Activate(1536000.0, 1, 512)) return 1;
        if (!mInstance->Activate(48000.0, 1, 512)) return 2;
        mInstance->Process(512, testhost::InputEvents().NoteOn(0, 0, 69, 1.0));
        if (!(e2e::PeakOf(mInstance->Process(512)) > 0.01)) return 3;
        LiftAddressSpaceLimit();
        mInstance.reset();
        return 0;
      });
  EXPECT_TRUE(ExitedWithZero(status));
}

TEST_F(ResourceLimits, RatesAboveTheMaximumAreRefused)
{
  ASSERT_TRUE(mInstance);
  for (double rate : {1e9, 1536001.0, 1e300})
  {
    const size_t before = BytesInUse();
    EXPECT_FALSE(mInstance->Activate(rate, 1, 512)) << rate;
    EXPECT_LT(BytesInUse(), before + (1u << 20)) << "a refused rate " << rate << " took memory";
  }
  ASSERT_TRUE(mInstance->Activate(1536000.0, 1, 512));
  mInstance->Process(512, testhost::InputEvents().NoteOn(0, 0, 69, 1.0));
  EXPECT_GT(e2e::PeakOf(mInstance->Process(512)), 0.01);
}

TEST_F(ResourceLimits, MemoryForAHighRateIsGivenBackWhenTheRateFalls)
{
  ASSERT_TRUE(mInstance);

  ASSERT_TRUE(mInstance->Activate(44100.0, 1, 512));
  mInstance->Process(512);
  mInstance->Deactivate();
  const size_t atLowRate = BytesInUse();

  ASSERT_TRUE(mInstance->Activate(768000.0, 1, 512));
  mInstance->Process(512);
  mInstance->Deactivate();
  // Three single-precision lines of 5 s at 768 kHz: 46 MB.
  EXPECT_GT(BytesInUse(), atLowRate + (40u << 20)) << "the delay lines grow with the rate";

  ASSERT_TRUE(mInstance->Activate(44100.0, 1, 512));
  mInstance->Process(512);
  mInstance->Deactivate();
  EXPECT_LT(BytesInUse(), atLowRate + (2u << 20)) << "memory of the high rate was kept";
}
