/*
 * Builds the four operator pages, the tab strip that switches between them and the link switch. It
 * works in stages, each covering all operators: load images, create pages, dropdowns and envelope
 * editors, let BuildOperatorPanel attach them, then add the cogs and the tabs. One index k ties
 * the stages together, as it selects the page, colour, styles, tag base and first parameter of an
 * operator. The callbacks keep a reference to the host, which must therefore outlive the controls.
 */
#include "editor/OperatorSection.h"

#include <array>
#include <string>
#include <vector>

#include "controls/IDropdownPanelControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "controls/TabPage.h"
#include "editor/ControlStyles.h"
#include "editor/EditorTags.h"
#include "editor/IconGlyphs.h"
#include "editor/OperatorPanel.h"
#include "editor/SectionEnvelopeEditor.h"
#include "editor/TextStyles.h"
#include "engine/patch/FmAlgorithm.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IPopupMenu.h"

using namespace iplug::igraphics;

namespace
{
constexpr const char* kLetters[kNumOperators] = {"A", "B", "C", "D"};
// The position sets the picture number: "square" is 2 upright and 15 + 2 = 17 inverted. Another
// shape would shift the inverted half, so the selector's offset of 15 would have to change with
// it.
constexpr const char* kShapes[] = {"sine", "saw", "square", "tri", "tx2", "tx3",  "tx4", "tx5",
                                   "tx6",  "tx7", "tx8",    "tx9", "tx10", "tx11", "tx12"};
const IRECT kWaveformSelectorRect(20, 71, 120, 151);
const IRECT kOperatorEnvelopeRect(20, 198, 483, 316);
const IRECT kEnvelopePresetsButtonRect(20, 169, 41, 190);
const IRECT kTabStripRect(12, 42, 491, 63);
const IRECT kLinkSwitchRect(14, 45, 40, 71);

// Tabs are 26 pixels wide and start every 27: tab 0 spans 382 to 408 and tab 3 spans 463 to 489,
// just inside the strip's right edge at 491.
IRECT TabRect(int k)
{
  const float left = 382.f + 27.f * static_cast<float>(k);
  return IRECT(left, 43, left + 26, 70);
}

// Name("wave_sine", 0, "80x30") gives "wave_sine_yellow_80x30.svg". The size may carry a prefix,
// as "inv_80x30" does. Callers pass c_str() of the temporary result straight to LoadSVG, which is
// valid because the string lives until that full expression ends.
std::string Name(const std::string& stem, int k, const char* size)
{
  return stem + "_" + OPERATOR_COLOR_WORDS[static_cast<size_t>(k)] + "_" + size + ".svg";
}
} // namespace

// The returned function keeps copies of the pointer and the coordinates, so it can outlive this
// call, but the menu must last as long as the button does. With a null menu, or a button that has
// no context, a click does nothing.
IActionFunction OpenEnvelopeMenuAction(IPopupMenu* rootMenu, float anchorX, float anchorY)
{
  return [rootMenu, anchorX, anchorY](IControl* button)
  {
    IGraphics* ui = button->GetUI();
    if (ui && rootMenu) ui->CreatePopupMenu(*button, *rootMenu, IRECT(anchorX, anchorY, anchorX, anchorY));
  };
}

void LayoutOperatorSection(IGraphics& g, EditorLayoutHost& host)
{
  const IParamHoverFunction hover = [&host](int param) { host.ShowHoveredParam(param); };

  std::array<ISVG, kNumOperators> tabOn, tabOff;
  for (int k = 0; k < kNumOperators; ++k)
  {
    // For k = 1 this loads "button_B_on_lilac_26x18.svg".
    tabOn[k] = g.LoadSVG(Name(std::string("button_") + kLetters[k] + "_on", k, "26x18").c_str());
    tabOff[k] = g.LoadSVG(Name(std::string("button_") + kLetters[k] + "_off", k, "26x18").c_str());
  }
  std::array<TabPage*, kNumOperators> pages{};
  for (TabPage*& page : pages)
    page = new TabPage();

  // Created here but attached only in BuildOperatorPanel, which also adds the pictures loaded
  // below. Each is bound to its operator's first parameter, k * kParamsPerOperator.
  std::array<IDropdownPanelControl*, kNumOperators> selectors{};
  for (int k = 0; k < kNumOperators; ++k)
    selectors[k] = new IDropdownPanelControl(kWaveformSelectorRect, k * kParamsPerOperator, hover, TEXT_LABEL,
                                             "WAVEFORM      ", 20.f, COLOR_FIELD_BG, TEXT_DROPDOWN,
                                             COLOR_CONTROL_BG, 80.f, 30.f, 8.f);

  // Pictures 0..14 upright, 15..29 inverted: the selector adds 15 while "Inverse" is on.
  std::array<std::vector<ISVG>, kNumOperators> waveforms;
  for (int k = 0; k < kNumOperators; ++k)
  {
    for (const char* shape : kShapes)
      waveforms[k].push_back(g.LoadSVG(Name(std::string("wave_") + shape, k, "80x30").c_str()));
    for (const char* shape : kShapes)
      waveforms[k].push_back(g.LoadSVG(Name(std::string("wave_") + shape, k, "inv_80x30").c_str()));
  }
  std::array<std::vector<ISVG>, kNumOperators> inverse;
  for (int k = 0; k < kNumOperators; ++k)
    inverse[k] = {g.LoadSVG(Name("button_inv_off", k, "20x14").c_str()),
                  g.LoadSVG(Name("button_inv_on", k, "20x14").c_str())};

  std::array<IVMultistageEnvelopeControl*, kNumOperators> envelopes{};
  for (int k = 0; k < kNumOperators; ++k)
    envelopes[k] = MakeEnvelopeEditor(g, host, k, kOperatorEnvelopeRect);

  for (int k = 0; k < kNumOperators; ++k)
    BuildOperatorPanel(g, *pages[k], k * kParamsPerOperator, kCtrlTagOpBase[k], *STYLE_OP_KNOBS[k],
                       *STYLE_OP_VALUE_FIELDS[k], selectors[k], envelopes[k], waveforms[k], inverse[k], hover);

  // Has to follow BuildOperatorPanel: the "ENVELOPE" caption covers the cog's rectangle and would
  // be drawn over a cog attached earlier. The anchor (20, 190) is the button's lower left corner.
  // Being on page k, each cog opens the root menu of its own envelope.
  for (int k = 0; k < kNumOperators; ++k)
  {
    auto* button = new ITextActionControl(kEnvelopePresetsButtonRect, kCogGlyph,
                                          OpenEnvelopeMenuAction(host.EnvelopeRootMenu(k), 20, 190),
                                          TEXT_ICON_SMALL, COLOR_TRANSPARENT);
    pages[k]->Add(button);
    g.AttachControl(button);
  }

  // Tabs are added in operator order, so tab k shows operator k. The selection comes once all four
  // pages are filled and added.
  auto* tabs = new ITabStripControl2(kTabStripRect);
  for (int k = 0; k < kNumOperators; ++k)
    tabs->AddTab(pages[k], tabOn[k], tabOff[k], TabRect(k));
  tabs->SelectTab(0);
  g.AttachControl(tabs, kCtrlTagOperatorTabs);

  // The link is no parameter: its state lives in the host, and both hovering and clicking are
  // passed on there. It is attached after the tab strip, whose rectangle it overlaps, so that it
  // lies on top.
  auto* link = new ITWSVGSwitchControl(
      kLinkSwitchRect, {g.LoadSVG("button_link_off_26x14.svg"), g.LoadSVG("button_link_on_26x14.svg")},
      kNoParameter, [&host](int) { host.ShowOperatorLink(); }, [&host](IControl*) { host.ToggleOperatorLink(); });
  g.AttachControl(link, kCtrlTagOperatorLink);
  // With no parameter behind the switch, its opening state has to be copied from the host;
  // otherwise it could disagree with a link that is already on.
  link->SetValue(host.IsOperatorLinkOn() ? 1.0 : 0.0);
}
