// The editor's whole layout, headless: every tag finds its control and parameter, the frames,
// pages and tabs at opening, and the pictures at scales 1 and 2.
#include "tests/plugin/KorvaLayoutFixture.h"

#include <typeinfo>

#include "controls/ICyclePanelControl.h"
#include "controls/IDropdownPanelControl.h"
#include "controls/IFloatValueMouseDragControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "controls/IVTWKeyboardControl.h"
#include "controls/IVTWKnobControl.h"
#include "controls/IVTWWheelControl.h"
#include "controls/IValueMouseDragControl.h"
#include "controls/IWaveformPanelControl.h"
#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"

using namespace iplug::igraphics;
using layout_test::KorvaLayout;

namespace
{

template <typename T> bool Is(IControl* c)
{
  return dynamic_cast<T*>(c) != nullptr;
}

struct TagCase
{
  int tag;
  bool (*isClass)(IControl*);
  int param; // kNoParameter for none
  const char* what;
};

std::vector<TagCase> AllTags()
{
  std::vector<TagCase> cases = {
      {kCtrlTagOperatorTabs, Is<ITabStripControl2>, kNoParameter, "operator tabs"},
      {kCtrlTagOperatorLink, Is<ITWSVGSwitchControl>, kNoParameter, "link"},
      {kCtrlTagAlgorithm, Is<ICyclePanelControl>, kParamAlgorithm, "algorithm"},
      {kCtrlTagFeedback, Is<IVTWKnobControl>, kParamFeedback, "feedback"},
      {kCtrlTagFMAmount, Is<IVTWKnobControl>, kParamFmAmount, "fm amount"},
      {kCtrlTagCutoff, Is<IVTWKnobControl>, kParamFilterCutoff, "cutoff"},
      {kCtrlTagResonance, Is<IVTWKnobControl>, kParamFilterResonance, "reso"},
      {kCtrlTagFilterVelSens, Is<IVTWKnobControl>, kParamFilterVelocitySense, "filter vel sens"},
      {kCtrlTagModEnvTabs, Is<ITabStripControl2>, kNoParameter, "mod env tabs"},
      {kCtrlTagEnvMod1, Is<IVMultistageEnvelopeControl>, kNoParameter, "mod env 1"},
      {kCtrlTagEnvMod2, Is<IVMultistageEnvelopeControl>, kNoParameter, "mod env 2"},
      {kCtrlTagLfoTabs, Is<ITabStripControl2>, kNoParameter, "lfo tabs"},
      {kCtrlTagLfo1Sync, Is<ITWSVGSwitchControl>, kParamLfo1Sync, "lfo1 sync"},
      {kCtrlTagLfo1Free, Is<ITWSVGSwitchControl>, kParamLfo1Free, "lfo1 free"},
      {kCtrlTagLfo1RateSync, Is<IVTWKnobControl>, kParamLfo1RateSynced, "lfo1 rate sync"},
      {kCtrlTagLfo1Rate, Is<IVTWKnobControl>, kParamLfo1Rate, "lfo1 rate"},
      {kCtrlTagLfo1Delay, Is<IVTWKnobControl>, kParamLfo1Delay, "lfo1 delay"},
      {kCtrlTagLfo2RateSync, Is<IVTWKnobControl>, kParamLfo2RateSynced, "lfo2 rate sync"},
      {kCtrlTagLfo2Rate, Is<IVTWKnobControl>, kParamLfo2Rate, "lfo2 rate"},
      {kCtrlTagModMatrixTabs, Is<ITabStripControl2>, kNoParameter, "matrix tabs"},
      {kCtrlTagWaveformPanel, Is<IWaveformPanelControl>, kNoParameter, "waveform panel"},
      {kCtrlTagDelayTime, Is<IVTWKnobControl>, kParamDelayTime, "delay time"},
      {kCtrlTagDelayTimeSync, Is<IVTWKnobControl>, kParamDelayTimeSynced, "delay time sync"},
      {kCtrlTagPitchWheel, Is<IVTWWheelControl>, kNoParameter, "pitch wheel"},
      {kCtrlTagModWheel, Is<IVTWWheelControl>, kNoParameter, "mod wheel"},
      {kCtrlTagKeyboard, Is<IVTWKeyboardControl>, kNoParameter, "keyboard"},
      {kCtrlTagTranspose, Is<IValueMouseDragControl>, kParamTranspose, "transpose"},
      {kCtrlTagPBRange, Is<IValueMouseDragControl>, kParamPitchBendRange, "pb range"},
      {kCtrlTagDelayReverbTabs, Is<ITabStripControl2>, kNoParameter, "delay reverb tabs"},
      {kCtrlTagReflect, Is<IVTWKnobControl>, kParamReverbReflection, "reflect"},
  };
  for (int k = 0; k < 4; ++k)
  {
    const int t = kCtrlTagOpBase[k], p = k * kParamsPerOperator;
    cases.push_back({kCtrlTagOpWaveform + t, Is<IDropdownPanelControl>, p + 0, "op waveform"});
    cases.push_back({kCtrlTagOpInverse + t, Is<ITWSVGSwitchControl>, p + 1, "op inverse"});
    cases.push_back({kCtrlTagOpRatio + t, Is<IFloatValueMouseDragControl>, p + 2, "op ratio"});
    cases.push_back({kCtrlTagOpOffset + t, Is<IFloatValueMouseDragControl>, p + 3, "op offset"});
    cases.push_back({kCtrlTagOpPhase + t, Is<IVTWKnobControl>, p + 4, "op phase"});
    cases.push_back({kCtrlTagOpVelFreq + t, Is<IVTWKnobControl>, p + 5, "op vel freq"});
    cases.push_back({kCtrlTagOpVelSens + t, Is<IVTWKnobControl>, p + 6, "op vel sens"});
    cases.push_back({kCtrlTagOpLevel + t, Is<IVTWKnobControl>, p + 7, "op level"});
    cases.push_back({kCtrlTagEnvOpA + t, Is<IVMultistageEnvelopeControl>, kNoParameter, "op envelope"});
  }
  return cases;
}

TEST_F(KorvaLayout, EveryTagFindsItsControlAndParameterAtEveryOpening)
{
  Create();
  for (int opening = 0; opening < 2; ++opening)
  {
    IGraphics& g = Open();
    for (const TagCase& c : AllTags())
    {
      IControl* control = g.GetControlWithTag(c.tag);
      ASSERT_NE(control, nullptr) << c.what << " tag " << c.tag;
      EXPECT_TRUE(c.isClass(control)) << c.what << " tag " << c.tag << " is " << typeid(*control).name();
      EXPECT_EQ(control->GetParamIdx(), c.param) << c.what << " tag " << c.tag;
    }
    for (int unused : {0, 45, 55, 56, 59})
      EXPECT_EQ(g.GetControlWithTag(unused), nullptr) << unused;
    mKorva->CloseWindow();
  }
}

TEST_F(KorvaLayout, PicturesAtScalesOneAndTwoWithAndWithoutTheKeyboard)
{
  Create();
  IGraphics& g = Open();
  for (float scale : {1.f, 2.f})
    for (bool keyboard : {true, false})
    {
      g.Resize(1011, keyboard ? 718 : 631, scale);
      Window().RenderAll();
      EXPECT_EQ(Window().DeviceWidth(), static_cast<int>(1011 * scale));
      EXPECT_EQ(Window().DeviceHeight(), static_cast<int>((keyboard ? 718 : 631) * scale));
      Window().WritePNG(layout_test::PicturePath("layout-x" + std::to_string(static_cast<int>(scale)) +
                                                 (keyboard ? "" : "-nokeyboard") + ".png"));
    }
}

} // namespace
