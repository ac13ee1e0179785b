// The plug-in's reactions in an open editor, through the editor delegate: the information display,
// operator link's mirror, the waveform pictures, modulation ranges, MPE, the rate and time knobs
// and the preview, on the controls of the editor's own layout.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controls/IDropdownPanelControl.h"
#include "controls/IParamDisplayControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "controls/IVTWKnobControl.h"
#include "controls/IValueMouseDragControl.h"
#include "editor/ControlStyles.h"
#include "editor/EditorTags.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/PatchModelParams.h"
#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/host/Host.h"
#include "tests/plugin/KorvaParamsFixture.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

// Runs the plug-in with its own layout in an editor without a display and checks what the controls
// show after a change. SetUp installs a graphics factory, Open brings the editor up through
// OpenWindow, and the tests then find controls by tag. SetParam and FromHost play the host, while
// mouse calls on IGraphics play the user. Results are read from the controls, the parameters or
// the preview samples. Control pointers and the IGraphics reference hold until CloseWindow, so a
// new opening means fetching them again.
class KorvaEditor : public KorvaParamsFixture
{
protected:
  void SetUp() override
  {
    KorvaParamsFixture::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so without this check
    // the next line would go on with a plug-in that was not set up.
    if (HasFatalFailure()) return;
    mKorva->SetMakeGraphicsFunction(
        [this]
        {
          auto* g = new IGraphics(*mKorva, 1011, 718);
          g->SetWindow(std::make_unique<HeadlessWindow>());
          return g;
        });
  }

  IGraphics& Open()
  {
    mKorva->OpenWindow(nullptr);
    return *mKorva->GetUI();
  }
  // A value as the 20 ms tick hands it to the editor.
  void FromHost(int param, double plain) { mKorva->SendParameterValueFromDelegate(param, plain, false); }
  void SetParam(int param, double plain)
  {
    // OnParamChange gets the index but no value, so the value has to be stored first.
    mKorva->GetParam(param)->Set(plain);
    mKorva->OnParamChange(param, iplug::kHost, -1);
    FromHost(param, plain);
  }
  // The layout's control under this tag.
  template <typename T> T* Tagged(IGraphics& g, int tag)
  {
    // The cast gives null for a missing tag and for a control of another class alike. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value, so a null still reaches
    // the caller.
    T* c = dynamic_cast<T*>(g.GetControlWithTag(tag));
    EXPECT_NE(c, nullptr) << tag;
    return c;
  }
  // Shows the page of a tab strip, as a click on its tab does.
  void ShowTab(IGraphics& g, int stripTag, int tab) { Tagged<ITabStripControl2>(g, stripTag)->SelectTab(tab); }
  std::vector<double> Preview() const
  {
    const Waveform& w = mKorva->GetWaveform();
    // The samples are copied because the plug-in renders into the same buffer again; two
    // references to it would compare equal whatever had changed.
    return std::vector<double>(w.Buffer(), w.Buffer() + w.Count());
  }
};

TEST_F(KorvaEditor, WithoutAnEditorTheReactionsTouchNothing)
{
  EXPECT_EQ(mKorva->GetParamDisplay(), nullptr);
  const std::vector<double> before = Preview();
  // Ratio 3 is stored with no editor open, so the preview stays as it was until the opening below
  // renders it.
  SetParam(kParamOpARatio, 3);
  mKorva->OnModChange(0, 0.5);
  mKorva->UpdatePresetDisplay();
  mKorva->RefreshPatchControls();
  EXPECT_EQ(Preview(), before);

  Open();
  EXPECT_NE(mKorva->GetParamDisplay(), nullptr);
  EXPECT_NE(mKorva->GetMessageBox(), nullptr);
  EXPECT_NE(Preview(), before); // the opening shows the patch as it is
  mKorva->CloseWindow();
  EXPECT_EQ(mKorva->GetParamDisplay(), nullptr);
  EXPECT_EQ(mKorva->GetMessageBox(), nullptr);
  SetParam(kParamOpAVelocitySense, 20);
}

TEST_F(KorvaEditor, InformationDisplayShowsTheLastChangedParameterAndOnlyItForAVelocitySense)
{
  Open();
  IParamDisplayControl* display = mKorva->GetParamDisplay();
  const std::vector<double> before = Preview();
  FromHost(kParamOpAVelocitySense, 40);
  EXPECT_EQ(display->mParamName, mKorva->GetParam(kParamOpAVelocitySense)->GetName());
  std::string text;
  mKorva->GetParam(kParamOpAVelocitySense)->GetDisplayWithLabel(text);
  EXPECT_EQ(display->mParamValue, text);
  EXPECT_EQ(Preview(), before);

  SetParam(kParamAlgorithm, 5);
  EXPECT_EQ(display->mParamName, "FM Algorithm");
  // The stored values count from 0 and the shown ones from 1, so value 5 reads "6".
  EXPECT_EQ(display->mParamValue, "6");
}

TEST_F(KorvaEditor, OperatorLinkMirrorsAPhaseChangeOntoEveryOperatorAndTheHostHearsAllFour)
{
  IGraphics& g = Open();
  IVTWKnobControl* phase[4];
  for (int op = 0; op < 4; ++op)
    phase[op] = Tagged<IVTWKnobControl>(g, kCtrlTagOpPhase + kCtrlTagOpBase[op]);
  mKorva->SetOperatorLink(true);
  // Empties what is already waiting for the host, so the later Flush reports just what the drag
  // caused.
  Flush();
  const std::vector<double> before = Preview();
  // The user turns operator C's PHASE knob.
  ShowTab(g, kCtrlTagOperatorTabs, 2);
  // The tab has to be chosen before the click, because the mouse goes to the shown control under
  // the point. Going from y 100 to 80 is upward and raises the value.
  g.OnMouseDown(235, 100, IMouseMod(true));
  g.OnMouseDrag(235, 80, IMouseMod(true));
  g.OnMouseUp(235, 80, IMouseMod(true));
  const double value = phase[2]->GetValue();
  // Guards the comparison below: had the drag missed, four knobs still at zero would agree too.
  ASSERT_GT(value, 0.0);
  for (int op = 0; op < 4; ++op)
    EXPECT_DOUBLE_EQ(phase[op]->GetValue(), value) << op;
  const std::map<clap_id, double> heard = Flush();
  for (int p : {kParamOpAPhase, kParamOpBPhase, kParamOpCPhase, kParamOpDPhase})
    EXPECT_TRUE(heard.count(p)) << p;
  EXPECT_NE(Preview(), before);
}

TEST_F(KorvaEditor, InverseSwitchTurnsTheWaveformPicturesOfItsOperatorOrOfAllWithLink)
{
  IGraphics& g = Open();
  IDropdownPanelControl* selector[4];
  for (int op = 0; op < 4; ++op)
    selector[op] = Tagged<IDropdownPanelControl>(g, kCtrlTagOpWaveform + kCtrlTagOpBase[op]);
  // A level for B, so that its inversion shows in the picture (B modulates A in algorithm 1).
  SetParam(kParamOpBLevel, 100);
  SetParam(kParamFmAmount, 50);
  // The level and the FM amount are set before this snapshot, so that the inversion alone can
  // account for a difference.
  const std::vector<double> before = Preview();
  SetParam(kParamOpBInverseWaveform, 1);
  const int offsets[4] = {selector[0]->GetPictureOffset(), selector[1]->GetPictureOffset(),
                          selector[2]->GetPictureOffset(), selector[3]->GetPictureOffset()};
  EXPECT_EQ(std::vector<int>(offsets, offsets + 4), (std::vector<int>{0, 15, 0, 0}));
  EXPECT_NE(Preview(), before);
  SetParam(kParamOpBInverseWaveform, 0);
  EXPECT_EQ(selector[1]->GetPictureOffset(), 0);

  mKorva->SetOperatorLink(true);
  SetParam(kParamOpCInverseWaveform, 1);
  for (int op = 0; op < 4; ++op)
    EXPECT_EQ(selector[op]->GetPictureOffset(), 15) << op;
}

TEST_F(KorvaEditor, ModulationRangesFollowSourceDestinationAndAmount)
{
  IGraphics& g = Open();
  IVTWKnobControl* cutoff = Tagged<IVTWKnobControl>(g, kCtrlTagCutoff);
  IVTWKnobControl* levelA = Tagged<IVTWKnobControl>(g, kCtrlTagOpLevel);
  // The slots' parameters repeat with a fixed stride, so slot 3 lies two strides after slot 1.
  const int s3 = 2 * kParamsPerModSlot;
  SetParam(kParamMod1Source + s3, kModSourceLfo2);
  SetParam(kParamMod1Destination + s3, kModDestCutoff);
  SetParam(kParamMod1Amount + s3, -40);
  // An LFO swings both ways, so the sign of the amount does not matter: -40 gives -0.4 to 0.4.
  EXPECT_NEAR(cutoff->GetModMinSum(), -0.4f, 1e-6);
  EXPECT_NEAR(cutoff->GetModMaxSum(), 0.4f, 1e-6);
  SetParam(kParamMod1Source + s3, kModSourceModEnv1);
  // An envelope goes one way from zero, so the sign decides the side: -40 gives -0.4 to 0, and 25
  // below gives 0 to 0.25.
  EXPECT_NEAR(cutoff->GetModMinSum(), -0.4f, 1e-6);
  EXPECT_NEAR(cutoff->GetModMaxSum(), 0.f, 1e-6);
  SetParam(kParamMod1Amount + s3, 25);
  EXPECT_NEAR(cutoff->GetModMinSum(), 0.f, 1e-6);
  EXPECT_NEAR(cutoff->GetModMaxSum(), 0.25f, 1e-6);
  SetParam(kParamMod1Source + s3, kModSourceNone);
  EXPECT_FLOAT_EQ(cutoff->GetModMaxSum(), 0.f);

  // Slot 1 moves from A's level to a pitch: no knob shows it any more.
  SetParam(kParamMod1Source, kModSourceLfo1);
  SetParam(kParamMod1Amount, 50);
  SetParam(kParamMod1Destination, kModDestOpALevel);
  EXPECT_NEAR(levelA->GetModMaxSum(), 0.5f, 1e-6);
  SetParam(kParamMod1Destination, kModDestOpBPitch);
  // The knob that loses the slot must be cleared as well, or it would go on showing the old range
  // of 0.5.
  EXPECT_FLOAT_EQ(levelA->GetModMinSum(), 0.f);
  EXPECT_FLOAT_EQ(levelA->GetModMaxSum(), 0.f);
  EXPECT_FLOAT_EQ(cutoff->GetModMaxSum(), 0.f);
}

TEST_F(KorvaEditor, MpeDisablesThePitchBendRangeField)
{
  IGraphics& g = Open();
  auto* field = Tagged<IValueMouseDragControl>(g, kCtrlTagPBRange);
  SetParam(kParamMpe, 1);
  EXPECT_TRUE(field->IsDisabled());
  SetParam(kParamMpe, 0);
  EXPECT_FALSE(field->IsDisabled());
}

// The LFO and delay sections' tab strips and the knobs of each rate or time, by parameter.
struct SyncSections
{
  ITabStripControl2* lfoTabs;
  ITabStripControl2* delayTabs;
  std::map<int, IControl*> knobs;
};

SyncSections FindSyncSections(IGraphics& g)
{
  SyncSections s;
  s.lfoTabs = dynamic_cast<ITabStripControl2*>(g.GetControlWithTag(kCtrlTagLfoTabs));
  s.delayTabs = dynamic_cast<ITabStripControl2*>(g.GetControlWithTag(kCtrlTagDelayReverbTabs));
  const std::pair<int, int> knobs[] = {{kParamLfo1Rate, kCtrlTagLfo1Rate},   {kParamLfo1RateSynced, kCtrlTagLfo1RateSync},
                                       {kParamLfo2Rate, kCtrlTagLfo2Rate},   {kParamLfo2RateSynced, kCtrlTagLfo2RateSync},
                                       {kParamDelayTime, kCtrlTagDelayTime}, {kParamDelayTimeSynced, kCtrlTagDelayTimeSync},
                                       {kParamReverbReflection, kCtrlTagReflect}};
  for (const auto& [param, tag] : knobs)
    s.knobs[param] = g.GetControlWithTag(tag);
  return s;
}

TEST_F(KorvaEditor, RefreshShowsTheFirstTabsWithTheKnobsTheSyncSwitchesChoose)
{
  IGraphics& g = Open();
  SyncSections s = FindSyncSections(g);
  // Both strips leave their first tab, so finding tab 0 afterwards shows that the refresh moved
  // them.
  s.lfoTabs->SelectTab(1);
  s.delayTabs->SelectTab(1);
  // A preset with "LFO 1 Sync" on and "Delay Sync" off.
  mKorva->GetParam(kParamLfo1Sync)->Set(1);
  mKorva->GetParam(kParamDelaySync)->Set(0);
  // The values above were set on the parameters alone, without telling the editor, so this call
  // has to pick them up.
  mKorva->RefreshPatchControls();
  EXPECT_EQ(s.lfoTabs->GetCurrentTab(), 0);
  EXPECT_EQ(s.delayTabs->GetCurrentTab(), 0);
  // A knob shows when its page is up and its sync switch chooses it. Both LFO 2 rates are hidden
  // because LFO 1's page is up, and the reflection because the delay's page is.
  const std::map<int, bool> hidden = {{kParamLfo1Rate, true},   {kParamLfo1RateSynced, false},
                                      {kParamLfo2Rate, true},   {kParamLfo2RateSynced, true},
                                      {kParamDelayTime, false}, {kParamDelayTimeSynced, true},
                                      {kParamReverbReflection, true}};
  for (const auto& [param, h] : hidden)
    EXPECT_EQ(s.knobs[param]->IsHidden(), h) << param;

  // The host switches sync: the shown page swaps its knobs, the hidden page keeps them hidden.
  SetParam(kParamDelaySync, 1);
  EXPECT_TRUE(s.knobs[kParamDelayTime]->IsHidden());
  EXPECT_FALSE(s.knobs[kParamDelayTimeSynced]->IsHidden());
  SetParam(kParamLfo2Sync, 0);
  // Sync 0 chooses the free rate, but LFO 2's page is not up, so showing the knob now would put it
  // on LFO 1's page.
  EXPECT_TRUE(s.knobs[kParamLfo2Rate]->IsHidden());
  EXPECT_TRUE(s.knobs[kParamLfo2RateSynced]->IsHidden());
  SetParam(kParamLfo1Sync, 0);
  EXPECT_FALSE(s.knobs[kParamLfo1Rate]->IsHidden());
  EXPECT_TRUE(s.knobs[kParamLfo1RateSynced]->IsHidden());
}

TEST_F(KorvaEditor, PreviewShowsAChangeAtOnceWhileTheEngineIsActive)
{
  // The plug-in is active but the test processes no block, so a preview that waited for the engine
  // would keep the old picture.
  ASSERT_TRUE(mPlugin->activate(mPlugin, 48000, 32, 256));
  IGraphics& g = Open();
  ASSERT_NE(Tagged<IVTWKnobControl>(g, kCtrlTagOpLevel + 9), nullptr);
  SetParam(kParamFmAmount, 60);
  // The user raises B's level: the engine takes it at its next block; the picture shows it now.
  ShowTab(g, kCtrlTagOperatorTabs, 1);
  g.OnMouseDown(451, 100, IMouseMod(true));
  g.OnMouseDrag(451, 40, IMouseMod(true));
  g.OnMouseUp(451, 40, IMouseMod(true));
  const double plain = mKorva->GetParam(kParamOpBLevel)->Value();
  ASSERT_GT(plain, 0.0);
  PatchModel expected;
  // The reference patch gets the parameters up to and including the FM amount, which must cover
  // whatever the picture depends on.
  for (int i = 0; i <= kParamFmAmount; ++i)
    patch_params::SetPatchModelParam(expected, i, mKorva->GetParam(i)->Value());
  // The waveform gets the patch by address, so the patch has to outlive it. The loop below runs to
  // the same 408, and the preview must hold at least as many samples.
  Waveform reference(&expected, 408);
  reference.Render();
  const std::vector<double> preview = Preview();
  for (int i = 0; i < 408; ++i)
    ASSERT_NEAR(preview[i], reference.Buffer()[i], 1e-3) << i;
  mKorva->CloseWindow();
  mPlugin->deactivate(mPlugin);
}

} // namespace

namespace
{

TEST_F(KorvaEditor, LayoutDrawsItsSectionsAtBothScales)
{
  for (float scale : {1.f, 2.f})
  {
    IGraphics& g = Open();
    g.Resize(1011, 718, scale);
    SetParam(kParamOpBLevel, 80);
    SetParam(kParamFmAmount, 40);
    mKorva->SendMidiMsgFromDelegate(iplug::IMidiMsg(0, 0x90, 60, 100));
    auto* window = static_cast<HeadlessWindow*>(g.GetWindow());
    window->RenderAll();
    // The layout keeps its 1011 by 718 units and the scale multiplies the pixels, so the point
    // (700, 20) is read at (1400, 40) for scale 2.
    const int s = static_cast<int>(scale);
    EXPECT_EQ(window->GetPixel(700 * s, 20 * s), IColor(255, 35, 35, 35)); // the header bar
    EXPECT_EQ(window->GetPixel(730 * s, 612 * s), IColor(255, 50, 50, 50)); // the information display
    EXPECT_EQ(window->GetPixel(590 * s, 370 * s), IColor(255, 30, 30, 30)); // the waveform panel
    window->WritePNG(testing::TempDir() + "korva-editor-x" + std::to_string(s) + ".png");
    mKorva->CloseWindow();
  }
}

} // namespace

namespace
{

// Presets saved into the data folder: the preset bar lists them and steps through them, and the
// name and folder of the loaded one show on the bar and the information display.
TEST(KorvaEditorPresets, PresetBarLoadsPresetsAndTheDisplaysShowTheirNames)
{
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "korva-editor-presets-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in this buffer, so from here on pattern is the
  // folder itself.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const char* previous = std::getenv("XDG_DATA_HOME");
  // The text is copied at once, because setenv may invalidate the pointer that getenv returned.
  // Afterwards the pointer serves just to tell a set variable from an unset one.
  const std::string saved = previous ? previous : "";
  // Set before the plug-in exists, so that it looks for presets here and not in the user's folder.
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  const fs::path presets = fs::path(pattern) / "Tallowick" / "Korva" / "Presets";
  fs::create_directories(presets / "Bank");

  testhost::Host host;
  auto* korva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), host.ClapHost()});
  ASSERT_TRUE(korva->clapPlugin()->init(korva->clapPlugin()));
  korva->SetMakeGraphicsFunction(
      [korva]
      {
        auto* g = new IGraphics(*korva, 1011, 718);
        g->SetWindow(std::make_unique<HeadlessWindow>());
        return g;
      });
  korva->GetParam(kParamOpARatio)->Set(2);
  ASSERT_TRUE(korva->SavePreset((presets / "Bank" / "Bell.preset").string()));
  korva->GetParam(kParamOpARatio)->Set(3);
  ASSERT_TRUE(korva->SavePreset((presets / "Organ.preset").string()));

  korva->OpenWindow(nullptr);
  IGraphics& g = *korva->GetUI();
  auto* name = dynamic_cast<ITextActionControl*>(g.GetControlWithTag(IVTWDiskPresetManagerControl::kNameTag));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name->GetStr(), "Organ");
  EXPECT_EQ(korva->GetParamDisplay()->mPresetName, "Organ");
  EXPECT_EQ(korva->GetParamDisplay()->mPresetFolder, "Presets"); // as saving names it

  // Next from the last preset wraps to the first in browse order: the subfolder's.
  auto* next = g.GetControlWithTag(IVTWDiskPresetManagerControl::kNextTag);
  next->OnMouseDown(next->GetRECT().MW(), next->GetRECT().MH(), IMouseMod(true));
  EXPECT_EQ(korva->GetPresetName(), "Bell");
  // The name alone could change without a load; the ratio going from 3 to 2 shows that the file
  // was read.
  EXPECT_DOUBLE_EQ(korva->GetParam(kParamOpARatio)->Value(), 2.0);
  EXPECT_STREQ(name->GetStr(), "Bell");
  EXPECT_EQ(korva->GetParamDisplay()->mPresetName, "Bell");
  EXPECT_EQ(korva->GetParamDisplay()->mPresetFolder, "Bank");

  korva->CloseWindow();
  // The plug-in goes before the variable is restored and the folder removed, so its data folder
  // does not change under it.
  korva->clapPlugin()->destroy(korva->clapPlugin());
  if (previous)
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  fs::remove_all(pattern);
}

} // namespace
