/*
 * Creates the controls of three editor frames at fixed coordinates and attaches them, under tags
 * except for the filter type caption and the two cogs. Hovering reports to the host through one
 * shared function. The two envelope editors lie on the same rectangle and depend on their tab
 * pages to show one at a time, so the order of filling the pages, selecting a tab and adding the
 * cogs matters.
 */
#include "editor/AlgorithmFilterModEnvSections.h"

#include <cstdio>
#include <vector>

#include "controls/ICyclePanelControl.h"
#include "controls/ITWCaptionControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "controls/TabPage.h"
#include "editor/EditorTags.h"
#include "editor/IconGlyphs.h"
#include "editor/SectionEnvelopeEditor.h"
#include "editor/SectionKnob.h"
#include "editor/TextStyles.h"
#include "engine/patch/FmAlgorithm.h"
#include "engine/patch/KorvaParameters.h"

using namespace iplug::igraphics;

namespace
{
// Shared by both envelope editors; moving one means moving the other.
const IRECT kModEnvelopeRect(511, 200, 991, 317);
// Shared by both cogs. Its left and bottom edges, 503 and 192, are repeated as the menu position
// where the cogs are made, so change them together.
const IRECT kModEnvelopeButtonRect(503, 171, 524, 192);
} // namespace

void LayoutAlgorithmFilterModEnvSections(IGraphics& g, EditorLayoutHost& host)
{
  // Holds the host by reference, so the host has to outlive the controls that are given this
  // function.
  const IParamHoverFunction hover = [&host](int param) { host.ShowHoveredParam(param); };

  std::vector<ISVG> algorithms;
  // File names count from 1 while the vector counts from 0: fm_alg_01.svg lands at index 0. The
  // order of loading is therefore the order of the algorithms.
  for (int i = 1; i <= kNumAlgorithms; ++i)
  {
    char name[32];
    std::snprintf(name, sizeof name, "fm_alg_%02d.svg", i);
    algorithms.push_back(g.LoadSVG(name));
  }
  const IText glyphs(15, COLOR_TEXT, FONT_ICONS, EAlign::Center, EVAlign::Middle);
  g.AttachControl(new ICyclePanelControl(IRECT(511, 71, 611, 151), kParamAlgorithm, algorithms, hover, glyphs, 18.f,
                                         COLOR_CONTROL_BG, kPrevGlyph, kNextGlyph),
                  kCtrlTagAlgorithm);
  g.AttachControl(MakeSectionKnob({{619, 71, 683, 151}, kParamFeedback, "FEEDBACK", 27, 3, 0, false, kNumModSlots}, hover),
                  kCtrlTagFeedback);
  g.AttachControl(MakeSectionKnob({{691, 71, 755, 151}, kParamFmAmount, "FM AMT", 27, 3, 0, false, kNumModSlots}, hover),
                  kCtrlTagFMAmount);

  g.AttachControl(new ITWCaptionControl(IRECT(933, 43, 997, 62), kParamFilterType, hover, TEXT_VALUE,
                                        COLOR_CAPTION_BG, false,
                                        {"LP 6", "LP 12", "LP 18", "LP 24", "HP 12", "BP 12", "Fmt A", "Fmt E",
                                         "Fmt I", "Fmt O", "Fmt U"},
                                        COLOR_TEXT, COLOR_WHITE));
  g.AttachControl(
      MakeSectionKnob({{783, 71, 847, 151}, kParamFilterCutoff, "CUTOFF", 27, 3, 0, false, kNumModSlots}, hover),
      kCtrlTagCutoff);
  g.AttachControl(
      MakeSectionKnob({{855, 71, 919, 151}, kParamFilterResonance, "RESO", 27, 3, 0, false, kNumModSlots}, hover),
      kCtrlTagResonance);
  g.AttachControl(MakeSectionKnob({{927, 71, 991, 151}, kParamFilterVelocitySense, "VEL. SENS."}, hover),
                  kCtrlTagFilterVelSens);

  const ISVG tab1On = g.LoadSVG("button_1_on_26x18.svg");
  const ISVG tab1Off = g.LoadSVG("button_1_off_26x18.svg");
  const ISVG tab2On = g.LoadSVG("button_2_on_26x18.svg");
  const ISVG tab2Off = g.LoadSVG("button_2_off_26x18.svg");
  auto* page1 = new TabPage();
  auto* page2 = new TabPage();
  // 4 and 5 are the host's numbers for the modulation envelopes, after operators 0 to 3. The cogs
  // below must pair the same numbers with the same pages, or a menu would act on the envelope that
  // is not shown.
  IVMultistageEnvelopeControl* env1 = MakeEnvelopeEditor(g, host, 4, kModEnvelopeRect);
  IVMultistageEnvelopeControl* env2 = MakeEnvelopeEditor(g, host, 5, kModEnvelopeRect);
  // Each editor goes both to its page, through which the tab strip switches it, and to the
  // graphics context, which draws it.
  page1->Add(env1);
  g.AttachControl(env1, kCtrlTagEnvMod1);
  page2->Add(env2);
  g.AttachControl(env2, kCtrlTagEnvMod2);

  auto* tabs = new ITabStripControl2(IRECT(503, 171, 999, 192));
  tabs->AddTab(page1, tab1On, tab1Off, IRECT(944, 172, 970, 199));
  tabs->AddTab(page2, tab2On, tab2Off, IRECT(971, 172, 997, 199));
  g.AttachControl(tabs, kCtrlTagModEnvTabs);
  // Comes after both editors are on their pages, so that the selection reaches them. Index 0 is
  // the first tab added, envelope 1.
  tabs->SelectTab(0);

  // Added after the tab selection, so both show until the first change of tab; the envelope 1 cog,
  // attached last, lies on top: the menu of the shown envelope.
  auto cog = [&](TabPage* page, int k)
  {
    // The menu is fetched from the host here, while the layout is built, and not at the click.
    auto* button = new ITextActionControl(kModEnvelopeButtonRect, kCogGlyph,
                                          OpenEnvelopeMenuAction(host.EnvelopeRootMenu(k), 503, 192),
                                          TEXT_ICON_SMALL, COLOR_TRANSPARENT);
    page->Add(button);
    g.AttachControl(button);
  };
  // Swapping these two calls would put envelope 2's menu on top while envelope 1 is on show.
  cog(page2, 5);
  cog(page1, 4);
}
