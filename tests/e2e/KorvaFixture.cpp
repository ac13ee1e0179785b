/*
 * Sets up the module, host and instance for a test and measures the audio a process call returns.
 * Loading redirects the data folder first, so code the module runs while loading already sees it.
 * The fixture's set-up builds on these helpers, each stage needing the one before it.
 */
#include "tests/e2e/KorvaFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace e2e
{

namespace
{

// A data folder of this process's own, removed when the process ends.
class TemporaryDataHome
{
public:
  TemporaryDataHome()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "korva-e2e-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern then holds the real path; on failure mPath
    // stays empty and the environment is unchanged.
    if (mkdtemp(pattern.data()) != nullptr)
    {
      mPath = pattern;
      setenv("XDG_DATA_HOME", mPath.c_str(), 1);
    }
  }
  ~TemporaryDataHome()
  {
    std::error_code ignored;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ignored);
  }
  bool Ready() const { return !mPath.empty(); }

private:
  std::string mPath;
};

} // namespace

std::string ModulePath()
{
#ifdef KORVA_CLAP_PATH
  return KORVA_CLAP_PATH;
#else
  return {};
#endif
}

void UseTemporaryDataHome()
{
  static TemporaryDataHome dataHome;
  EXPECT_TRUE(dataHome.Ready()) << "no temporary data folder";
}

std::unique_ptr<testhost::Module> LoadModule()
{
  UseTemporaryDataHome();
  std::string error;
  auto module = testhost::Module::Load(ModulePath(), &error);
  EXPECT_TRUE(module != nullptr) << error;
  return module;
}

std::unique_ptr<testhost::Instance> CreateInstance(const testhost::Module& module, testhost::Host& host)
{
  std::string error;
  auto instance = testhost::Instance::Create(module, host, nullptr, &error);
  EXPECT_TRUE(instance != nullptr) << error;
  return instance;
}

double PeakOf(const testhost::ProcessResult& result)
{
  double peak = 0.0;
  // A NaN compares false and leaves the peak as it was; samples -0.5 and 0.25 give 0.5.
  for (const auto& channel : result.outputs)
    for (double sample : channel)
      peak = std::max(peak, std::fabs(sample));
  return peak;
}

::testing::AssertionResult IsExactSilence(const testhost::ProcessResult& result, size_t channels)
{
  if (result.outputs.size() < channels)
    return ::testing::AssertionFailure() << "only " << result.outputs.size() << " output channels";
  // Channels past the requested count go unchecked; -0.0 passes, NaN fails.
  for (size_t c = 0; c < channels; ++c)
    for (size_t i = 0; i < result.outputs[c].size(); ++i)
      if (result.outputs[c][i] != 0.0)
        return ::testing::AssertionFailure()
               << "channel " << c << " sample " << i << " is " << result.outputs[c][i];
  return ::testing::AssertionSuccess();
}

void KorvaTest::SetUp()
{
  KORVA_REQUIRE_MODULE();
  mModule = LoadModule();
  ASSERT_TRUE(mModule);
  mHost = std::make_unique<testhost::Host>(HostOptions());
  mInstance = CreateInstance(*mModule, *mHost);
  ASSERT_TRUE(mInstance);
}

void KorvaTest::TearDown()
{
  // Destroyed before the check, so violations during destruction count too. The host is null when
  // SetUp skipped or failed early.
  mInstance.reset();
  if (mHost)
  {
    EXPECT_THAT(mHost->Violations(), ::testing::IsEmpty());
  }
}

} // namespace e2e
