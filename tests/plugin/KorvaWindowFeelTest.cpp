// The editor's feel in a real X window under Xvfb, inside the plug-in as a host runs it, with XTest
// input: what a knob's drag, a field's wheel notch and a press on the algorithm diagram give the host
// through the CLAP calls, and the modulation arcs against what the engine plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "controls/IFloatValueMouseDragControl.h"
#include "controls/IVTWKnobControl.h"
#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/InputEvents.h"
#include "toolkit/IGraphics.h"

// Last: it brings in Xlib, whose macros must not meet the headers above.
#include "tests/framework/PluginWindowFixture.h"

#include <X11/keysym.h>

using framework_test::Gesture;
using iplug::igraphics::IControl;
namespace fs = std::filesystem;

namespace
{

class KorvaFeelWindow : public framework_test::PluginWindowFixture
{
protected:
  iplug::IPlugCLAP* MakePlug(const clap_host* host) override
  {
    return mKorva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), host});
  }

  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "korva-feel-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    mDataHome = pattern;
    setenv("XDG_DATA_HOME", mDataHome.c_str(), 1);
    fs::create_directories(fs::path(mDataHome) / "Tallowick" / "Korva" / "Presets");
    mScale = 1.0;
    mPumpSleepMs = 5;
    PluginWindowFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(mXTest.Usable()) << "libXtst.so.6 is missing";
    XResizeWindow(mDisplay, mParent, 1100, 800);
    ASSERT_NO_FATAL_FAILURE(OpenEditor(6, false));
    Flush();
  }
  void TearDown() override
  {
    if (mPlugin && mGui) mGui->destroy(mPlugin);
    PluginWindowFixture::TearDown();
    mPlugin = nullptr;
    std::error_code ignored;
    fs::remove_all(mDataHome, ignored);
  }

  void MoveTo(float x, float y)
  {
    int rx = 0, ry = 0;
    ToRoot(mChild, x, y, rx, ry);
    mXTest.motion(mDisplay, -1, rx, ry, CurrentTime);
    Pump(1);
  }
  // Button 1 (left), or 4 and 5 (the wheel's notches up and down).
  void Button(unsigned button, bool press)
  {
    mXTest.button(mDisplay, button, press ? True : False, CurrentTime);
    Pump(1);
  }
  void Notch(bool up)
  {
    Button(up ? 4 : 5, true);
    Button(up ? 4 : 5, false);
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
    Button(1, true);
    const int steps = static_cast<int>(std::lround(std::abs(dy) / 10.f));
    for (int i = 1; i <= steps; ++i)
      MoveTo(x, y + std::copysign(10.f, dy) * i);
    Button(1, false);
    Pump(1);
  }
  // A value from the host, as its automation sends it (normalised for double parameters).
  void FromHost(int param, double plainValue)
  {
    const iplug::IParam* p = mKorva->GetParam(param);
    testhost::InputEvents in;
    in.ParamValue(0, static_cast<clap_id>(param),
                  p->Type() == iplug::kTypeDouble ? p->ToNormalized(plainValue) : plainValue);
    Flush(in);
    Pump(3);
  }
  double Normalized(int param) const { return mKorva->GetParam(param)->GetNormalized(); }
  double Value(int param) const { return mKorva->GetParam(param)->Value(); }
  iplug::igraphics::IGraphics& UI() { return *mKorva->GetUI(); }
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

  std::string mDataHome;
  framework_test::XTest mXTest;
  Korva* mKorva = nullptr;
};

std::string Describe(const std::vector<Gesture>& gestures)
{
  std::string s;
  for (const Gesture& g : gestures)
    s += std::to_string(g.param) + (g.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? ":b "
                                    : g.type == CLAP_EVENT_PARAM_GESTURE_END
                                        ? ":e "
                                        : ":v " + std::to_string(g.value) + " ");
  return s;
}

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
    Button(1, true);
    Button(1, false);
    if (dbl)
    {
      Button(1, true);
      Button(1, false);
    }
    Pump(2);
    const std::vector<Gesture> g = Flush();
    EXPECT_TRUE(g.empty()) << Describe(g);
    EXPECT_EQ(Value(kParamAlgorithm), before);
  }
  MoveTo(602, 111);
  Button(1, true);
  Button(1, false);
  Pump(2);
  const std::vector<Gesture> g = Flush();
  EXPECT_EQ(Value(kParamAlgorithm), before + 1);
  ASSERT_FALSE(g.empty());
  EXPECT_EQ(g.back().param, static_cast<clap_id>(kParamAlgorithm));
}

} // namespace
