// One operator's panel on its tab page, over the product's own parameters, in a headless editor;
// drawn at scales 1 and 2 for looking at it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "controls/IDropdownPanelControl.h"
#include "controls/IFloatValueMouseDragControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "controls/IVTWKnobControl.h"
#include "controls/TabPage.h"
#include "editor/ControlStyles.h"
#include "editor/EditorResources.h"
#include "editor/EditorTags.h"
#include "editor/OperatorPanel.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "tests/framework/HeadlessKorvaEditor.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IVLabelControl.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{
// Pictures go beside the test program, never into the folder the tests were started from.
std::string PictureFolder()
{
  // /proc/self/exe is the Linux link to the running program, and canonical resolves it to the real
  // path. This overload reports failure through error instead of throwing.
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string() + "/";
}

// Operator 2 puts the parameters at 8 * 2 = 16 and the tags at base 18, so the first control has
// tag 2 + 18 = 20 and parameter 16.
constexpr int kOp = 2; // operator C

// Test fixture holding an editor with just this one panel. The layout callback captures this, so
// the object must stay where it was built.
struct PanelEditor
{
  explicit PanelEditor(float scale) : editor(500, 330, scale, [this](IGraphics& g) { Layout(g); }) {}

  IGraphics* GetUI() const { return editor.GetUI(); }
  HeadlessWindow& Window() { return editor.Window(); }

  void Layout(IGraphics& g)
  {
    // Resources have to be registered before the fonts and images below are loaded by name.
    EditorResources::Register();
    for (const EditorFont& font : EDITOR_FONTS)
      g.LoadFont(font.id, font.file);
    g.AttachPanelBackground(COLOR_FRAME_BODY);
    const std::string word = OPERATOR_COLOR_WORDS[kOp];
    // Records each reported parameter in order, so a test can look at the latest one.
    const IParamHoverFunction hover = [this](int param) { mHovered.push_back(param); };
    auto* dropdown =
        new IDropdownPanelControl(IRECT(20, 71, 120, 151), 8 * kOp, hover, TEXT_LABEL, "WAVEFORM      ", 20,
                                  COLOR_FIELD_BG, TEXT_DROPDOWN, COLOR_CONTROL_BG, 80, 30, 8);
    // All 15 plain shapes come first, then the same 15 inverted, which makes 30 pictures; the
    // inverted form of shape i is at i + 15.
    std::vector<ISVG> pictures;
    for (const char* inv : {"", "_inv"})
      for (const char* shape : {"sine", "saw", "square", "tri", "tx2", "tx3", "tx4", "tx5", "tx6", "tx7",
                                "tx8", "tx9", "tx10", "tx11", "tx12"})
        pictures.push_back(
            g.LoadSVG(("wave_" + std::string(shape) + "_" + word + inv + "_80x30.svg").c_str()));
    const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[kOp];
    auto images = [&](const std::string& stem)
    {
      // The off picture comes before the on picture, so the index equals the switch state; the
      // inverse pair below keeps the same order.
      return std::vector<ISVG>{g.LoadSVG((stem + "_off_" + word + "_26x14.svg").c_str()),
                               g.LoadSVG((stem + "_on_" + word + "_26x14.svg").c_str())};
    };
    // The control is given the address of mEnvelope, so the stages must outlive it.
    auto* envelope = new IVMultistageEnvelopeControl(
        IRECT(20, 198, 483, 316), &mEnvelope, images("button_sus"), images("button_loop"), c.curve,
        c.valueText, c.valueBackground, c.labelText, c.labelBackground, c.background, c.grid, c.sustainFrame);
    const std::vector<ISVG> inverse = {g.LoadSVG(("button_inv_off_" + word + "_20x14.svg").c_str()),
                                       g.LoadSVG(("button_inv_on_" + word + "_20x14.svg").c_str())};
    BuildOperatorPanel(g, mPage, 8 * kOp, kCtrlTagOpBase[kOp], *STYLE_OP_KNOBS[kOp], STYLE_OP_VALUE_FIELD_C,
                       dropdown, envelope, pictures, inverse, hover);
    envelope->RebuildAndFit();
    mPage.SetHidden(false);
  }

  // Members are destroyed in reverse order, so the editor goes first, while the page, the stages
  // and the hover list that its layout used still exist.
  TabPage mPage;
  EnvelopeStages mEnvelope;
  std::vector<int> mHovered;
  HeadlessKorvaEditor editor; // last: its layout fills the members above
};
} // namespace

TEST(OperatorPanel, EveryControlOfOperatorCStandsUnderItsTagWithItsParameter)
{
  PanelEditor editor(1.f);
  IGraphics& g = *editor.GetUI();
  // Tag, parameter and rectangle in layout units. Parameters run in step with the tags, 16 for tag
  // 20 up to 23 for tag 27; the envelope has -1, as it is bound to no single parameter.
  const std::vector<std::tuple<int, int, IRECT>> rows = {
      {20, 16, IRECT(20, 71, 120, 151)},  {21, 17, IRECT(98, 74, 118, 94)},
      {22, 18, IRECT(128, 71, 195, 110)}, {23, 19, IRECT(128, 112, 195, 151)},
      {24, 20, IRECT(203, 71, 267, 151)}, {25, 21, IRECT(275, 71, 339, 151)},
      {26, 22, IRECT(347, 71, 411, 151)}, {27, 23, IRECT(419, 71, 483, 151)},
      {28, -1, IRECT(20, 198, 483, 316)},
  };
  for (const auto& [tag, param, rect] : rows)
  {
    SCOPED_TRACE(tag);
    IControl* c = g.GetControlWithTag(tag);
    // ASSERT leaves the test when a tag is missing, because the lines below use the pointer.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetParamIdx(), param);
    EXPECT_EQ(c->GetRECT().L, rect.L);
    EXPECT_EQ(c->GetRECT().T, rect.T);
    EXPECT_EQ(c->GetRECT().R, rect.R);
    EXPECT_EQ(c->GetRECT().B, rect.B);
    // Being attached to the editor is not enough: the control must also be on the page, or hiding
    // the page would not reach it.
    EXPECT_NE(std::find(editor.mPage.mControls.begin(), editor.mPage.mControls.end(), c),
              editor.mPage.mControls.end());
  }
  EXPECT_NE(dynamic_cast<IDropdownPanelControl*>(g.GetControlWithTag(20)), nullptr);
  EXPECT_EQ(dynamic_cast<IDropdownPanelControl*>(g.GetControlWithTag(20))->NPictures(), 30);
  EXPECT_NE(dynamic_cast<ITWSVGSwitchControl*>(g.GetControlWithTag(21)), nullptr);
  EXPECT_NE(dynamic_cast<IFloatValueMouseDragControl*>(g.GetControlWithTag(22)), nullptr);
  EXPECT_NE(dynamic_cast<IFloatValueMouseDragControl*>(g.GetControlWithTag(23)), nullptr);
  for (int tag = 24; tag <= 27; ++tag)
    EXPECT_NE(dynamic_cast<IVTWKnobControl*>(g.GetControlWithTag(tag)), nullptr) << tag;
  // The knobs at tags 24 and 27 take eight modulation slots, the one at 26 none.
  EXPECT_EQ(dynamic_cast<IVTWKnobControl*>(g.GetControlWithTag(24))->NumModSlots(), 8);
  EXPECT_EQ(dynamic_cast<IVTWKnobControl*>(g.GetControlWithTag(27))->NumModSlots(), 8);
  EXPECT_EQ(dynamic_cast<IVTWKnobControl*>(g.GetControlWithTag(26))->NumModSlots(), 0);
  EXPECT_NE(dynamic_cast<IVMultistageEnvelopeControl*>(g.GetControlWithTag(28)), nullptr);
  // Together with the membership check above, nine means the page holds the nine tabled controls
  // and nothing more.
  EXPECT_EQ(editor.mPage.mControls.size(), 9u);

  // The caption is attached but not on the page: hiding the page leaves it shown.
  IVLabelControl* caption = nullptr;
  // Keeps the first label found: once caption is set, later controls no longer replace it.
  g.ForAllControls([&](IControl& c) { caption = caption ? caption : dynamic_cast<IVLabelControl*>(&c); });
  ASSERT_NE(caption, nullptr);
  editor.mPage.SetHidden(true);
  EXPECT_FALSE(caption->IsHidden());
  EXPECT_TRUE(g.GetControlWithTag(24)->IsHidden());

  // Hovering the inverse switch reports its parameter.
  editor.mPage.SetHidden(false);
  g.EnableMouseOver(true);
  // The point is the middle of the switch's rectangle, 98 to 118 by 74 to 94. It also lies inside
  // the dropdown's rectangle, so the test shows that the switch on top gets the hover: 17 is its
  // parameter, the dropdown's would be 16.
  g.OnMouseOver(108, 84, IMouseMod());
  ASSERT_FALSE(editor.mHovered.empty());
  EXPECT_EQ(editor.mHovered.back(), 17);
}

TEST(OperatorPanel, DrawnAtBothScales)
{
  for (const float scale : {1.f, 2.f})
  {
    // A new editor for each scale, so that the layout and the images are built for that scale.
    PanelEditor editor(scale);
    // Rendering must come first, as the pixel and the picture file are taken from the drawn
    // window.
    editor.Window().RenderAll();
    // Layout positions are turned into window pixels by the total scale: at a factor of 2 the
    // point (25, 172) becomes pixel (50, 344). It lies between the dropdown's lower edge at 151
    // and the envelope's upper edge at 198.
    const float s = editor.GetUI()->GetTotalScale();
    // The caption's ground is the field colour, not the style's own.
    const IColor ground = editor.Window().GetPixel(static_cast<int>(25 * s), static_cast<int>(172 * s));
    EXPECT_EQ(ground, COLOR_FIELD_BG) << int(ground.R);
    // The cast to int gives names like operator-panel-2x.png; to_string on the float would put
    // 2.000000 into the name.
    EXPECT_TRUE(editor.Window().WritePNG(PictureFolder() + "operator-panel-" +
                                         std::to_string(static_cast<int>(scale)) + "x.png"));
  }
}
