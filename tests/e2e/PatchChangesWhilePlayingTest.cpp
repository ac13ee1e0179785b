// The whole patch changes on the main thread while the audio thread plays: presets chosen on the
// preset bar, states restored, "Init Preset" from the main menu and the link switch pressed in a real
// window, while the audio thread plays notes and takes the host's parameter changes, in process and
// in flushes made in its place (also while processing is stopped: CLAP flushes an active instance on
// its audio thread). Run under ThreadSanitizer this shows any race between the two.
#include <atomic>
#include <cmath>
#include <optional>
#include <random>
#include <thread>

#include "engine/patch/KorvaParameters.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/e2e/KorvaWindowFixture.h"

namespace
{

// Editor points (editor pixels at scale 1): the preset bar's next button, the operator link switch,
// the main menu's button and its first item, "Init Preset".
constexpr int kNextPresetX = 643, kNextPresetY = 15;
constexpr int kLinkX = 27, kLinkY = 58;
constexpr int kMainMenuX = 988, kMainMenuY = 15;
constexpr int kInitPresetX = 1000, kInitPresetY = 44;

class PatchChangesWhilePlaying : public e2e::KorvaWindowFixture
{
protected:
  void SetUp() override
  {
    KORVA_REQUIRE_MODULE();
    KORVA_REQUIRE_XVFB();
    ASSERT_NO_FATAL_FAILURE(OpenParent(1100, 800));
    ASSERT_NO_FATAL_FAILURE(LoadModuleWithOwnHome());
    ASSERT_TRUE(mHome->WritePreset("Bell", {{kParamAlgorithm, 5.0}, {kParamOpARatio, 7.0}}));
    ASSERT_TRUE(mHome->WritePreset("Bass", {{kParamAlgorithm, 1.0}, {kParamOpBLevel, 30.0}}));
    ASSERT_TRUE(mHome->WritePreset("Pad", {{kParamFeedback, 60.0}, {kParamOpCRatio, 2.0}}));
    ASSERT_NO_FATAL_FAILURE(CreateOwnInstance());
    ASSERT_TRUE(mInstance->Activate(48000.0, 1, 128));
    mGui = mInstance->Extensions().gui;
    ASSERT_NE(mGui, nullptr);
    mEditor = OpenEditor(mGui);
    ASSERT_NE(mEditor, 0u);
  }

  void TearDown() override
  {
    if (mInstance && mGui) mGui->destroy(mInstance->Plugin());
    KorvaWindowFixture::TearDown();
  }

  void Click(int x, int y) { KorvaWindowFixture::Click(mEditor, x, y); }

  // The algorithm the host reads, once the editor has handled what it was sent (a second at most).
  std::optional<double> AlgorithmOnceItIs(double expected)
  {
    for (int round = 0; round < 50 && mInstance->ParamValue(kParamAlgorithm) != expected; ++round)
      Pump(1);
    return mInstance->ParamValue(kParamAlgorithm);
  }

  const clap_plugin_gui* mGui = nullptr;
  Window mEditor = 0;
};

TEST_F(PatchChangesWhilePlaying, PresetsStatesAndInitPresetFromTheEditorRaceWithNothingOnTheAudioThread)
{
  const std::optional<std::vector<uint8_t>> saved = mInstance->SaveState();
  ASSERT_TRUE(saved);

  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::atomic<int> blocks{0};
  std::thread audio(
      [&]
      {
        std::mt19937 random(5);
        while (!done)
        {
          // Operator changes from the host are what the link copies to the four operators.
          testhost::InputEvents events;
          const int16_t key = static_cast<int16_t>(36 + random() % 48);
          events.NoteOn(random() % 64, 0, key, 0.8)
              .ParamValue(10, kParamOpARatio, (random() % 100) / 100.0)
              .ParamValue(20, kParamOpBLevel, static_cast<double>(random() % 100))
              .NoteOff(64 + random() % 64, 0, key);
          for (const auto& channel : mInstance->Process(128, events).outputs)
            for (double sample : channel)
              if (!std::isfinite(sample)) finite = false;
          // A flush in place of a process call, on the audio thread; now and then with processing
          // stopped, when CLAP still flushes an active instance there.
          testhost::InputEvents flushed;
          flushed.ParamValue(0, kParamOpCRatio, (random() % 100) / 100.0);
          const bool stopped = ++blocks % 16 == 0;
          if (stopped) mInstance->StopProcessing();
          {
            testhost::Host::AudioScope audioThread(*mHost);
            mInstance->FlushParams(flushed);
          }
          if (stopped) mInstance->StartProcessing();
        }
      });

  for (int round = 0; round < 6; ++round)
  {
    Click(kNextPresetX, kNextPresetY);
    Click(kLinkX, kLinkY);
    EXPECT_TRUE(mInstance->LoadState(*saved)); // "Bass", the first preset
    Click(kNextPresetX, kNextPresetY);
    EXPECT_EQ(AlgorithmOnceItIs(5.0), 5.0) << "\"Bell\" chosen on the preset bar";
    Click(kMainMenuX, kMainMenuY);
    Click(kInitPresetX, kInitPresetY);
    EXPECT_EQ(AlgorithmOnceItIs(0.0), 0.0) << "\"Init Preset\" chosen in the main menu";
    Click(kLinkX, kLinkY);
  }
  done = true;
  audio.join();
  mInstance->StopProcessing();

  EXPECT_GT(blocks.load(), 0);
  EXPECT_TRUE(finite);
  EXPECT_TRUE(mHost->Violations().empty());
}

} // namespace
