/*
 * Checks the parameter, preset, editor-size and timer behaviour of the plug-in base class without
 * a real host or window. A recording subclass overrides the hooks and logs what reaches it, and
 * the tests compare those logs, the stored values and the returned chunk positions with exact
 * expectations. Each test builds its own objects, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/IPlugAPIBase.h"

using namespace iplug;

namespace
{

Config MakeConfig(int nParams, int nPresets = 1)
{
  Config config;
  config.nParams = nParams;
  config.nPresets = nPresets;
  config.channelIOStr = "0-2";
  config.plugWidth = 1011;
  config.plugHeight = 718;
  config.plugMinWidth = 3033; // deliberately swapped: stored sorted
  config.plugMaxWidth = 337;
  config.plugMinHeight = 239;
  config.plugMaxHeight = 2154;
  config.plugHasUI = true;
  return config;
}

// Records every hook the framework calls, in order.
class RecordingPlugin : public IPlugAPIBase
{
public:
  explicit RecordingPlugin(int nParams, int nPresets = 1)
      : IPlugAPIBase(MakeConfig(nParams, nPresets), kAPICLAP)
  {
  }

  // The offset is left out of the log, so the expected strings hold just the index and the number
  // of the source.
  void OnParamChange(int idx, EParamSource source, int offset) override
  {
    calls.push_back("change " + std::to_string(idx) + " " + std::to_string(source));
  }
  void OnParamChangeUI(int idx, EParamSource source) override
  {
    calls.push_back("ui " + std::to_string(idx) + " " + std::to_string(source));
  }
  void InformHostOfParamChange(int idx, double normalized) override
  {
    informed.emplace_back(idx, normalized);
  }
  void OnIdle() override { ++idles; }

  void PushFromProcessor(int idx, double value) { SendParameterValueFromAPI(idx, value, false); }
  void Tick() { OnTimer(*timerForTest); }

  std::vector<std::string> calls;
  std::vector<std::pair<int, double>> informed;
  int idles = 0;
  // OnTimer takes a Timer by reference, so Tick needs a real one to pass. Its own callback does
  // nothing and so adds nothing to calls or idles.
  std::unique_ptr<Timer> timerForTest = Timer::Create([](Timer&) {}, 20);
};

} // namespace

TEST(PluginBase, SizeLimitsAreStoredSortedAndConstrainClamps)
{
  RecordingPlugin plug(1);
  EXPECT_EQ(plug.GetMinWidth(), 337);
  EXPECT_EQ(plug.GetMaxWidth(), 3033);

  struct Case
  {
    int w, h, expectW, expectH;
    bool inside;
  };
  // Width and height are clamped separately: 4000x100 is too wide and too low at once and becomes
  // 3033x239. The result is true just for the case where neither had to change.
  for (const Case& c :
       {Case{4000, 100, 3033, 239, false}, Case{1011, 718, 1011, 718, true}, Case{100, 100, 337, 239, false}})
  {
    int w = c.w, h = c.h;
    EXPECT_EQ(plug.ConstrainEditorResize(w, h), c.inside);
    EXPECT_EQ(w, c.expectW);
    EXPECT_EQ(h, c.expectH);
  }
}

TEST(PluginBase, ParamsRoundTripExactlyThroughTheChunk)
{
  RecordingPlugin plug(3);
  for (int i = 0; i < 3; ++i)
    plug.GetParam(i)->InitDouble("p", 0.0, -10.0, 10.0, 0.0001);
  plug.GetParam(0)->Set(1.2345);
  plug.GetParam(1)->Set(-9.8765);
  plug.GetParam(2)->Set(0.0001);

  IByteChunk chunk;
  ASSERT_TRUE(plug.SerializeParams(chunk));
  // Three doubles of 8 bytes each, with no header or count stored beside them.
  EXPECT_EQ(chunk.Size(), 24);

  RecordingPlugin other(3);
  for (int i = 0; i < 3; ++i)
    other.GetParam(i)->InitDouble("p", 0.0, -10.0, 10.0, 0.0001);
  // The result is the position after the last byte read: 0 + 24.
  EXPECT_EQ(other.UnserializeParams(chunk, 0), 24);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(other.GetParam(i)->Value(), plug.GetParam(i)->Value());
}

TEST(PluginBase, ShortChunkAppliesWhatWasReadReportsFailureAndStillResets)
{
  RecordingPlugin plug(101);
  IByteChunk chunk;
  for (int i = 0; i < 100; ++i)
  {
    const double v = 1.0;
    chunk.Put(&v);
  }
  // The 100 stored values cover indices 0 to 99, so this parameter finds nothing to read and must
  // keep its 0.5.
  plug.GetParam(100)->Set(0.5);
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), -1);
  EXPECT_EQ(plug.GetParam(99)->Value(), 1.0);
  EXPECT_EQ(plug.GetParam(100)->Value(), 0.5);
  // Both hooks run for all 101 parameters, 2 x 101 = 202, including the one the chunk did not
  // reach.
  ASSERT_EQ(plug.calls.size(), 202u);
  EXPECT_EQ(plug.calls[0], "change 0 2");
  EXPECT_EQ(plug.calls[1], "ui 0 2");
}

TEST(PluginBase, NonFiniteStoredValuesLeaveTheParameterAlone)
{
  RecordingPlugin plug(1);
  plug.GetParam(0)->Set(0.25);
  IByteChunk chunk;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  chunk.Put(&nan);
  // The NaN is not applied, but its 8 bytes still count as read, so the returned position moves on
  // as for a good value.
  EXPECT_EQ(plug.UnserializeParams(chunk, 0), 8);
  EXPECT_EQ(plug.GetParam(0)->Value(), 0.25);
}

TEST(PluginBase, DefaultPresetAndCurrentPresetNames)
{
  RecordingPlugin plug(2);
  plug.MakeDefaultPreset();
  EXPECT_STREQ(plug.GetPresetName(0), "Empty");
  plug.MakeDefaultPreset("Second");
  EXPECT_STREQ(plug.GetPresetName(0), "Empty"); // every slot already initialised

  plug.GetParam(0)->Set(1.0);
  plug.ModifyCurrentPreset("");
  EXPECT_STREQ(plug.GetPresetName(0), "Empty");
  EXPECT_EQ(plug.GetPreset(0)->mChunk.Size(), 16);
  plug.ModifyCurrentPreset("Init");
  EXPECT_STREQ(plug.GetPresetName(0), "Init");
}

TEST(PluginBase, EditorGestureOnEnumStoresSteppedValueAndRunsHooksOnce)
{
  RecordingPlugin plug(1);
  plug.GetParam(0)->InitEnum("Mode", 0, {"A", "B", "C", "D", "E", "F", "G", "H"});
  // Eight entries give the steps 0 to 7, so 3.4 / 7 falls at 3.4 and is stored as 3. The host is
  // told the unstepped 3.4 / 7.
  plug.SendParameterValueFromUI(0, 3.4 / 7.0);
  EXPECT_EQ(plug.GetParam(0)->Value(), 3.0);
  ASSERT_EQ(plug.informed.size(), 1u);
  EXPECT_DOUBLE_EQ(plug.informed[0].second, 3.4 / 7.0);
  EXPECT_EQ(plug.calls, (std::vector<std::string>{"change 0 3", "ui 0 3"}));
}

TEST(PluginBase, TickDeliversQueuedValuesToTheEditorSideThenIdles)
{
  RecordingPlugin plug(1);
  for (int i = 0; i < 600; ++i)
    plug.PushFromProcessor(0, 0.5);
  // Of the 600 queued values 512 fit, so 88 never reach the editor hook.
  plug.Tick();
  EXPECT_EQ(plug.calls.size(), 512u); // the ring holds 512; the rest is lost for the editor only
  EXPECT_EQ(plug.calls.front(), "ui 0 4");
  EXPECT_EQ(plug.idles, 1);
}

TEST(Timer, FiresOnlyWhileRunningAndStopsTwiceHarmlessly)
{
  int ticks = 0;
  auto timer = Timer::Create([&](Timer&) { ++ticks; }, 20);
  // The timer runs from its creation, so this Fire counts; the one after Stop does not, which
  // leaves ticks at 1.
  timer->Fire();
  timer->Stop();
  timer->Stop();
  timer->Fire();
  EXPECT_EQ(ticks, 1);
  EXPECT_FALSE(timer->IsRunning());
}
