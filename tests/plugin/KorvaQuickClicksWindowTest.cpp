// Two quick clicks in the real window, at 100 % and 200 %: the window reports the second as a double
// click, and every switch, text button and envelope button whose double click means nothing else
// takes it as a click. The host sees each click as a gesture of its own, and the pictures follow.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/IVMultistageEnvelopeControl.h"
#include "controls/IVTWKeyboardControl.h"
#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"
#include "plugin/Korva.h"
#include "tests/framework/HostGestures.h"

// Last: it brings in Xlib.
#include "tests/plugin/KorvaPluginWindowFixture.h"

namespace
{

using framework_test::Describe;
using framework_test::Gesture;
using iplug::igraphics::IRECT;

class KorvaQuickClicksWindow : public plugin_window_test::KorvaPluginWindow
{
protected:
  // A click, the host's loop running a few milliseconds between the events: well within the
  // double-click time.
  void QuickClick()
  {
    Button(true);
    Button(false);
  }
  double Value(int param) const { return mKorva->GetParam(param)->Value(); }
  const iplug::igraphics::IVTWKeyboardControl& Keyboard() const
  {
    return *dynamic_cast<iplug::igraphics::IVTWKeyboardControl*>(
        mKorva->GetUI()->GetControlWithTag(kCtrlTagKeyboard));
  }
  // Where the control under the point draws its state: a switch's picture, an envelope's button.
  IRECT PictureAt(float x, float y) const
  {
    const iplug::igraphics::IControl* c = mKorva->GetUI()->GetMouseControl(x, y);
    if (!c) return IRECT();
    if (const auto* env = dynamic_cast<const iplug::igraphics::IVMultistageEnvelopeControl*>(c))
      return env->GetSustainButtonRECT().Contains(x, y) ? env->GetSustainButtonRECT()
                                                        : env->GetLoopButtonRECT();
    return c->GetRECT();
  }
};

// A control, its state as a number and, for a parameter's control, the parameter the host hears of.
struct Case
{
  const char* name;
  float x, y;
  int param;
  std::function<double()> state;
  double step; // what one click adds to the state; 0 for a two-state switch, which flips
};

TEST_F(KorvaQuickClicksWindow, TheSecondClickOfADoubleClickActsAsAClick)
{
  auto param = [this](int p) { return [this, p] { return Value(p); }; };
  const std::vector<Case> cases = {
      {"LINK", 27, 58, -1, [this] { return mKorva->GetOperatorLink() ? 1.0 : 0.0; }, 0},
      {"MPE", 329, 15, kParamMpe, param(kParamMpe), 0},
      {"operator A inverse", 108, 84, kParamOpAInverseWaveform, param(kParamOpAInverseWaveform), 0},
      {"chorus stage 1", 31, 542, kParamChorusStage1, param(kParamChorusStage1), 0},
      {"LFO 1 sync", 49, 471, kParamLfo1Sync, param(kParamLfo1Sync), 0},
      {"LFO 1 free", 91, 471, kParamLfo1Free, param(kParamLfo1Free), 0},
      {"delay sync", 470, 512, kParamDelaySync, param(kParamDelaySync), 0},
      {"MONO", 692, 646, kParamMonophonic, param(kParamMonophonic), 0},
      {"DAC", 726, 646, kParamVintageDac, param(kParamVintageDac), 0},
      {"algorithm's next arrow", 602, 111, kParamAlgorithm, param(kParamAlgorithm), 1},
      {"keyboard's octave up", 649, 668, -1, [this] { return double(Keyboard().GetLowestNote()); }, 12},
      {"SUS of envelope A", 461, 280, -1,
       [this] { return mKorva->GetEditedEnvelope(0).mSustain ? 1.0 : 0.0; }, 0},
      {"LOOP of envelope A", 461, 300, -1, [this] { return mKorva->GetEditedEnvelope(0).mLoop ? 1.0 : 0.0; },
       0},
  };

  AtBothScales(
      [&]
      {
        MoveTo(1005, 5); // nothing hovered
        const plugin_window_test::Capture before = Shoot("quick-clicks-before" + ScaleSuffix());
        Flush();
        for (const Case& c : cases)
        {
          SCOPED_TRACE(c.name);
          MoveTo(c.x, c.y);
          double expected = c.state();
          for (const char* click : {"first click", "second click"})
          {
            SCOPED_TRACE(click);
            expected += c.step != 0 ? c.step : 1.0 - 2.0 * expected;
            QuickClick();
            EXPECT_EQ(c.state(), expected);
            if (c.param < 0) continue;
            const auto id = static_cast<clap_id>(c.param);
            // The algorithm's arrow steps its panel's parameter without a gesture: the button has no
            // parameter.
            EXPECT_EQ(Describe(Flush()), c.step != 0 ? Describe({{CLAP_EVENT_PARAM_VALUE, id, expected}})
                                                     : Describe({{CLAP_EVENT_PARAM_GESTURE_BEGIN, id, 0.0},
                                                                 {CLAP_EVENT_PARAM_VALUE, id, expected},
                                                                 {CLAP_EVENT_PARAM_GESTURE_END, id, 0.0}}));
          }
        }

        // Every switch and button is back where it started, and shows it; one click more on each
        // (the next is far enough away for a click of its own) shows the other state.
        MoveTo(1005, 5);
        const plugin_window_test::Capture doubled = Shoot("quick-clicks-after-double-clicks" + ScaleSuffix());
        for (const Case& c : cases)
          if (c.step == 0) ClickAt(c.x, c.y);
        MoveTo(1005, 5);
        const plugin_window_test::Capture toggled =
            Shoot("quick-clicks-after-one-more-click" + ScaleSuffix());
        for (const Case& c : cases)
        {
          if (c.step != 0) continue;
          SCOPED_TRACE(c.name);
          const IRECT r = PictureAt(c.x, c.y);
          EXPECT_EQ(doubled.DifferingPixels(before, r.L, r.T, r.R, r.B), 0);
          EXPECT_GT(toggled.DifferingPixels(before, r.L, r.T, r.R, r.B), 0);
        }
      });
}

} // namespace
