// Presets through the plug-in class: saved, found again, and loaded by a new instance at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "plugin/Korva.h"
#include "framework/PlugDescriptor.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

namespace
{

namespace fs = std::filesystem;

class KorvaPresets : public ::testing::Test
{
protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "korva-presets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDataHome = pattern;
    setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
    // As installed: the plug-in itself creates no more than its own folder.
    fs::create_directories(fs::path(mDataHome) / "Tallowick" / "Korva" / "Presets");
  }
  void TearDown() override
  {
    for (Korva* k : mInstances)
      k->clapPlugin()->destroy(k->clapPlugin());
    std::error_code ignored;
    fs::remove_all(mDataHome, ignored);
  }

  Korva& NewKorva()
  {
    auto* korva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), mHost.ClapHost()});
    EXPECT_TRUE(korva->clapPlugin()->init(korva->clapPlugin()));
    mInstances.push_back(korva);
    return *korva;
  }

  static void SetFromHost(Korva& korva, clap_id id, double value)
  {
    auto* params = static_cast<const clap_plugin_params*>(
        korva.clapPlugin()->get_extension(korva.clapPlugin(), CLAP_EXT_PARAMS));
    testhost::InputEvents in;
    in.ParamValue(0, id, value);
    testhost::OutputEvents out;
    params->flush(korva.clapPlugin(), in.List(), out.List());
  }

  static std::vector<double> Values(Korva& korva)
  {
    std::vector<double> values;
    for (int i = 0; i < kNumParams; ++i)
      values.push_back(korva.GetParam(i)->Value());
    return values;
  }

  std::string mDataHome;
  testhost::Host mHost;
  std::vector<Korva*> mInstances;
};

} // namespace

TEST_F(KorvaPresets, SavedPresetIsFoundAgainAndLoadedByTheNextInstance)
{
  Korva& first = NewKorva();
  EXPECT_EQ(first.GetPresetBrowser().ItemCount(), 0);
  EXPECT_TRUE(first.GetPresetName().empty());
  SetFromHost(first, kParamAlgorithm, 7);
  SetFromHost(first, kParamOpBLevel, 42);
  SetFromHost(first, kParamOpCRatio, 3.25 / 32.0);

  const std::string path = first.GetPresetsFolder() + "/My preset.preset";
  ASSERT_TRUE(first.SavePreset(path));
  EXPECT_EQ(first.GetPresetName(), "My preset");
  EXPECT_EQ(first.GetPresetIndex(), 0);
  EXPECT_STREQ(first.GetPresetName(0), "My preset");

  Korva& second = NewKorva();
  EXPECT_EQ(second.GetPresetName(), "My preset");
  const std::vector<double> a = Values(first), b = Values(second);
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(b[static_cast<size_t>(i)], a[static_cast<size_t>(i)]) << first.GetParam(i)->GetName();
  EXPECT_FLOAT_EQ(second.GetPatch().mOperators[2].mRatio, 3.25f);
}

TEST_F(KorvaPresets, UnreadablePresetChangesNothing)
{
  Korva& korva = NewKorva();
  const std::string path = korva.GetPresetsFolder() + "/Broken.preset";
  std::ofstream(path) << "{ \"plugin\": \"Korva\", \"version\": ";
  SetFromHost(korva, kParamAlgorithm, 3);
  // The browser only learns of the file at its next scan: a save elsewhere rebuilds it.
  ASSERT_TRUE(korva.SavePreset(korva.GetPresetsFolder() + "/Good.preset"));
  const std::vector<double> before = Values(korva);
  const std::string nameBefore = korva.GetPresetName();
  const int broken = korva.GetPresetBrowser().FindIndexByPath(path);
  ASSERT_GE(broken, 0);
  EXPECT_FALSE(korva.LoadPreset(broken));
  EXPECT_EQ(Values(korva), before);
  EXPECT_EQ(korva.GetPresetName(), nameBefore);
  EXPECT_FALSE(korva.LoadPreset(99));
}

TEST_F(KorvaPresets, FailedSaveIsReportedAndChangesNoNames)
{
  Korva& korva = NewKorva();
  const std::string blocker = korva.GetPresetsFolder() + "/Folder";
  std::ofstream(blocker) << "a file where a folder must be";
  EXPECT_FALSE(korva.SavePreset(blocker + "/Inside.preset"));
  EXPECT_TRUE(korva.GetPresetName().empty());
}
