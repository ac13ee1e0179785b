// Presets through the plug-in class: saved, found again, and loaded by a new instance at start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

namespace
{

namespace fs = std::filesystem;

// Runs the plug-in's preset handling against a real folder that exists for one test. SetUp creates
// the folder and points XDG_DATA_HOME at it before a test makes its first instance. NewKorva then
// builds instances that share that folder and mHost, and TearDown destroys them before the folder
// goes. The tests set parameters as a host would, save, and compare values, names and indices, so
// what one instance learns of another can come only from disk or from a state chunk.
class KorvaPresets : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp replaces the six X's in place, so the pattern must be a writable string; afterwards
    // it holds the real path.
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
    // A failed init is reported without stopping, so the instance still reaches mInstances and is
    // destroyed.
    EXPECT_TRUE(korva->clapPlugin()->init(korva->clapPlugin()));
    mInstances.push_back(korva);
    return *korva;
  }

  static void SetFromHost(Korva& korva, clap_id id, double value)
  {
    auto* params = static_cast<const clap_plugin_params*>(
        korva.clapPlugin()->get_extension(korva.clapPlugin(), CLAP_EXT_PARAMS));
    // The flush delivers the value without audio running; the plug-in's answers in out are
    // discarded.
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
  // Double parameters travel normalised: 3.25 / 32 is 0.1015625, which the second instance must
  // turn back into a ratio of 3.25.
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
  // The JSON stops before the version's value. The temporary stream closes at the end of the
  // statement, so the file is complete on disk before the scan.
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
  // A regular file cannot hold entries, so the save fails whatever the user's permissions, even
  // for root.
  std::ofstream(blocker) << "a file where a folder must be";
  EXPECT_FALSE(korva.SavePreset(blocker + "/Inside.preset"));
  EXPECT_TRUE(korva.GetPresetName().empty());
}

TEST_F(KorvaPresets, StateWithAPresetIndexBelowMinusOneKeepsItsValues)
{
  Korva& saver = NewKorva();
  ASSERT_TRUE(saver.SavePreset(saver.GetPresetsFolder() + "/First.preset")); // every value at its default
  // These differ from the saved preset, so falling back to "First" after the load would show.
  SetFromHost(saver, kParamTranspose, 7);
  SetFromHost(saver, kParamAlgorithm, 9);
  SetFromHost(saver, kParamOpALevel, 42);
  iplug::IByteChunk chunk;
  ASSERT_TRUE(saver.SerializeState(chunk));
  constexpr int kIndexAt = 512; // after the preset's name and folder
  int32_t index = -5;
  // Reading back 0, the index of "First", proves the offset before the bytes there are
  // overwritten; the initial -5 could not pass for it.
  ASSERT_GT(chunk.Get(&index, kIndexAt), 0);
  ASSERT_EQ(index, 0);
  const int32_t belowMinusOne = -2;
  std::memcpy(chunk.GetData() + kIndexAt, &belowMinusOne, sizeof belowMinusOne);

  Korva& loader = NewKorva(); // loads the folder's first preset at start
  ASSERT_EQ(loader.GetPresetName(), "First");
  EXPECT_GT(loader.UnserializeState(chunk, 0), 0);
  EXPECT_EQ(loader.GetParam(kParamTranspose)->Value(), 7);
  EXPECT_EQ(loader.GetParam(kParamAlgorithm)->Value(), 9);
  EXPECT_EQ(loader.GetParam(kParamOpALevel)->Value(), 42);
  EXPECT_EQ(loader.GetPresetIndex(), 0);
}
