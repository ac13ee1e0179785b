/*
 * Fills a window with the fixed parts of the editor in two passes, so that a benchmark can attach
 * its own controls between them: frames first, underneath, and the section controls last, on top.
 * Controls that belong to a tab are attached to the window and also added to a page, and the pages
 * are then handed to a strip that selects its first tab. Both passes return how many controls they
 * attached, which the caller adds to its own count.
 */
#pragma once
// The editor's section frames, tab strips with their pages, caption menus, dropdowns, cycle panel
// and text buttons at their places in the layout, for the redraw benchmarks. As in the editor, only
// the first tab's page of each strip is shown.
#include <cstdio>
#include <string>

#include "controls/ICyclePanelControl.h"
#include "controls/IDropdownPanelControl.h"
#include "controls/IFrameLabelControl.h"
#include "controls/ITWCaptionControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IGraphics.h"

namespace bench_layout
{

using namespace iplug::igraphics;

// Below every other control. Returns the number attached.
inline int AttachSectionFrames(IGraphics& g)
{
  // The rectangle holds left, top, right and bottom, not a width and height: {12, 42, 491, 325} is
  // 479 wide and 283 high.
  struct Frame
  {
    const char* title;
    IRECT r;
  };
  const Frame frames[] = {{"OPERATOR", {12, 42, 491, 325}},
                          {"ALGORITHM", {503, 42, 763, 159}},
                          {"FILTER", {775, 42, 999, 159}},
                          {"MOD ENV", {503, 171, 999, 325}},
                          {"LFO", {12, 337, 190, 490}},
                          {"MOD MATRIX", {202, 337, 563, 490}},
                          {"WAVEFORM", {575, 337, 999, 490}},
                          {"CHORUS", {12, 502, 174, 619}},
                          {"DISTORTION", {186, 502, 442, 619}},
                          {"DELAY & REVERB        ", {454, 502, 710, 619}},
                          {"", {669, 631, 999, 706}}};
  // The last argument is false for an empty title, which is the case of the bottom frame alone.
  for (const Frame& f : frames)
    g.AttachControl(new IFrameLabelControl(f.r, f.title, TEXT_FRAME_LABEL, 21, COLOR_FRAME_TITLE,
                                           COLOR_FRAME_BODY, *f.title != '\0'));
  return static_cast<int>(std::size(frames));
}

// Over the other controls. Returns the number attached (shown or not).
inline int AttachSectionControls(IGraphics& g)
{
  // The result is the growth of the window's control count, so controls attached through the
  // helper below and those on unselected pages are included without a counter of their own.
  const int before = g.NControls();
  const char* const glyphLeft = "\xEF\x83\x99";
  const char* const glyphRight = "\xEF\x83\x9A";
  const IColor white(255, 255, 255, 255);
  // Builds a strip whose pictures follow one naming pattern: "button_1" loads
  // button_1_on_26x18.svg and button_1_off_26x18.svg. Tab i takes pages[i], so there must be at
  // least as many pages as tabs. Pages that hold controls are filled before the call.
  auto strip = [&](const IRECT& band, const std::vector<std::pair<std::string, IRECT>>& tabs,
                   const std::vector<TabPage*>& pages)
  {
    auto* s = new ITabStripControl2(band);
    for (size_t i = 0; i < tabs.size(); ++i)
      s->AddTab(pages[i], g.LoadSVG((tabs[i].first + "_on_26x18.svg").c_str()),
                g.LoadSVG((tabs[i].first + "_off_26x18.svg").c_str()), tabs[i].second);
    s->SelectTab(0);
    g.AttachControl(s);
  };

  // Operators: a dropdown and an envelope-presets button per page.
  std::vector<TabPage*> opPages;
  for (int op = 0; op < 4; ++op)
  {
    auto* page = new TabPage();
    // The parameter index relies on the operators' parameters lying 8 apart: operator 2 uses
    // kParamOpAWaveform + 16.
    auto* d = new IDropdownPanelControl(IRECT(20, 71, 120, 151), kParamOpAWaveform + 8 * op, nullptr,
                                        TEXT_LABEL, "WAVEFORM      ", 20, COLOR_FIELD_BG, TEXT_DROPDOWN,
                                        COLOR_CONTROL_BG, 80, 30, 8);
    const std::string word = OPERATOR_COLOR_WORDS[static_cast<size_t>(op)];
    // The upright shapes are added first, then the inverted ones, 15 of each. A picture's place in
    // the list follows from this nesting: inverted saw is number 16, counting from 0, so swapping
    // the loops would reorder the dropdown.
    for (const char* inv : {"", "_inv"})
      for (const char* shape : {"sine", "saw", "square", "tri", "tx2", "tx3", "tx4", "tx5", "tx6", "tx7",
                                "tx8", "tx9", "tx10", "tx11", "tx12"})
        d->AddPicture(g.LoadSVG((std::string("wave_") + shape + "_" + word + inv + "_80x30.svg").c_str()));
    page->Add(g.AttachControl(d));
    page->Add(g.AttachControl(new ITextActionControl(IRECT(20, 169, 41, 190), "\xEF\x80\x93", nullptr,
                                                     TEXT_ICON_SMALL, COLOR_TRANSPARENT)));
    opPages.push_back(page);
  }
  // Built without the helper, since these picture names also carry the operator's colour word.
  auto* opStrip = new ITabStripControl2(IRECT(12, 42, 491, 63));
  for (int op = 0; op < 4; ++op)
  {
    // Adding an int to a char gives an int; the cast makes it a letter again, so operator 2 yields
    // "button_C".
    const std::string stem = std::string("button_") + static_cast<char>('A' + op);
    const std::string word = OPERATOR_COLOR_WORDS[static_cast<size_t>(op)];
    // Tabs are 26 wide at a step of 27, which leaves a gap of one. The fourth spans 463 to 489 and
    // so ends inside the strip's right edge at 491.
    opStrip->AddTab(opPages[static_cast<size_t>(op)],
                    g.LoadSVG((stem + "_on_" + word + "_26x18.svg").c_str()),
                    g.LoadSVG((stem + "_off_" + word + "_26x18.svg").c_str()),
                    IRECT(382.f + 27.f * op, 43, 408.f + 27.f * op, 70));
  }
  opStrip->SelectTab(0);
  g.AttachControl(opStrip);

  // Algorithm and filter.
  std::vector<ISVG> algorithms;
  // File numbers start at 1 and are padded to two digits, while list positions start at 0:
  // fm_alg_01.svg is entry 0 and fm_alg_16.svg is entry 15.
  for (int i = 1; i <= 16; ++i)
  {
    char name[32];
    std::snprintf(name, sizeof name, "fm_alg_%02d.svg", i);
    algorithms.push_back(g.LoadSVG(name));
  }
  g.AttachControl(new ICyclePanelControl(IRECT(511, 71, 611, 151), kParamAlgorithm, algorithms, nullptr,
                                         IText(15, COLOR_TEXT, FONT_ICONS), 18, COLOR_CONTROL_BG, glyphLeft,
                                         glyphRight));
  g.AttachControl(new ITWCaptionControl(
      IRECT(933, 43, 997, 62), kParamFilterType, nullptr, TEXT_VALUE, COLOR_CAPTION_BG, false,
      {"LP 6", "LP 12", "LP 18", "LP 24", "HP 12", "BP 12", "Fmt A", "Fmt E", "Fmt I", "Fmt O", "Fmt U"},
      COLOR_TEXT, white));

  // Modulation envelopes, LFOs: two pages each.
  const std::vector<TabPage*> envPages = {new TabPage(), new TabPage()};
  // Both envelope pages stay empty, so this section adds just the strip itself to the count.
  strip(IRECT(503, 171, 999, 192), {{"button_1", {944, 172, 970, 199}}, {"button_2", {971, 172, 997, 199}}},
        envPages);
  std::vector<TabPage*> lfoPages;
  for (int lfo = 0; lfo < 2; ++lfo)
  {
    auto* page = new TabPage();
    // The two LFO waveform parameters are chosen by name here, so nothing depends on their
    // distance from each other. Both dropdowns use the same six pictures, which have no colour
    // word.
    auto* d = new IDropdownPanelControl(
        IRECT(20, 366, 120, 446), lfo ? kParamLfo2Waveform : kParamLfo1Waveform, nullptr, TEXT_LABEL,
        "WAVEFORM", 20, COLOR_FIELD_BG, TEXT_DROPDOWN, COLOR_CONTROL_BG, 80, 30, 8);
    for (const char* shape : {"sine", "saw", "square", "tri", "sh", "perlin"})
      d->AddPicture(g.LoadSVG((std::string("wave_") + shape + "_80x30.svg").c_str()));
    page->Add(g.AttachControl(d));
    lfoPages.push_back(page);
  }
  strip(IRECT(12, 337, 190, 358), {{"button_1", {135, 338, 161, 365}}, {"button_2", {162, 338, 188, 365}}},
        lfoPages);

  // Modulation matrix: eight slots of source and destination captions on two pages.
  std::vector<TabPage*> matrixPages = {new TabPage(), new TabPage()};
  for (int slot = 0; slot < 8; ++slot)
  {
    // The remainder picks the row and the quotient below picks the page: slot 6 lands on the
    // second page in row 2, at y = 371 + 56 = 427.
    const float y = 371.f + 28.f * static_cast<float>(slot % 4);
    for (int k = 0; k < 2; ++k)
    {
      const IRECT r = k ? IRECT(451, y, 555, y + 20) : IRECT(260, y, 364, y + 20);
      // Relies on three parameters per slot with the destination right after the source: the
      // destination of slot 6 is kParamMod1Source + 19. A change in that layout would bind these
      // captions to other parameters.
      matrixPages[static_cast<size_t>(slot / 4)]->Add(
          g.AttachControl(new ITWCaptionControl(r, kParamMod1Source + 3 * slot + k, nullptr, TEXT_LABEL,
                                                COLOR_CAPTION_BG, true, {}, COLOR_TEXT, white)));
    }
  }
  strip(IRECT(202, 337, 563, 358),
        {{"button_1-4", {508, 338, 534, 365}}, {"button_5-8", {535, 338, 561, 365}}}, matrixPages);

  // Delay and reverb.
  auto* dr = new ITabStripControl2(IRECT(484, 502, 710, 523));
  dr->AddTab(new TabPage(), g.LoadSVG("button_delay_on_36x14.svg"), g.LoadSVG("button_delay_off_36x14.svg"),
             IRECT(635, 505, 671, 520));
  dr->AddTab(new TabPage(), g.LoadSVG("button_reverb_on_36x14.svg"), g.LoadSVG("button_reverb_off_36x14.svg"),
             IRECT(672, 505, 708, 520));
  dr->SelectTab(0);
  g.AttachControl(dr);

  // Header and keyboard-strip buttons.
  g.AttachControl(
      new ITextActionControl(IRECT(663, 3, 679, 27), "\xEF\x83\x87", nullptr, TEXT_ICON, COLOR_TRANSPARENT));
  g.AttachControl(
      new ITextActionControl(IRECT(978, 0, 999, 30), "\xEF\x80\x93", nullptr, TEXT_ICON, COLOR_TRANSPARENT));
  g.AttachControl(
      new ITextActionControl(IRECT(72, 631, 88, 706), glyphLeft, nullptr, TEXT_ICON, COLOR_FRAME_TITLE));
  g.AttachControl(
      new ITextActionControl(IRECT(641, 631, 657, 706), glyphRight, nullptr, TEXT_ICON, COLOR_FRAME_TITLE));
  return g.NControls() - before;
}

} // namespace bench_layout
