// What a musician meets after make run: the demo presets that make run installs are in the editor's
// preset manager, and its arrows, clicked in a real X window, step through all five, each a sound of
// its own.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "framework/IByteChunk.h"
#include "storage/StateChunk.h"
#include "tests/e2e/Command.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

#include <X11/extensions/XTest.h>

namespace
{

namespace fs = std::filesystem;

const std::set<std::string> kDemoNames = {"Electric Piano", "Ladder Bass", "Feedback Bell", "Chorus Pad",
                                          "LFO Sequence"};

// The preset manager's place in the header: previous, the name, next, each arrow 24 px wide.
constexpr int kPreviousX = 355 + 12, kNextX = 655 - 12, kNameX = 505, kArrowY = 15;

struct CurrentPreset
{
  std::string name, folder;
  int index = -2;
};

class DemoPresetsWindow : public e2e::KorvaWindowFixture
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(LoadModuleWithOwnHome());
    // The step of make run that installs them.
    const e2e::CommandResult install = e2e::RunCommand(
        e2e::ShellQuote(std::string(KORVA_SOURCE_DIR) + "/tools/install-presets.sh") + " " +
        e2e::ShellQuote(mHome->Presets().string()) + " 2>&1");
    ASSERT_EQ(install.exitCode, 0) << install.output;
    EXPECT_NE(install.output.find("5 installed"), std::string::npos) << install.output;

    ASSERT_NO_FATAL_FAILURE(OpenParent(1100, 800));
    ASSERT_NO_FATAL_FAILURE(CreateOwnInstance());
    ASSERT_TRUE(mInstance->Activate(48000, 1, 512));
    ASSERT_TRUE(mInstance->StartProcessing());
    mGui = mInstance->Extensions().gui;
    ASSERT_NO_FATAL_FAILURE(ShowEditor(mGui, 5));
  }

  void Click(int x, int y) { KorvaWindowFixture::Click(mChild, x, y); }

  // The preset the plug-in holds, as the host's state says.
  CurrentPreset Current()
  {
    const std::optional<std::vector<uint8_t>> saved = mInstance->SaveState();
    EXPECT_TRUE(saved);
    if (!saved) return {};
    iplug::IByteChunk chunk;
    chunk.PutBytes(saved->data(), static_cast<int>(saved->size()));
    int end = 0;
    const std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(chunk, 0, &end);
    EXPECT_TRUE(snapshot);
    if (!snapshot) return {};
    return {snapshot->mPresetName, snapshot->mPresetFolderName, snapshot->mPresetIndex};
  }

  // Middle C held for a quarter second, then released and left to ring for a while: the left channel.
  std::vector<double> PlayNote()
  {
    std::vector<double> out;
    for (int block = 0; block < 48; ++block)
    {
      testhost::InputEvents events;
      if (block == 0) events.NoteOn(0, 0, 60, 0.8);
      if (block == 24) events.NoteOff(0, 0, 60);
      const testhost::ProcessResult r = mInstance->Process(512, events);
      EXPECT_GE(r.outputs.size(), 2u);
      if (r.outputs.empty()) break;
      out.insert(out.end(), r.outputs[0].begin(), r.outputs[0].end());
    }
    return out;
  }

  const clap_plugin_gui* mGui = nullptr;
};

double LargestDifference(const std::vector<double>& a, const std::vector<double>& b)
{
  double d = 0.0;
  for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

double Peak(const std::vector<double>& x)
{
  double p = 0.0;
  for (double v : x)
    p = std::max(p, std::fabs(v));
  return p;
}

TEST_F(DemoPresetsWindow, TheArrowsStepThroughTheFiveDemoPresetsEachWithItsOwnSound)
{
  // The plug-in starts on the first of them.
  const CurrentPreset first = Current();
  EXPECT_EQ(first.index, 0);
  EXPECT_EQ(first.folder, "Demo");
  ASSERT_TRUE(kDemoNames.count(first.name)) << first.name;

  std::vector<std::string> seen = {first.name};
  std::vector<std::vector<double>> sounds = {PlayNote()};
  for (int step = 1; step < 5; ++step)
  {
    Click(kNextX, kArrowY);
    const CurrentPreset now = Current();
    EXPECT_EQ(now.index, step);
    EXPECT_EQ(now.folder, "Demo");
    seen.push_back(now.name);
    sounds.push_back(PlayNote());
  }
  EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()), kDemoNames);
  for (size_t i = 0; i < sounds.size(); ++i)
  {
    SCOPED_TRACE(seen[i]);
    EXPECT_GT(Peak(sounds[i]), 0.01);
    for (size_t j = 0; j < i; ++j)
      EXPECT_GT(LargestDifference(sounds[i], sounds[j]), 0.05) << "sounds like " << seen[j];
  }

  // Past the last, next comes round to the first; previous goes back to the last.
  Click(kNextX, kArrowY);
  EXPECT_EQ(Current().name, seen[0]);
  Click(kPreviousX, kArrowY);
  EXPECT_EQ(Current().name, seen[4]);

  // The name opens the menu of every preset: a picture to look at.
  Click(kNameX, kArrowY);
  Pump(3);
  const std::string png = (fs::path(e2e::ModulePath()).parent_path() / "demo-presets-menu.png").string();
  EXPECT_TRUE(xvfb_test::CaptureToPng(mDisplay, mParent, 1100, 800, png));
}

} // namespace
