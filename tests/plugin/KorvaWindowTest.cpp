// The whole editor in a real X window under Xvfb, inside the plug-in as a host runs it: every knob,
// field and switch of the layout dragged or clicked through XTest reaches the host as one gesture
// on its parameter, host values of every parameter move its controls, every UI size opens at its
// physical size, and the screenshots of `make screenshots`.
#include <gtest/gtest.h>

#include <cairo.h>
#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "controls/ITabStripControl2.h"
#include "framework/PlugDescriptor.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IPopupMenu.h"
#include "plugin/Korva.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"
#include "tests/host/StateStreams.h"
#include "tests/plugin/KorvaLayoutFixture.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/plugin/KorvaPluginWindowFixture.h"

using framework_test::Describe;
using framework_test::Gesture;
using framework_test::GesturesIn;
namespace fs = std::filesystem;

namespace
{

// A point of the editor to press, what to do there, the tab to show first (strip tag and index) and
// a sync parameter the host sets first, so that the control at the point is the one shown.
struct Target
{
  // An index into the plug-in's parameters, or -1 for a plain click that belongs to none, as on a
  // tab.
  int param;
  float x, y;
  bool drag;
  // -1 means that no tab has to be opened first; the same holds for syncParam, where no host value
  // is sent.
  int stripTag = -1, tab = 0;
  int syncParam = -1;
  double syncValue = 0;
};

// The order matters only where a press changes what can be pressed later. Entries on a tabbed page
// name their tab, so they don't rely on the page an earlier entry left open.
std::vector<Target> EveryKnobFieldAndSwitch()
{
  std::vector<Target> t;
  for (int k = 0; k < 4; ++k)
  {
    // The parameters of an operator lie side by side, so p is the first one of operator k and the
    // offsets follow the order of the enum. Reordering the enum would send these presses to the
    // wrong parameters. Offset 0 has no entry here.
    const int p = k * kParamsPerOperator;
    t.push_back({p + 1, 108, 84, false, kCtrlTagOperatorTabs, k});
    // The fields' tenths digit, in the upper half of the value box (a press there steps up).
    t.push_back({p + 2, 161, 75, true, kCtrlTagOperatorTabs, k});
    t.push_back({p + 3, 179, 116, true, kCtrlTagOperatorTabs, k});
    // Four knobs 72 apart: x is 235, 307, 379 and 451 for offsets 4 to 7.
    for (int j = 0; j < 4; ++j)
      t.push_back({p + 4 + j, 235.f + 72.f * j, 100, true, kCtrlTagOperatorTabs, k});
  }
  for (const auto& [param, x] : std::vector<std::pair<int, float>>{{kParamFeedback, 651}, {kParamFmAmount, 723},
                                                                  {kParamFilterCutoff, 815}, {kParamFilterResonance, 887},
                                                                  {kParamFilterVelocitySense, 959}})
    t.push_back({param, x, 100, true});
  struct Lfo
  {
    int tab, sync, free, rate, synced, delay;
  };
  for (const Lfo& l : {Lfo{0, kParamLfo1Sync, kParamLfo1Free, kParamLfo1Rate, kParamLfo1RateSynced, kParamLfo1Delay},
                       Lfo{1, kParamLfo2Sync, kParamLfo2Free, kParamLfo2Rate, kParamLfo2RateSynced, kParamLfo2Delay}})
  {
    // The synced and the free rate knob share one point, so the host sets the sync parameter to 1
    // for the first and to 0 for the second.
    t.push_back({l.synced, 155, 390, true, kCtrlTagLfoTabs, l.tab, l.sync, 1});
    t.push_back({l.rate, 155, 390, true, kCtrlTagLfoTabs, l.tab, l.sync, 0});
    t.push_back({l.delay, 155, 450, true, kCtrlTagLfoTabs, l.tab});
    t.push_back({l.sync, 49, 471, false, kCtrlTagLfoTabs, l.tab});
    t.push_back({l.free, 91, 471, false, kCtrlTagLfoTabs, l.tab});
  }
  // Four slots to a page, one row each 32 high. Slot 5 is on tab 5 / 4 = 1 in row 5 % 4 = 1, at y
  // = 376 + 32 = 408.
  for (int s = 0; s < kNumModSlots; ++s)
    t.push_back({kParamMod1Amount + s * kParamsPerModSlot, 391, 376.f + 32.f * (s % 4), true, kCtrlTagModMatrixTabs,
                 s / 4});
  t.push_back({kParamChorusStage1, 31, 542, false});
  t.push_back({kParamChorusStage2, 31, 568, false});
  const int effects[] = {kParamChorusDepth,     kParamChorusMix,           kParamDistortionGain,
                         kParamDistortionShape, kParamDistortionMaxVolume, kParamDistortionMix};
  // Paired by index with the parameters above; both arrays must keep the same length and order.
  const float effectX[] = {77, 139, 221, 283, 345, 407};
  for (int i = 0; i < 6; ++i)
    t.push_back({effects[i], effectX[i], 560, true});
  // As with the LFO rates, the free and the synced time lie at one point and the sync value picks
  // the knob that gets the press.
  t.push_back({kParamDelayTime, 489, 560, true, kCtrlTagDelayReverbTabs, 0, kParamDelaySync, 0});
  t.push_back({kParamDelayTimeSynced, 489, 560, true, kCtrlTagDelayReverbTabs, 0, kParamDelaySync, 1});
  t.push_back({kParamDelayFeedback, 551, 560, true, kCtrlTagDelayReverbTabs, 0});
  t.push_back({kParamDelayPingPongWidth, 613, 560, true, kCtrlTagDelayReverbTabs, 0});
  t.push_back({kParamDelayMix, 675, 560, true, kCtrlTagDelayReverbTabs, 0});
  t.push_back({kParamDelaySync, 470, 512, false, kCtrlTagDelayReverbTabs, 0});
  const int reverb[] = {kParamReverbReflection, kParamReverbPredelay, kParamReverbDamping, kParamReverbMix};
  for (int i = 0; i < 4; ++i)
    t.push_back({reverb[i], 489.f + 62.f * i, 560, true, kCtrlTagDelayReverbTabs, 1});
  t.push_back({kParamTranspose, 709, 685, true});
  t.push_back({kParamPitchBendRange, 779, 685, true});
  t.push_back({kParamMonophonic, 692, 646, false});
  t.push_back({kParamVintageDac, 726, 646, false});
  t.push_back({kParamPitchDrift, 844, 662, true});
  t.push_back({kParamGlideTime, 904, 662, true});
  t.push_back({kParamGain, 964, 662, true});
  t.push_back({kParamMpe, 329, 15, false}); // last: MPE on disables PB RANGE
  return t;
}

class KorvaWindow : public plugin_window_test::KorvaPluginWindow
{
protected:
  // A click, or a drag towards the far end of the parameter's range.
  void Press(const Target& t)
  {
    MoveTo(t.x, t.y);
    Button(true);
    const iplug::IParam* p = t.param >= 0 ? mKorva->GetParam(t.param) : nullptr;
    const float dy = p && p->GetNormalized() > 0.5 ? 8.f : -8.f;
    if (t.drag)
      for (int i = 1; i <= 3; ++i)
        MoveTo(t.x, t.y + dy * i);
    Button(false);
    Pump(1);
  }
};

TEST_F(KorvaWindow, EveryKnobFieldAndSwitchIsOneGestureOnItsParameter)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  // Drops whatever opening the editor has queued.
  Flush();
  for (const Target& t : EveryKnobFieldAndSwitch())
  {
    // The sync value comes before the tab and the press, because it decides which of two knobs at
    // the same point is visible.
    if (t.syncParam >= 0) FromHost(t.syncParam, t.syncValue);
    if (t.stripTag >= 0)
    {
      auto* strip = dynamic_cast<iplug::igraphics::ITabStripControl2*>(UI().GetControlWithTag(t.stripTag));
      ASSERT_NE(strip, nullptr);
      // The strip itself says where its tab lies, so these clicks follow a changed layout without
      // new numbers.
      const iplug::igraphics::IRECT& tab = strip->GetTabRect(t.tab);
      Press({-1, tab.MW(), tab.MH(), false});
    }
    // Removes the events caused by the sync value and the tab click; what the next flush returns
    // belongs to the press alone.
    Flush();
    const double before = mKorva->GetParam(t.param)->Value();
    Press(t);
    const std::vector<Gesture> g = Flush();
    const std::string what = std::string(mKorva->GetParam(t.param)->GetName()) + " (" + std::to_string(t.param) +
                             ") at " + std::to_string(t.x) + "," + std::to_string(t.y) + ": " + Describe(g);
    // One gesture is at least a begin, a value and an end. This must stop the test, since front
    // and back below need a list that isn't empty.
    ASSERT_GE(g.size(), 3u) << what;
    EXPECT_EQ(g.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN) << what;
    EXPECT_EQ(g.back().type, CLAP_EVENT_PARAM_GESTURE_END) << what;
    int begins = 0;
    for (const Gesture& e : g)
    {
      // A press that also touched a neighbouring control would show up here as a foreign
      // parameter.
      EXPECT_EQ(e.param, static_cast<clap_id>(t.param)) << what;
      begins += e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
    }
    EXPECT_EQ(begins, 1) << what;
    // A gesture alone isn't enough: the value must have moved, which is why Press picks its
    // direction from the present value.
    EXPECT_NE(mKorva->GetParam(t.param)->Value(), before) << what;
  }
}

TEST_F(KorvaWindow, HostValuesOfEveryParameterMoveItsControls)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* p = mKorva->GetParam(i);
    // A value away from the present one, on the parameter's steps.
    const double target = p->Value() == p->GetMax() ? p->GetMin() : p->GetMax();
    // The maximum is sent unless the parameter is already there, then the minimum, so the value
    // differs from the present one. Earlier parameters stay at their extremes while later ones are
    // tested.
    FromHost(i, target);
    int controls = 0;
    UI().ForAllControls(
        [&](iplug::igraphics::IControl& c)
        {
          if (c.GetParamIdx() != i) return;
          // Hidden controls count as well: a free and a synced rate are not shown together, yet
          // both need a control.
          ++controls;
          // Controls hold normalised values, so the plain target is converted: 1 for the maximum,
          // 0 for the minimum.
          EXPECT_DOUBLE_EQ(c.GetValue(), p->ToNormalized(target)) << p->GetName() << " (" << i << ")";
        });
    EXPECT_GE(controls, 1) << p->GetName() << " (" << i << ") has no control";
  }
}

TEST_F(KorvaWindow, EveryUISizeOpensAtItsPhysicalSizeWithAndWithoutTheKeyboard)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  for (bool keyboard : {true, false})
    for (int item = 0; item < kNumUISizes; ++item)
    {
      const float scale = UISizeScales[static_cast<size_t>(item)];
      // Through the main menu, as the user chooses them; closing and reopening keeps them.
      if (keyboard != mKorva->GetShowKeyboard())
      {
        // The menu item toggles, so it is run only when the state differs. The choice outlives
        // reopening, so the remaining sizes of the same pass skip this.
        iplug::igraphics::IPopupMenu* menu = mKorva->GetMainMenu();
        menu->SetChosenItemIdx(menu->GetIndexOfTag(kMainMenuToggleKeyboard));
        menu->ExecFunction();
      }
      // Asked for in each round and again after reopening, because each opening brings its own set
      // of menus.
      iplug::igraphics::IPopupMenu* sizes = mKorva->GetUISizeMenu();
      sizes->SetChosenItemIdx(item);
      sizes->ExecFunction();
      // The window is closed and built anew, so the size checked is the one a fresh opening takes
      // from the stored choice. The new window also needs its parent set again.
      mGui->destroy(mPlugin);
      ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false));
      ASSERT_TRUE(SetParent());
      ASSERT_TRUE(mGui->show(mPlugin));
      Pump(3);
      // The layout is 1011 wide and 718 high, or 631 without the 87 of the keyboard strip. At
      // scale 2 this gives 2022 by 1436, or 1262 without the strip.
      const int w = static_cast<int>(std::lround(1011 * scale));
      const int h = static_cast<int>(std::lround((keyboard ? 718 : 631) * scale));
      uint32_t gw = 0, gh = 0;
      ASSERT_TRUE(mGui->get_size(mPlugin, &gw, &gh));
      // One pixel of tolerance allows for a different rounding of fractional sizes; the real
      // window below must match the reported size exactly.
      EXPECT_NEAR(static_cast<int>(gw), w, 1) << scale;
      EXPECT_NEAR(static_cast<int>(gh), h, 1) << scale;
      const std::vector<Window> children = xvfb_test::ChildrenOf(mDisplay, mParent);
      // Exactly one child also shows that the windows of earlier rounds are gone.
      ASSERT_EQ(children.size(), 1u);
      XWindowAttributes attrs{};
      ASSERT_TRUE(XGetWindowAttributes(mDisplay, children[0], &attrs));
      EXPECT_EQ(attrs.width, static_cast<int>(gw)) << scale;
      EXPECT_EQ(attrs.height, static_cast<int>(gh)) << scale;
      EXPECT_TRUE(mKorva->GetUISizeMenu()->IsItemChecked(item)) << scale;
    }
}

} // namespace

namespace
{

// CPU time of all threads of this process, so waiting costs nothing and the X server, a process of
// its own, isn't counted. One second and 500000000 ns give 1.5.
double CpuSeconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec * 1e-9;
}

TEST_F(KorvaWindow, FiftyOpeningsThenDestroyedWithTheEditorOpenAndIdleCostsLittle)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  for (int i = 0; i < 50; ++i)
  {
    mGui->destroy(mPlugin);
    ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(SetParent());
    ASSERT_TRUE(mGui->show(mPlugin));
    Pump(1);
    ASSERT_NE(mKorva->GetParamDisplay(), nullptr);
  }
  // One menu set per opening: the last opening's.
  EXPECT_NE(mKorva->GetMainMenu(), nullptr);

  // At rest: the host's loop at its 20 ms pace for two seconds.
  mPumpSleepMs = 20;
  // A fifth of a second to settle, so that drawing left over from the last opening stays out of
  // the measurement.
  Pump(10);
  const auto wallStart = std::chrono::steady_clock::now();
  const double cpuStart = CpuSeconds();
  Pump(100);
  const double cpu = CpuSeconds() - cpuStart;
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  // For example, 0.02 s of CPU in 2 s of wall time is 1 %. The test's own pumping is part of it.
  const double percent = 100.0 * cpu / wall;
  std::printf("open editor at rest: %.2f %% of one core (%.3f s CPU in %.2f s)\n", percent, cpu, wall);
  RecordProperty("idle_cpu_percent", std::to_string(percent));
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
  // Sanitizers slow the code down too much for a fixed limit; those builds still print and record
  // the figure.
  EXPECT_LT(percent, 5.0);
#endif

  // The host destroys the plug-in with its editor still open.
  mPlugin->destroy(mPlugin);
  // Cleared so that TearDown doesn't destroy the plug-in and its editor a second time.
  mPlugin = nullptr;
  mGui = nullptr;
}

// The screenshots of `make screenshots`: the default patch at 100 % and 200 %, with and without the
// keyboard, and a busy patch with every section in use, as the real window shows them.
TEST_F(KorvaWindow, Screenshots)
{
  const char* dir = std::getenv("KORVA_SCREENSHOTS");
  const fs::path folder = dir ? fs::path(dir) : layout_test::TestProgramFolder() / "screenshots";
  fs::create_directories(folder);
  Start();
  if (IsSkipped() || HasFatalFailure()) return;

  auto shoot = [&](const std::string& name, float scale, bool keyboard)
  {
    const int w = static_cast<int>(std::lround(1011 * scale));
    const int h = static_cast<int>(std::lround((keyboard ? 718 : 631) * scale));
    const std::string path = (folder / name).string();
    ASSERT_TRUE(xvfb_test::CaptureToPng(mDisplay, mChild, w, h, path));
    cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_height(image), h);
    // The header bar, a frame's body, and with the strip the bottom of the background gradient (a
    // new instance's context starts 718 high, so without the strip the gradient is cut off).
    EXPECT_EQ(xvfb_test::PngPixel(image, static_cast<int>(500 * scale), static_cast<int>(2 * scale)), 0x232323u);
    EXPECT_EQ(xvfb_test::PngPixel(image, static_cast<int>(16 * scale), static_cast<int>(615 * scale)), 0x323232u)
        << name;
    if (keyboard)
    {
      EXPECT_EQ(xvfb_test::PngPixel(image, 2, h - 2), 0x4B4B4Bu) << name;
    }
    cairo_surface_destroy(image);
  };

  for (float scale : {1.f, 2.f})
    for (bool keyboard : {true, false})
    {
      // A new instance over these settings, its editor open: the look of a first opening.
      ASSERT_NO_FATAL_FAILURE(Restart(scale, keyboard));
      shoot("default-" + std::to_string(static_cast<int>(scale * 100)) + (keyboard ? "" : "-nokeyboard") + ".png",
            scale, keyboard);
    }

  // A busy patch: every operator, the matrix in use, the other pages of the tabs.
  const std::vector<std::pair<int, double>> busy = {
      {kParamOpAWaveform, 1},         {kParamOpBWaveform, 6},          {kParamOpBInverseWaveform, 1},
      {kParamOpCWaveform, 3},         {kParamOpDWaveform, 9},          {kParamOpCRatio, 3.5},
      {kParamOpBLevel, 70},           {kParamOpCLevel, 55},            {kParamOpDLevel, 40},
      {kParamOpCPhase, 90},           {kParamOpCOffset, 12.5},         {kParamAlgorithm, 6},
      {kParamFeedback, 30},           {kParamFmAmount, 65},            {kParamFilterType, 3},
      {kParamFilterCutoff, 2500},     {kParamFilterResonance, 40},     {kParamLfo1Waveform, 4},
      {kParamLfo2Sync, 0},            {kParamLfo2Waveform, 5},         {kParamMod1Source, kModSourceLfo1},
      {kParamMod1Destination, kModDestCutoff}, {kParamMod1Amount, 40}, {kParamMod2Source, kModSourceModEnv1},
      {kParamMod2Destination, kModDestOpBLevel}, {kParamMod2Amount, -30}, {kParamMod5Source, kModSourceLfo2},
      {kParamMod5Destination, kModDestOpDFeedback}, {kParamMod5Amount, 60}, {kParamChorusStage1, 1},
      {kParamChorusDepth, 50},        {kParamDistortionGain, 30},      {kParamDelaySync, 1},
      {kParamDelayFeedback, 45},      {kParamDelayMix, 30},            {kParamTranspose, -12},
      {kParamMonophonic, 1},          {kParamVintageDac, 1},           {kParamGlideTime, 200},
      {kParamPitchDrift, 30}};
  auto showTab = [&](int tag, int tab)
  {
    auto* strip = dynamic_cast<iplug::igraphics::ITabStripControl2*>(UI().GetControlWithTag(tag));
    const iplug::igraphics::IRECT& r = strip->GetTabRect(tab);
    Press({-1, r.MW(), r.MH(), false});
  };
  for (float scale : {1.f, 2.f})
  {
    ASSERT_NO_FATAL_FAILURE(Restart(scale, true));
    for (const auto& [param, value] : busy)
      FromHost(param, value);
    showTab(kCtrlTagOperatorTabs, 1);
    showTab(kCtrlTagLfoTabs, 1);
    MoveTo(235, 110); // hovered: the information display names operator B's phase
    Pump(4);
    shoot("busy-" + std::to_string(static_cast<int>(scale * 100)) + ".png", scale, true);
  }
}

} // namespace

namespace
{

// One note held for a tenth of a second, rendered by the plug-in as the host processes it.
std::vector<double> RenderNote(testhost::Host& host, const clap_plugin* plugin)
{
  // 20 blocks of 256 frames are 5120 samples, about 107 ms at 48 kHz. The block size must not
  // exceed the maximum given to activate.
  constexpr uint32_t kFrames = 256;
  std::vector<double> left(kFrames), right(kFrames), all;
  double* channels[2] = {left.data(), right.data()};
  clap_audio_buffer output{};
  output.data64 = channels;
  output.channel_count = 2;
  // Marks this thread as the audio thread for the host; it has to cover everything from the start
  // of processing to the reset.
  testhost::Host::AudioScope audio(host);
  plugin->start_processing(plugin);
  for (int b = 0; b < 20; ++b)
  {
    testhost::InputEvents in;
    if (b == 0) in.NoteOn(0, 0, 57, 0.9);
    // The note ends on the very last frame, so it is held through the whole recording.
    if (b == 19) in.NoteOff(kFrames - 1, 0, 57);
    testhost::OutputEvents out{4096};
    clap_process process{};
    process.frames_count = kFrames;
    process.audio_outputs = &output;
    process.audio_outputs_count = 1;
    process.in_events = in.List();
    process.out_events = out.List();
    plugin->process(plugin, &process);
    // The buffers are reused for each block, so the left channel is copied out before the next one
    // overwrites it.
    all.insert(all.end(), left.begin(), left.end());
  }
  plugin->stop_processing(plugin);
  // Clears voices and effect tails, so that the next rendering starts from silence and can be
  // compared with this one.
  plugin->reset(plugin);
  return all;
}

TEST_F(KorvaWindow, PresetChosenInThePresetBarChangesTheSoundAndEveryControl)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  // Two presets: "A" as the patch starts, "B" a saw through a closed low-pass, an octave down.
  ASSERT_TRUE(mKorva->SavePreset((mDataFolder / "Presets" / "A.preset").string()));
  std::map<int, double> a;
  // The values of "A" are noted before the changes for "B", as the reference for the step back
  // later.
  for (int i = 0; i < kNumParams; ++i)
    a[i] = mKorva->GetParam(i)->Value();
  for (const auto& [param, value] : std::vector<std::pair<int, double>>{{kParamOpAWaveform, 1},
                                                                       {kParamFilterType, 3},
                                                                       {kParamFilterCutoff, 400},
                                                                       {kParamTranspose, -12},
                                                                       {kParamChorusStage1, 1},
                                                                       {kParamLfo1Sync, 0}})
    FromHost(param, value);
  ASSERT_TRUE(mKorva->SavePreset((mDataFolder / "Presets" / "B.preset").string()));
  ASSERT_EQ(mKorva->GetPresetName(), "B");
  ASSERT_TRUE(mPlugin->activate(mPlugin, 48000.0, 1, 256));
  // "B" is rendered first because it is the patch in place; the button then goes back to "A".
  const std::vector<double> soundB = RenderNote(mHost, mPlugin);

  // The preset bar's previous button: "A".
  Press({-1, 367, 15, false});
  Pump(3);
  EXPECT_EQ(mKorva->GetPresetName(), "A");
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* p = mKorva->GetParam(i);
    EXPECT_DOUBLE_EQ(p->Value(), a[i]) << p->GetName();
    UI().ForAllControls(
        [&](iplug::igraphics::IControl& c)
        {
          if (c.GetParamIdx() == i)
          {
            // The plain value and the control are checked separately: the patch could be right
            // while the editor still shows the old preset.
            EXPECT_DOUBLE_EQ(c.GetValue(), p->ToNormalized(a[i])) << p->GetName();
          }
        });
  }
  // The rate knob the restored "LFO 1 Sync" chooses is the one shown.
  EXPECT_FALSE(UI().GetControlWithTag(kCtrlTagLfo1RateSync)->IsHidden());
  EXPECT_TRUE(UI().GetControlWithTag(kCtrlTagLfo1Rate)->IsHidden());

  const std::vector<double> soundA = RenderNote(mHost, mPlugin);
  double difference = 0, energyA = 0;
  for (size_t i = 0; i < soundA.size(); ++i)
  {
    // Squared differences are summed and measured against the energy of "A". Equal sounds give 0,
    // and a silent "B" would give the full energy; a tenth of it is the least that counts as a
    // change.
    difference += (soundA[i] - soundB[i]) * (soundA[i] - soundB[i]);
    energyA += soundA[i] * soundA[i];
  }
  // Without this, a silent "A" would lower the limit below to 0.
  EXPECT_GT(energyA, 0.0);
  EXPECT_GT(difference, 0.1 * energyA) << "the preset changes the sound";
  mPlugin->deactivate(mPlugin);
}

} // namespace

namespace
{

TEST_F(KorvaWindow, StateLoadedWithTheEditorOpenMovesEveryControl)
{
  Start();
  if (IsSkipped() || HasFatalFailure()) return;
  const auto* state = static_cast<const clap_plugin_state*>(mPlugin->get_extension(mPlugin, CLAP_EXT_STATE));
  ASSERT_NE(state, nullptr);
  // Both sync switches are set away from what the checks on hidden knobs could pass with by
  // chance, and the other values are spread over several sections.
  for (const auto& [param, value] : std::vector<std::pair<int, double>>{
           {kParamOpCRatio, 7.25}, {kParamFilterType, 5}, {kParamLfo1Sync, 0}, {kParamMod3Amount, -45},
           {kParamReverbMix, 80}, {kParamTranspose, 5}, {kParamDelaySync, 1}})
    FromHost(param, value);
  std::map<int, double> saved;
  for (int i = 0; i < kNumParams; ++i)
    saved[i] = mKorva->GetParam(i)->Value();
  // The state is taken before the defaults are sent. Loading then has to bring back each changed
  // value; without the reset it would have nothing to do.
  testhost::StateOutputStream out;
  ASSERT_TRUE(state->save(mPlugin, out.Stream()));
  for (int i = 0; i < kNumParams; ++i)
    FromHost(i, mKorva->GetParam(i)->GetDefault());

  testhost::StateInputStream in(out.Bytes());
  ASSERT_TRUE(state->load(mPlugin, in.Stream()));
  Pump(3);
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* p = mKorva->GetParam(i);
    EXPECT_DOUBLE_EQ(p->Value(), saved[i]) << p->GetName();
    UI().ForAllControls(
        [&](iplug::igraphics::IControl& c)
        {
          if (c.GetParamIdx() == i)
          {
            // Loading sends no gesture or host event to the editor from this test, so the controls
            // must follow the loaded state by themselves.
            EXPECT_DOUBLE_EQ(c.GetValue(), p->ToNormalized(saved[i])) << p->GetName();
          }
        });
  }
  // The saved LFO sync is 0 and the delay sync 1, so the free LFO rate and the synced delay time
  // must be the ones shown.
  EXPECT_FALSE(UI().GetControlWithTag(kCtrlTagLfo1Rate)->IsHidden());
  EXPECT_TRUE(UI().GetControlWithTag(kCtrlTagLfo1RateSync)->IsHidden());
  EXPECT_FALSE(UI().GetControlWithTag(kCtrlTagDelayTimeSync)->IsHidden());
}

} // namespace
