#pragma once

#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace e2e
{

constexpr uint32_t kParamCount = 101;

// Path of the built Korva.clap; empty when this build defines no plug-in module.
std::string ModulePath();

// Points XDG_DATA_HOME at a temporary folder of this test process (made once, removed at exit), so that no
// test reads or writes the user's data.
void UseTemporaryDataHome();

// Opens and initialises the module (in the temporary data home). Fails the current test when it cannot.
std::unique_ptr<testhost::Module> LoadModule();

// Creates and initialises an instance; fails the current test when that fails.
std::unique_ptr<testhost::Instance> CreateInstance(const testhost::Module& module, testhost::Host& host);

// The largest magnitude of any sample in any output channel.
double PeakOf(const testhost::ProcessResult& result);

// Every sample of every channel is exactly 0.0.
::testing::AssertionResult IsExactSilence(const testhost::ProcessResult& result, size_t channels);

// One module, host and instance per test. Tests with other host options override HostOptions(). At the end
// the instance is destroyed and the host must have seen no call CLAP forbids (wrong thread, inside
// create_plugin, a request before init returned, after destroy).
class KorvaTest : public ::testing::Test
{
protected:
  void SetUp() override;
  void TearDown() override;
  virtual testhost::HostOptions HostOptions() const { return {}; }

  std::unique_ptr<testhost::Module> mModule;
  std::unique_ptr<testhost::Host> mHost;
  std::unique_ptr<testhost::Instance> mInstance;
};

} // namespace e2e

// Skips a test in builds that make no plug-in module (the module target appears with its entry file).
#define KORVA_REQUIRE_MODULE()                                                                               \
  do                                                                                                         \
  {                                                                                                          \
    if (e2e::ModulePath().empty()) GTEST_SKIP() << "this build makes no Korva.clap";                         \
  } while (false)
