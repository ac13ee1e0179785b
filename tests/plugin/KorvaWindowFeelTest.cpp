// The editor's feel in a real X window under Xvfb, inside the plug-in as a host runs it, with XTest
// input: what a knob's drag, a field's wheel notch and a press on the algorithm diagram give the host
// through the CLAP calls, and the modulation arcs against what the engine plays.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/IFloatValueMouseDragControl.h"
#include "controls/IVTWKnobControl.h"
#include "editor/EditorTags.h"
#include "engine/RandomGenerator.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/PatchModel.h"
#include "engine/patch/PatchModelParams.h"
#include "engine/voice/ModMatrix.h"
#include "engine/voice/WavetableOscillator.h"
#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"
#include "tests/plugin/KorvaLayoutFixture.h"
#include "toolkit/IGraphics.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/plugin/KorvaPluginWindowFixture.h"

#include <X11/keysym.h>

using framework_test::Describe;
using framework_test::Gesture;
using iplug::igraphics::IControl;
namespace fs = std::filesystem;

namespace
{

class KorvaFeelWindow : public plugin_window_test::KorvaPluginWindow
{
protected:
  void SetUp() override
  {
    KorvaPluginWindow::SetUp();
    if (HasFatalFailure()) return;
    Start();
    if (IsSkipped() || HasFatalFailure()) return;
    Flush();
  }

  // One notch of the wheel, up or down (buttons 4 and 5).
  void Notch(bool up)
  {
    for (bool press : {true, false})
    {
      mXTest.button(mDisplay, up ? 4 : 5, press ? True : False, CurrentTime);
      Pump(1);
    }
    Pump(1);
  }
  void Shift(bool down)
  {
    mXTest.key(mDisplay, XKeysymToKeycode(mDisplay, XK_Shift_L), down ? True : False, CurrentTime);
    Pump(1);
  }
  // A press at (x, y), moved by dy in steps of 10 pixels, and the release.
  void Drag(float x, float y, float dy)
  {
    MoveTo(x, y);
    Button(true);
    const int steps = static_cast<int>(std::lround(std::abs(dy) / 10.f));
    for (int i = 1; i <= steps; ++i)
      MoveTo(x, y + std::copysign(10.f, dy) * i);
    Button(false);
    Pump(1);
  }
  double Normalized(int param) const { return mKorva->GetParam(param)->GetNormalized(); }
  double Value(int param) const { return mKorva->GetParam(param)->Value(); }
  // The shown control of a parameter.
  template <typename T> T* ControlOf(int param)
  {
    T* found = nullptr;
    UI().ForAllControls(
        [&](IControl& c)
        {
          if (c.GetParamIdx() == param && !c.IsHidden() && !found) found = dynamic_cast<T*>(&c);
        });
    EXPECT_NE(found, nullptr) << param;
    return found;
  }

  // A note at full velocity through the plug-in at 48 kHz, 32 frames a call, and probe(engine) after
  // each call.
  template <typename Probe> void PlayNote(int calls, Probe probe)
  {
    ASSERT_TRUE(mPlugin->activate(mPlugin, 48000.0, 32, 32));
    std::vector<double> left(32), right(32);
    double* channels[2] = {left.data(), right.data()};
    clap_audio_buffer output{};
    output.data64 = channels;
    output.channel_count = 2;
    {
      testhost::Host::AudioScope audio(mHost);
      mPlugin->start_processing(mPlugin);
      for (int b = 0; b < calls; ++b)
      {
        testhost::InputEvents in;
        if (b == 0) in.NoteOn(0, 0, 57, 1.0);
        testhost::OutputEvents out{4096};
        clap_process process{};
        process.frames_count = 32;
        process.audio_outputs = &output;
        process.audio_outputs_count = 1;
        process.in_events = in.List();
        process.out_events = out.List();
        mPlugin->process(mPlugin, &process);
        probe(mKorva->GetDSP());
      }
      mPlugin->stop_processing(mPlugin);
      mPlugin->reset(mPlugin);
    }
    mPlugin->deactivate(mPlugin);
  }
  // The knob positions (0..1 of its travel) its modulation arc spans.
  static void ArcPositions(const IVTWKnobControl& knob, double& lo, double& hi)
  {
    float from = 0.f, to = 0.f;
    ASSERT_TRUE(knob.GetModArc(from, to));
    lo = (from + 135.0) / 270.0;
    hi = (to + 135.0) / 270.0;
  }
};

// The same mouse travel sweeps every knob, whatever its size: 320 pixels the whole range, ten times
// that with Shift.
TEST_F(KorvaFeelWindow, EveryKnobSweepsItsRangeOverTheSameTravel)
{
  if (IsSkipped() || HasFatalFailure()) return;
  struct Knob
  {
    const char* name;
    int param;
    float x, y;
  };
  const Knob knobs[] = {{"CUTOFF (80 high)", kParamFilterCutoff, 815, 100},
                        {"LFO 1 DELAY (54 high)", kParamLfo1Delay, 155, 450},
                        {"GLIDE (59 high)", kParamGlideTime, 904, 662},
                        {"slot 1 amount (22 high)", kParamMod1Amount, 391, 376}};
  for (const Knob& k : knobs)
    for (bool fine : {false, true})
    {
      SCOPED_TRACE(std::string(k.name) + (fine ? " with Shift" : ""));
      const iplug::IParam* p = mKorva->GetParam(k.param);
      FromHost(k.param, p->FromNormalized(0.75));
      const double before = Normalized(k.param);
      if (fine) Shift(true);
      const float travel = fine ? -80.f : -40.f;
      // Away from the last press, so that the window sees no double click.
      Drag(k.x, fine ? k.y + 6.f : k.y, travel);
      if (fine) Shift(false);
      Flush();
      const double expected = -travel / (fine ? 3200.0 : 320.0);
      EXPECT_NEAR(Normalized(k.param) - before, expected, 0.004);
    }
}

// A wheel notch over a RATIO or OFFSET field steps the digit pair under the pointer once, as a click
// does; over the point it changes nothing and the host hears nothing.
TEST_F(KorvaFeelWindow, AWheelNotchStepsTheDigitUnderThePointer)
{
  if (IsSkipped() || HasFatalFailure()) return;
  struct Case
  {
    int param;
    double start;
    int cell;
    bool up;
    double expected;
  };
  const Case cases[] = {
      {kParamOpARatio, 1.0, 0, true, 2.0},       {kParamOpARatio, 1.0, 1, false, 0.0},
      {kParamOpARatio, 1.0, 2, true, 1.0},       {kParamOpARatio, 1.0, 3, true, 1.01},
      {kParamOpARatio, 1.0, 4, false, 0.99},     {kParamOpARatio, 1.0, 6, true, 1.0001},
      {kParamOpARatio, 31.5, 1, true, 32.0},     {kParamOpAOffset, 500.0, 0, true, 600.0},
      {kParamOpAOffset, 500.0, 1, false, 400.0}, {kParamOpAOffset, 500.0, 3, true, 501.0},
      {kParamOpAOffset, 500.0, 4, true, 500.0},  {kParamOpAOffset, 500.0, 6, false, 499.99},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(mKorva->GetParam(c.param)->GetName()) + " cell " + std::to_string(c.cell) +
                 (c.up ? " up" : " down"));
    FromHost(c.param, c.start);
    auto* field = ControlOf<iplug::igraphics::IFloatValueMouseDragControl>(c.param);
    ASSERT_NE(field, nullptr);
    const iplug::igraphics::IRECT cell = field->GetCell(c.cell);
    MoveTo(cell.MW(), cell.MH());
    Flush();
    Notch(c.up);
    const std::vector<Gesture> g = Flush();
    EXPECT_NEAR(Value(c.param), c.expected, 1e-9);
    if (c.expected == c.start)
    {
      EXPECT_TRUE(g.empty()) << Describe(g);
      continue;
    }
    ASSERT_EQ(g.size(), 3u) << Describe(g);
    EXPECT_EQ(g[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(g[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(g[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const Gesture& e : g)
      EXPECT_EQ(e.param, static_cast<clap_id>(c.param));
  }
}

// A press on the algorithm picture changes nothing and sends nothing; the arrows still step.
TEST_F(KorvaFeelWindow, APressOnTheAlgorithmPictureSendsNothing)
{
  if (IsSkipped() || HasFatalFailure()) return;
  const double before = Value(kParamAlgorithm);
  for (bool dbl : {false, true})
  {
    MoveTo(561, 111);
    Button(true);
    Button(false);
    if (dbl)
    {
      Button(true);
      Button(false);
    }
    Pump(2);
    const std::vector<Gesture> g = Flush();
    EXPECT_TRUE(g.empty()) << Describe(g);
    EXPECT_EQ(Value(kParamAlgorithm), before);
  }
  MoveTo(602, 111);
  Button(true);
  Button(false);
  Pump(2);
  const std::vector<Gesture> g = Flush();
  EXPECT_EQ(Value(kParamAlgorithm), before + 1);
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(g.back().param, static_cast<clap_id>(kParamAlgorithm));
}

// The CUTOFF arc ends where the engine takes the cutoff: a 24 dB lowpass at 2526 Hz that LFO 1 moves
// by amount 50 peaks at 12511 Hz, and the formant types move their formants half as far. The arc in
// the window stops there.
TEST_F(KorvaFeelWindow, TheCutoffArcEndsWhereTheEngineTakesTheCutoff)
{
  if (IsSkipped() || HasFatalFailure()) return;
  auto* knob = dynamic_cast<IVTWKnobControl*>(UI().GetControlWithTag(kCtrlTagCutoff));
  ASSERT_NE(knob, nullptr);
  const iplug::IParam* cutoff = mKorva->GetParam(kParamFilterCutoff);
  FromHost(kParamLfo1Sync, 0);
  FromHost(kParamLfo1Rate, 4.0);
  FromHost(kParamMod1Source, kModSourceLfo1);
  FromHost(kParamMod1Destination, kModDestCutoff);

  // What the busy voice's filter is at, after each call: its cutoff, or its first formant.
  auto lowest = [](auto& dsp, double& low, double& high, bool formant)
  {
    for (int i = 0; i < dsp.NVoices(); ++i)
      if (dsp.GetVoice(i).IsBusy())
      {
        const double f = formant ? dsp.GetVoice(i).Filter().Formant().Section(0).mFrequency
                                 : dsp.GetVoice(i).Filter().CutoffHz();
        low = std::min(low, f);
        high = std::max(high, f);
      }
  };
  struct Case
  {
    const char* name;
    int type;
  };
  for (const Case c : {Case{"Lowpass 24", kFilterLowpass24}, Case{"Formant A", kFilterFormantA}})
  {
    SCOPED_TRACE(c.name);
    const bool formant = c.type >= kFilterFormantA;
    FromHost(kParamFilterType, c.type);
    FromHost(kParamFilterCutoff, 2526.25);
    FromHost(kParamMod1Amount, 50);
    double lo = 0, hi = 0;
    ArcPositions(*knob, lo, hi);
    // Two cycles of the LFO.
    double low = 1e9, high = 0;
    PlayNote(800, [&](auto& dsp) { lowest(dsp, low, high, formant); });
    ASSERT_GT(high, 0.0);
    if (!formant)
    {
      EXPECT_NEAR(high, 2526.25 + 0.5 * 19970.0, 2.0);
      EXPECT_NEAR(hi, cutoff->ToNormalized(high), 0.002);
      EXPECT_NEAR(lo, cutoff->ToNormalized(std::max(30.0, low)), 0.002);
    }
    else
    {
      // Unmodulated, the knob at either end of the arc puts the formant where the LFO took it.
      FromHost(kParamMod1Amount, 0);
      for (const auto& [position, reached] : {std::pair{hi, high}, std::pair{lo, low}})
      {
        FromHost(kParamFilterCutoff, cutoff->GetShape().NormalizedToValue(position, *cutoff));
        double f = 1e9, ignored = 0;
        PlayNote(4, [&](auto& dsp) { lowest(dsp, f, ignored, true); });
        // At 0 the knob stops at 30 Hz, a hair above where the LFO takes the formants.
        EXPECT_NEAR(f, reached, reached * 0.005) << "at " << position;
      }
    }
  }

  // The picture: with the lowpass, the arc runs up to the engine's peak and no further.
  FromHost(kParamFilterType, kFilterLowpass24);
  FromHost(kParamFilterCutoff, 2526.25);
  FromHost(kParamMod1Amount, 50);
  Pump(4);
  const std::string png = (fs::path(mDataHome) / "cutoff-arc.png").string();
  ASSERT_TRUE(xvfb_test::CaptureToPng(mDisplay, mChild, 1011, 718, png));
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const float r = knob->GetKnobRadius();
  const double cx = knob->GetRECT().MW(), cy = knob->GetRECT().T + r;
  const double radius = (r + 3.f) * 0.76f + knob->GetArcThickness();
  auto at = [&](double degrees)
  {
    const double a = degrees * M_PI / 180.0;
    return xvfb_test::PngPixel(image, static_cast<int>(std::lround(cx + radius * std::sin(a))),
                               static_cast<int>(std::lround(cy - radius * std::cos(a))));
  };
  const double peak = -135.0 + 270.0 * cutoff->ToNormalized(2526.25 + 0.5 * 19970.0);
  auto distance = [](uint32_t a, uint32_t b)
  {
    int d = 0;
    for (int shift : {0, 8, 16})
      d = std::max(d,
                   std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return d;
  };
  const uint32_t arc = at(-60.0);
  EXPECT_LE(distance(at(peak - 5.0), arc), 8);
  EXPECT_GT(distance(at(peak + 5.0), arc), 32);
  cairo_surface_destroy(image);
}

// The level and phase arcs end where the engine's own modulation takes them: the level's curve and
// the phase in table samples, computed with the engine's matrix and parameter functions.
TEST_F(KorvaFeelWindow, LevelAndPhaseArcsEndWhereTheEngineTakesThem)
{
  if (IsSkipped() || HasFatalFailure()) return;
  struct Case
  {
    const char* name;
    int destination, param, tag;
    double value, amount;
  };
  const Case cases[] = {
      {"level 50, amount 50", kModDestOpALevel, kParamOpALevel, kCtrlTagOpLevel, 50, 50},
      {"level 80, amount -10", kModDestOpALevel, kParamOpALevel, kCtrlTagOpLevel, 80, -10},
      {"level 80, amount -30 (through zero)", kModDestOpALevel, kParamOpALevel, kCtrlTagOpLevel, 80, -30},
      {"phase 20, amount 0.1", kModDestOpAPhase, kParamOpAPhase, kCtrlTagOpPhase, 20, 0.1},
      {"phase 20, amount 5 (many cycles)", kModDestOpAPhase, kParamOpAPhase, kCtrlTagOpPhase, 20, 5},
  };
  FromHost(kParamMod1Source, kModSourceModwheel);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    FromHost(kParamMod1Destination, c.destination);
    FromHost(c.param, c.value);
    FromHost(kParamMod1Amount, c.amount);
    auto* knob = dynamic_cast<IVTWKnobControl*>(UI().GetControlWithTag(c.tag));
    ASSERT_NE(knob, nullptr);
    double lo = 0, hi = 0;
    ArcPositions(*knob, lo, hi);
    const iplug::IParam* p = mKorva->GetParam(c.param);
    auto plain = [p](double position) { return p->GetShape().NormalizedToValue(position, *p); };

    // The engine's matrix with the modulation wheel all the way up.
    PatchModel patch;
    RandomGenerator random;
    ModMatrix matrix(patch, random);
    matrix.SetSlotSource(0, kModSourceModwheel);
    matrix.SetSlotDestination(0, c.destination);
    matrix.SetSlotAmount(0, static_cast<float>(mKorva->GetParam(kParamMod1Amount)->Value() * 0.01));
    ModMatrix::ControllerValues wheelUp;
    wheelUp.mModWheel = 1.f;
    const ModMatrix::Outputs& out = matrix.TickAndEvaluate(wheelUp);
    const double rest = p->ToNormalized(c.value);
    if (c.destination == kModDestOpALevel)
    {
      // The wheel adds to the amplitude the level's curve gives.
      const double amplitude = patch_params::OperatorLevel(c.value) + out.mLevel[0];
      const double reached = c.amount > 0 ? hi : lo;
      if (amplitude <= 0.0)
        EXPECT_EQ(reached, 0.0); // the knob's start: the engine turns the wave over below it
      else
        EXPECT_NEAR(patch_params::OperatorLevel(plain(reached)), amplitude, 2e-3 * amplitude);
      EXPECT_NEAR(c.amount > 0 ? lo : hi, rest, 1e-6); // the arc's angles are floats
      continue;
    }
    auto samples = [](double degrees)
    {
      PatchModel model;
      patch_params::SetPatchModelParam(model, kParamOpAPhase, degrees);
      return static_cast<double>(model.mOperators[0].mPhase);
    };
    if (std::abs(out.mPhase[0]) >= WavetableOscillator::kTableSize)
    {
      // More than a whole table cycle: every phase.
      EXPECT_EQ(lo, 0.0);
      EXPECT_EQ(hi, 1.0);
      continue;
    }
    EXPECT_NEAR(lo, rest, 1e-6);
    EXPECT_NEAR(samples(plain(hi)), samples(c.value) + out.mPhase[0], 2.0);
  }
}

} // namespace
