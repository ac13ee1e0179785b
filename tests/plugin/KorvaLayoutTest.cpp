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
#include "controls/IMessageboxControl.h"
#include "toolkit/IPopupMenu.h"
#include "editor/EditorTags.h"
#include "engine/patch/KorvaParameters.h"

using namespace iplug::igraphics;
using layout_test::KorvaLayout;

namespace
{

// True also for a class derived from T, and false for null. Each instantiation is a plain
// function, so its address fits the isClass pointer of a table row.
template <typename T> bool Is(IControl* c)
{
  return dynamic_cast<T*>(c) != nullptr;
}

// One row of the tag table: the control class and the parameter index that must be found under a
// tag.
struct TagCase
{
  int tag;
  // A function pointer lets rows for different control classes stand in one vector.
  bool (*isClass)(IControl*);
  int param; // kNoParameter for none
  // Goes into the failure messages, beside the tag number.
  const char* what;
};

// Thirty fixed rows, then nine for each of the four operators, 66 in total. A control that gets a
// new tag is checked once it has a row here.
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
    // Tags and parameters step differently from operator to operator: the tag offset comes from
    // the kCtrlTagOpBase table, while the parameters lie in equal blocks that begin at index 0.
    // The level of operator C (k = 2) is therefore expected at 2 * kParamsPerOperator + 7.
    const int t = kCtrlTagOpBase[k], p = k * kParamsPerOperator;
    // The offsets 0 to 7 in these rows pin the order of the parameters within an operator's block.
    // Reordering them in the parameter list means changing these rows too.
    cases.push_back({kCtrlTagOpWaveform + t, Is<IDropdownPanelControl>, p + 0, "op waveform"});
    cases.push_back({kCtrlTagOpInverse + t, Is<ITWSVGSwitchControl>, p + 1, "op inverse"});
    cases.push_back({kCtrlTagOpRatio + t, Is<IFloatValueMouseDragControl>, p + 2, "op ratio"});
    cases.push_back({kCtrlTagOpOffset + t, Is<IFloatValueMouseDragControl>, p + 3, "op offset"});
    cases.push_back({kCtrlTagOpPhase + t, Is<IVTWKnobControl>, p + 4, "op phase"});
    cases.push_back({kCtrlTagOpVelFreq + t, Is<IVTWKnobControl>, p + 5, "op vel freq"});
    cases.push_back({kCtrlTagOpVelSens + t, Is<IVTWKnobControl>, p + 6, "op vel sens"});
    cases.push_back({kCtrlTagOpLevel + t, Is<IVTWKnobControl>, p + 7, "op level"});
    // The envelope editor is found by its tag like the others but is bound to no parameter.
    cases.push_back({kCtrlTagEnvOpA + t, Is<IVMultistageEnvelopeControl>, kNoParameter, "op envelope"});
  }
  return cases;
}

// Two rounds, because the controls have to be found again by the same tags after the window was
// closed and opened.
TEST_F(KorvaLayout, EveryTagFindsItsControlAndParameterAtEveryOpening)
{
  Create();
  for (int opening = 0; opening < 2; ++opening)
  {
    // Fetched anew in each round: the reference belongs to the window that this round closes at
    // its end.
    IGraphics& g = Open();
    for (const TagCase& c : AllTags())
    {
      IControl* control = g.GetControlWithTag(c.tag);
      // An ASSERT, since the next checks dereference the control. Leaving the test here is fine
      // for the window, which TearDown closes.
      ASSERT_NE(control, nullptr) << c.what << " tag " << c.tag;
      // typeid of the dereferenced pointer names the control's actual class, so a failure tells
      // what was found in place of the expected one.
      EXPECT_TRUE(c.isClass(control)) << c.what << " tag " << c.tag << " is " << typeid(*control).name();
      EXPECT_EQ(control->GetParamIdx(), c.param) << c.what << " tag " << c.tag;
    }
    // Numbers that no control may carry. A control that takes one of them fails here until the
    // list is changed.
    for (int unused : {0, 45, 55, 56, 59})
      EXPECT_EQ(g.GetControlWithTag(unused), nullptr) << unused;
    mKorva->CloseWindow();
  }
}

// One window goes through the four combinations by resizing, without being reopened. The files are
// layout-x1.png, layout-x1-nokeyboard.png and the same two for x2.
TEST_F(KorvaLayout, PicturesAtScalesOneAndTwoWithAndWithoutTheKeyboard)
{
  Create();
  IGraphics& g = Open();
  for (float scale : {1.f, 2.f})
    for (bool keyboard : {true, false})
    {
      // Width and height are given unscaled, with the scale apart. Leaving out the keyboard takes
      // 718 - 631 = 87 units off the height.
      g.Resize(1011, keyboard ? 718 : 631, scale);
      // Drawn after the resize and before the picture is written, so that the picture shows this
      // round's layout.
      Window().RenderAll();
      EXPECT_EQ(Window().DeviceWidth(), static_cast<int>(1011 * scale));
      // For example 631 at scale 2 gives 1262 device pixels.
      EXPECT_EQ(Window().DeviceHeight(), static_cast<int>((keyboard ? 718 : 631) * scale));
      Window().WritePNG(layout_test::PicturePath("layout-x" + std::to_string(static_cast<int>(scale)) +
                                                 (keyboard ? "" : "-nokeyboard") + ".png"));
    }
}

} // namespace

namespace
{

// The topmost shown control over the point, mouse targets or not.
IControl* ShownAt(IGraphics& g, float x, float y)
{
  // Later controls lie above earlier ones, so the search runs from the last to the first and stops
  // at the first hit. Hidden controls are passed over, which lets the tests see what a page switch
  // has uncovered.
  for (int i = g.NControls() - 1; i >= 0; --i)
    if (IControl* c = g.GetControl(i); !c->IsHidden() && c->GetRECT().Contains(x, y)) return c;
  // No shown control covers the point.
  return nullptr;
}

// The tag must belong to a control, as the result of the lookup is used unchecked. The tags asked
// for here are also rows of AllTags.
bool Hidden(IGraphics& g, int tag)
{
  return g.GetControlWithTag(tag)->IsHidden();
}
// A left press and release at one point, handed to the graphics context and not to a control, so
// the layout decides what receives it.
void Click(IGraphics& g, float x, float y)
{
  g.OnMouseDown(x, y, IMouseMod(true));
  g.OnMouseUp(x, y, IMouseMod(true));
}
// The tag must be that of a tab strip, since the cast is dereferenced at once.
ITabStripControl2& Strip(IGraphics& g, int tag)
{
  return *dynamic_cast<ITabStripControl2*>(g.GetControlWithTag(tag));
}
// Takes the tab's place from the strip itself and clicks its centre, so moving or resizing the
// strip needs no change here.
void ClickTab(IGraphics& g, int stripTag, int tab)
{
  const IRECT& r = Strip(g, stripTag).GetTabRect(tab);
  Click(g, r.MW(), r.MH());
}

// One continuous session: each block starts from the state the clicks before it left, so the order
// of the blocks matters.
TEST_F(KorvaLayout, PagesTabsAndSyncSwitchesAtOpeningAndAfterClicks)
{
  Create();
  IGraphics& g = Open();
  // Opening: operator A, modulation envelope 1, LFO 1 with the rate its sync chooses (synced by
  // default), slots 1 to 4, the delay with its one TIME knob, the message box hidden.
  for (int k = 1; k < 4; ++k)
    EXPECT_TRUE(Hidden(g, kCtrlTagEnvOpA + kCtrlTagOpBase[k]));
  EXPECT_FALSE(Hidden(g, kCtrlTagEnvOpA));
  EXPECT_TRUE(Hidden(g, kCtrlTagEnvMod2));
  EXPECT_FALSE(Hidden(g, kCtrlTagLfo1RateSync));
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo1Rate));
  // Both rates of LFO 2 are hidden, whatever its sync says, because its page is not the one shown.
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo2Rate));
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo2RateSync));
  // The expectation is read from the parameter, so it holds for either default of the delay sync.
  // The next line adds that exactly one of the two knobs shows.
  EXPECT_EQ(Hidden(g, kCtrlTagDelayTime), mKorva->GetParam(kParamDelaySync)->Value() >= 0.5);
  EXPECT_NE(Hidden(g, kCtrlTagDelayTime), Hidden(g, kCtrlTagDelayTimeSync));
  EXPECT_TRUE(Hidden(g, kCtrlTagReflect));
  ASSERT_NE(mKorva->GetMessageBox(), nullptr);
  EXPECT_TRUE(mKorva->GetMessageBox()->IsHidden());

  // Operator C's tab: its controls only; the link switch and the tabs stay.
  ClickTab(g, kCtrlTagOperatorTabs, 2);
  // Three tags stand for each operator's page; they must show for k = 2 and be hidden for the
  // other three.
  for (int k = 0; k < 4; ++k)
    for (int tag : {kCtrlTagOpWaveform, kCtrlTagOpLevel, kCtrlTagEnvOpA})
      EXPECT_EQ(Hidden(g, tag + kCtrlTagOpBase[k]), k != 2) << k << " " << tag;
  EXPECT_FALSE(Hidden(g, kCtrlTagOperatorLink));

  // The LFO 1 sync switch swaps the rate knobs at once; LFO 2's page shows one rate by its sync.
  Click(g, 49, 471);
  EXPECT_FALSE(Hidden(g, kCtrlTagLfo1Rate));
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo1RateSync));
  ClickTab(g, kCtrlTagLfoTabs, 1);
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo1Rate));
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo1Delay));
  EXPECT_NE(Hidden(g, kCtrlTagLfo2Rate), Hidden(g, kCtrlTagLfo2RateSync));
  EXPECT_EQ(Hidden(g, kCtrlTagLfo2Rate), mKorva->GetParam(kParamLfo2Sync)->Value() >= 0.5);
  ClickTab(g, kCtrlTagLfoTabs, 0);
  // Returning to the page shows the rate that the sync now chooses. The click above switched sync
  // off, so it is the free rate and not the one shown at opening.
  EXPECT_FALSE(Hidden(g, kCtrlTagLfo1Rate));
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo2Rate));
  EXPECT_TRUE(Hidden(g, kCtrlTagLfo2RateSync));

  // The delay sync switch swaps TIME; the reverb tab hides both and the switch.
  const bool msHidden = Hidden(g, kCtrlTagDelayTime);
  // The state before the click is kept above, so the check is that the click swaps the knobs,
  // whichever showed first.
  Click(g, 470, 512);
  EXPECT_NE(Hidden(g, kCtrlTagDelayTime), msHidden);
  EXPECT_NE(Hidden(g, kCtrlTagDelayTime), Hidden(g, kCtrlTagDelayTimeSync));
  ClickTab(g, kCtrlTagDelayReverbTabs, 1);
  // With the page gone both knobs are hidden, so the rule that exactly one shows applies to the
  // delay tab alone.
  EXPECT_TRUE(Hidden(g, kCtrlTagDelayTime));
  EXPECT_TRUE(Hidden(g, kCtrlTagDelayTimeSync));
  EXPECT_FALSE(Hidden(g, kCtrlTagReflect));
  EXPECT_EQ(ShownAt(g, 470, 512)->GetParamIdx(), kNoParameter); // the frame, not the sync switch

  // The matrix labels stay on both pages; the slot controls go with their page.
  ClickTab(g, kCtrlTagModMatrixTabs, 1);
  // Looked up after the page change, at a label's place: what shows there must be a control
  // without a parameter.
  IControl* label = ShownAt(g, 220, 376);
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetParamIdx(), kNoParameter);
  EXPECT_FALSE(label->IsHidden());
  // In the same row, the second page has slot 5's amount, the first slot after the four of page
  // one.
  EXPECT_EQ(ShownAt(g, 391, 376)->GetParamIdx(), kParamMod5Amount);

  // Reopened: the first tabs again.
  mKorva->CloseWindow();
  // A new reference, as g belonged to the window just closed. The tabs clicked above must not
  // carry over.
  IGraphics& again = Open();
  for (int tag : {kCtrlTagOperatorTabs, kCtrlTagModEnvTabs, kCtrlTagLfoTabs, kCtrlTagModMatrixTabs,
                  kCtrlTagDelayReverbTabs})
    EXPECT_EQ(Strip(again, tag).GetCurrentTab(), 0) << tag;
}

TEST_F(KorvaLayout, EnvelopeCogsOpenTheirMenusAndTheEditorsKeepTheirViews)
{
  Create();
  IGraphics& g = Open();
  for (int k = 0; k < 4; ++k)
  {
    ClickTab(g, kCtrlTagOperatorTabs, k);
    // The same point serves the four operators, because the tab chosen before it decides whose cog
    // lies there.
    Click(g, 30, 180);
    EXPECT_EQ(g.GetOpenPopupMenu(), mKorva->GetEnvelopeRootMenu(k)) << k;
    // The menu has to be closed before the next round clicks a tab.
    g.OnMouseDown(5, 700, IMouseMod(true)); // outside: the menu closes with nothing chosen
    g.OnMouseUp(5, 700, IMouseMod(true));
    EXPECT_FALSE(g.IsPopupMenuOpen());
  }
  Click(g, 513, 181);
  EXPECT_EQ(g.GetOpenPopupMenu(), mKorva->GetEnvelopeRootMenu(4));
  g.OnMouseDown(5, 700, IMouseMod(true));
  g.OnMouseUp(5, 700, IMouseMod(true));
  ClickTab(g, kCtrlTagModEnvTabs, 1);
  Click(g, 513, 181);
  // The root menus are indexed 0 to 3 for the operators, then 4 and 5 for the two modulation
  // envelopes.
  EXPECT_EQ(g.GetOpenPopupMenu(), mKorva->GetEnvelopeRootMenu(5));
  g.OnMouseDown(5, 700, IMouseMod(true));
  g.OnMouseUp(5, 700, IMouseMod(true));

  // The operator menus: presets, copies to the others, copies to all; the modulation envelopes'
  // have no "all Mod Envelopes".
  const IPopupMenu& b = *mKorva->GetEnvelopeRootMenu(1);
  // Separators have an empty text, and they and the submenu item carry the tag -1. The copy tags
  // run on from menu to menu: an operator has seven copies, so B starts at 7, and Mod 2 starts at
  // 4 * 7 + 6 = 34, Mod 1 having six.
  const std::vector<std::pair<std::string, int>> expectedB = {
      {"Envelope Presets", -1},          {"", -1},
      {"Copy B to Op Env A", 7},         {"Copy B to Op Env C", 8},
      {"Copy B to Op Env D", 9},         {"Copy B to Mod Env 1", 10},
      {"Copy B to Mod Env 2", 11},       {"", -1},
      {"Copy B to all Op Envelopes", 12}, {"Copy B to all Mod Envelopes", 13}};
  const IPopupMenu& mod2 = *mKorva->GetEnvelopeRootMenu(5);
  const std::vector<std::pair<std::string, int>> expectedMod2 = {
      {"Envelope Presets", -1},       {"", -1}, {"Copy Mod 2 to Op Env A", 34}, {"Copy Mod 2 to Op Env B", 35},
      {"Copy Mod 2 to Op Env C", 36}, {"Copy Mod 2 to Op Env D", 37}, {"Copy Mod 2 to Mod Env 1", 38}, {"", -1},
      {"Copy Mod 2 to all Op Envelopes", 39}};
  for (const auto& [menu, expected] : {std::pair{&b, expectedB}, std::pair{&mod2, expectedMod2}})
  {
    // An ASSERT, because the loop indexes the expected list by the menu's item count.
    ASSERT_EQ(menu->NItems(), static_cast<int>(expected.size()));
    for (int i = 0; i < menu->NItems(); ++i)
    {
      EXPECT_EQ(menu->GetItemText(i), expected[i].first) << i;
      EXPECT_EQ(menu->GetItem(i)->GetTag(), expected[i].second) << i;
    }
  }
  // Compares addresses: the submenu must be the very menu that GetEnvelopeMenu returns, not one
  // with equal items.
  EXPECT_EQ(b.GetItem(0)->GetSubmenu(), mKorva->GetEnvelopeMenu(1));
  EXPECT_EQ(mod2.GetItem(0)->GetSubmenu(), mKorva->GetEnvelopeMenu(5));

  // The first opening fitted every editor. The next shows each as the last one left it, but fits
  // one whose envelope was replaced while no editor was open.
  auto editor = [&](IGraphics& ui, int tag)
  { return dynamic_cast<IVMultistageEnvelopeControl*>(ui.GetControlWithTag(tag)); };
  // Operator A's zoom as fitted at the first opening, the measure for the checks below.
  const float fitted = editor(g, kCtrlTagEnvOpA)->GetZoom();
  EXPECT_NE(fitted, 0.2f);
  editor(g, kCtrlTagEnvOpA)->OnMouseWheel(100, 250, IMouseMod(), -20.f); // 0.5 less
  // A drag of 10 to the left, from 300 to 290, which must scroll the view by 10. The calls go
  // straight to the editor, whose page need not be the one shown.
  editor(g, kCtrlTagEnvOpA)->OnMouseDown(300, 250, IMouseMod(true));
  editor(g, kCtrlTagEnvOpA)->OnMouseDrag(290, 250, -10.f, 0.f, IMouseMod(true));
  editor(g, kCtrlTagEnvOpA)->OnMouseUp(290, 250, IMouseMod(true));
  // Moves B's zoom away from its first fit, so that keeping the view would differ from fitting it
  // again.
  editor(g, kCtrlTagEnvOpB)->OnMouseWheel(100, 250, IMouseMod(), 8.f);
  // Copied by value before the window closes, to be compared with the editors of the next opening.
  const EnvelopeEditorView left = editor(g, kCtrlTagEnvOpA)->GetView();
  // This editor was not touched, so its view has to survive the reopening unchanged as well.
  const float mod2Zoom = editor(g, kCtrlTagEnvMod2)->GetZoom();
  EXPECT_NEAR(left.mZoom, fitted - 0.5f, 1e-4);
  EXPECT_EQ(left.mScroll, 10.f);
  mKorva->CloseWindow();
  const int toB[] = {1};
  // Copies envelope 0 (A) to the listed targets, here B, while the window is closed. That is the
  // case in which the next opening has to fit B.
  mKorva->CopyEnvelope(0, toB);
  IGraphics& again = Open();
  // Compared exactly, since a kept view is put back and not worked out again.
  EXPECT_EQ(editor(again, kCtrlTagEnvOpA)->GetZoom(), left.mZoom);
  EXPECT_EQ(editor(again, kCtrlTagEnvOpA)->GetScroll(), left.mScroll);
  EXPECT_EQ(editor(again, kCtrlTagEnvMod2)->GetZoom(), mod2Zoom);
  // B now holds A's envelope, so fitting it must give the zoom A had when first fitted. That value
  // is calculated anew, hence the comparison with a float's tolerance.
  EXPECT_FLOAT_EQ(editor(again, kCtrlTagEnvOpB)->GetZoom(), fitted) << "A's envelope, fitted";
  EXPECT_EQ(editor(again, kCtrlTagEnvOpB)->GetScroll(), 0.f);
}

} // namespace
