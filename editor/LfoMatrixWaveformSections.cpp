/*
 * Fills the LFO, modulation matrix and waveform preview frames. Controls of the tabbed sections
 * are attached to the context and also listed in a TabPage, through which the tab strip shows or
 * hides them. The LFO pages carry a second visibility rule, because two RATE knobs share one place
 * and the sync parameter decides which is seen. That rule runs again when SYNC is operated or the
 * tab changes, and the opening state depends on the order of the final calls: select the tab,
 * apply the rule to LFO 1, then hide LFO 2's knobs.
 */
#include "editor/LfoMatrixWaveformSections.h"

#include <vector>

#include "controls/IDropdownPanelControl.h"
#include "controls/ITWCaptionControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/IWaveformPanelControl.h"
#include "controls/TabPage.h"
#include "controls/Waveform.h"
#include "editor/EditorLayoutHost.h"
#include "editor/EditorTags.h"
#include "editor/SectionKnob.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IGraphicsDelegate.h"
#include "toolkit/IParamInfo.h"
#include "toolkit/ITextControl.h"

using namespace iplug::igraphics;

namespace
{
// Pictures are added to the dropdown in this order, so reordering the list changes which picture
// each position gets.
constexpr const char* kLfoWaveforms[] = {"wave_sine_80x30.svg",   "wave_saw_80x30.svg", "wave_square_80x30.svg",
                                         "wave_tri_80x30.svg",    "wave_sh_80x30.svg",  "wave_perlin_80x30.svg"};
constexpr int kNumMatrixRows = 4;

// The parameter indices of one LFO, so that the same page code and sync rule serve both. The
// constants below fill it by position.
struct LfoParams
{
  int waveform, rate, rateSynced, sync, free, delay;
};
constexpr LfoParams kLfo1{kParamLfo1Waveform, kParamLfo1Rate, kParamLfo1RateSynced,
                          kParamLfo1Sync,     kParamLfo1Free, kParamLfo1Delay};
constexpr LfoParams kLfo2{kParamLfo2Waveform, kParamLfo2Rate, kParamLfo2RateSynced,
                          kParamLfo2Sync,     kParamLfo2Free, kParamLfo2Delay};

void ApplyLfoRule(IGraphics& g, const LfoParams& lfo)
{
  ApplySyncKnobRule(g, lfo.sync, lfo.rate, lfo.rateSynced);
}

// One LFO's page: every control appended to it before it is attached. Tags only for LFO 1's, but
// the rate knobs of both.
struct LfoTags
{
  // The order differs from LfoParams: rateSynced comes before rate here. The braced lists at the
  // calls fill this by position, and since all members are ints, a swap compiles without
  // complaint.
  int sync, free, rateSynced, rate, delay;
};

void LayoutLfoPage(IGraphics& g, TabPage& page, const LfoParams& lfo, const LfoTags& tags,
                   const IParamHoverFunction& hover, const std::vector<ISVG>& syncImages,
                   const std::vector<ISVG>& freeImages)
{
  // Lists the control on the page and hands it to the context, then returns it so that the caller
  // can go on setting it up, as is done for SYNC and the free RATE knob.
  auto onPage = [&](IControl* c, int tag)
  {
    page.Add(c);
    g.AttachControl(c, tag);
    return c;
  };
  auto* waveform = new IDropdownPanelControl(IRECT(20, 366, 120, 446), lfo.waveform, hover, TEXT_LABEL, "WAVEFORM",
                                             20.f, COLOR_FIELD_BG, TEXT_DROPDOWN, COLOR_CONTROL_BG, 80.f, 30.f, 8.f);
  for (const char* name : kLfoWaveforms)
    waveform->AddPicture(g.LoadSVG(name));
  onPage(waveform, kNoTag);
  IControl* sync = onPage(new ITWSVGSwitchControl(IRECT(36, 464, 62, 478), syncImages, lfo.sync, hover), tags.sync);
  // The callback outlives this call, so it takes its own copy of the indices instead of a
  // reference to the parameter.
  const LfoParams rule = lfo;
  sync->SetActionFunction(
      [rule](IControl* c)
      {
        if (IGraphics* ui = c->GetUI()) ApplyLfoRule(*ui, rule);
      });
  onPage(new ITWSVGSwitchControl(IRECT(78, 464, 104, 478), freeImages, lfo.free, hover), tags.free);
  // Both RATE knobs use this rectangle. The free one starts hidden, and ApplySyncKnobRule later
  // picks the right one from the parameter's value.
  const IRECT rateRect(128, 366, 182, 420);
  onPage(MakeSectionKnob({rateRect, lfo.rateSynced, "RATE", 18, 2, IVTWKnobControl::kDisplayStepped}, hover),
         tags.rateSynced);
  onPage(MakeSectionKnob({rateRect, lfo.rate, "RATE", 18, 2}, hover), tags.rate)->Hide(true);
  onPage(MakeSectionKnob({IRECT(128, 428, 182, 482), lfo.delay, "DELAY", 18, 2}, hover), tags.delay);
}
} // namespace

// Works by parameter index, not by control tag, and shows one knob as well as hiding the other. It
// knows nothing of tab pages, so calling it for a page that is not in view would bring up a knob
// there.
void ApplySyncKnobRule(IGraphics& g, int syncParam, int freeParam, int syncedParam)
{
  const IParamInfo* sync = g.GetDelegate().GetParamInfo(syncParam);
  // Without parameter information both knobs stay as they are.
  if (!sync) return;
  const double v = sync->Value();
  // The two conditions are opposites, so one knob goes as the other comes: 1.0 hides the free knob
  // and shows the synchronised one, 0.0 does the reverse, and exactly 0.5 counts as on.
  g.HideControl(freeParam, v >= 0.5);
  g.HideControl(syncedParam, v < 0.5);
}

void LayoutLfoMatrixWaveformSections(IGraphics& g, EditorLayoutHost& host)
{
  const IParamHoverFunction hover = [&host](int param) { host.ShowHoveredParam(param); };

  // LFO section.
  const std::vector<ISVG> syncImages{g.LoadSVG("button_sync_off_26x14.svg"), g.LoadSVG("button_sync_on_26x14.svg")};
  const std::vector<ISVG> freeImages{g.LoadSVG("button_free_off_26x14.svg"), g.LoadSVG("button_free_on_26x14.svg")};
  auto* lfoPage1 = new TabPage();
  auto* lfoPage2 = new TabPage();
  LayoutLfoPage(g, *lfoPage1, kLfo1,
                {kCtrlTagLfo1Sync, kCtrlTagLfo1Free, kCtrlTagLfo1RateSync, kCtrlTagLfo1Rate, kCtrlTagLfo1Delay}, hover,
                syncImages, freeImages);
  LayoutLfoPage(g, *lfoPage2, kLfo2, {kNoTag, kNoTag, kCtrlTagLfo2RateSync, kCtrlTagLfo2Rate, kNoTag}, hover,
                syncImages, freeImages);
  // LFO 2's synchronised knob starts hidden as well: its whole page does.
  if (IControl* rateSynced = g.GetControlWithTag(kCtrlTagLfo2RateSync)) rateSynced->Hide(true);

  auto* lfoTabs = new ITabStripControl2(IRECT(12, 337, 190, 358));
  IGraphics* editor = &g;
  // Tab numbers follow the AddTab calls below: 0 is LFO 1 and 1 is LFO 2. The rule runs for the
  // LFO being opened, so its RATE knobs follow its own sync parameter and not that of the page
  // just left.
  lfoTabs->SetTabChangeFunction(
      [editor](int tab)
      {
        if (tab == 0) ApplyLfoRule(*editor, kLfo1);
        if (tab == 1) ApplyLfoRule(*editor, kLfo2);
      });
  lfoTabs->AddTab(lfoPage1, g.LoadSVG("button_1_on_26x18.svg"), g.LoadSVG("button_1_off_26x18.svg"),
                  IRECT(135, 338, 161, 365));
  lfoTabs->AddTab(lfoPage2, g.LoadSVG("button_2_on_26x18.svg"), g.LoadSVG("button_2_off_26x18.svg"),
                  IRECT(162, 338, 188, 365));
  g.AttachControl(lfoTabs, kCtrlTagLfoTabs);
  lfoTabs->SelectTab(0);
  // The page was built with the synchronised knob showing; this corrects it to the current value
  // of LFO 1's sync parameter.
  ApplyLfoRule(g, kLfo1);
  // Page 2 is out of view at opening, so both of its RATE knobs are hidden, whatever its sync
  // parameter says. Applying the rule to LFO 2 here would show one of them over LFO 1's knob,
  // since both pages use the same rectangle. Its tab callback applies the rule once the page is
  // opened.
  g.HideControl(kParamLfo2Rate, true);
  g.HideControl(kParamLfo2RateSynced, true);

  // Modulation matrix.
  auto* matrixPage1 = new TabPage();
  auto* matrixPage2 = new TabPage();
  auto* matrixTabs = new ITabStripControl2(IRECT(202, 337, 563, 358));
  matrixTabs->AddTab(matrixPage1, g.LoadSVG("button_1-4_on_26x18.svg"), g.LoadSVG("button_1-4_off_26x18.svg"),
                     IRECT(508, 338, 534, 365));
  matrixTabs->AddTab(matrixPage2, g.LoadSVG("button_5-8_on_26x18.svg"), g.LoadSVG("button_5-8_off_26x18.svg"),
                     IRECT(535, 338, 561, 365));
  // Rows start at y 366, 398, 430 and 462. The labels join no page, so switching tabs leaves them
  // in place.
  for (int r = 0; r < kNumMatrixRows; ++r)
  {
    const float y = 366.f + 32.f * static_cast<float>(r);
    g.AttachControl(new ITextControl(IRECT(210, y, 252, y + 20), "SOURCE", TEXT_LABEL_LEFT, COLOR_TRANSPARENT));
    g.AttachControl(new ITextControl(IRECT(418, y, 443, y + 20), "DEST", TEXT_LABEL_LEFT, COLOR_TRANSPARENT));
  }
  for (int s = 0; s < kNumModSlots; ++s)
  {
    // Slots 4 to 7 reuse the rows of slots 0 to 3 on the second page: slot 5 gives 5 % 4 = 1, so y
    // = 398, the row of slot 1.
    const float y = 366.f + 32.f * static_cast<float>(s % kNumMatrixRows);
    TabPage& page = s < kNumMatrixRows ? *matrixPage1 : *matrixPage2;
    // A slot's parameters are consecutive: source at base, destination at base + 1, amount at base
    // + 2. On screen the amount stands between the other two, which is why the offsets below run
    // 0, 2, 1.
    const int base = kParamMod1Source + kParamsPerModSlot * s;
    auto caption = [&](float left, int param)
    {
      auto* c = new ITWCaptionControl(IRECT(left, y, left + 104, y + 20), param, hover, TEXT_LABEL, COLOR_CAPTION_BG,
                                      true, {}, COLOR_TEXT, COLOR_WHITE);
      page.Add(c);
      g.AttachControl(c);
    };
    caption(260, base);
    // The knob is 22 pixels high against the captions' 20, so it starts one pixel higher to stay
    // centred on the row.
    SectionKnob amount{IRECT(380, y - 1, 402, y + 21), base + 2, "", 13, 1.5f};
    amount.bipolar = true;
    amount.style = &STYLE_MOD_AMOUNT;
    IControl* knob = MakeSectionKnob(amount, hover);
    page.Add(knob);
    g.AttachControl(knob);
    caption(451, base + 1);
  }
  // Comes after the loop, so the selection acts on pages that already hold their slots' controls.
  matrixTabs->SelectTab(0);
  g.AttachControl(matrixTabs, kCtrlTagModMatrixTabs);

  // Waveform preview: one sample per pixel of the 408-pixel panel.
  const Waveform& preview = host.Preview();
  // The width is 991 - 583 = 408; changing it means changing the length of the host's preview
  // buffer as well, or samples and pixels no longer match.
  g.AttachControl(new IWaveformPanelControl(IRECT(583, 366, 991, 482), COLOR_CONTROL_BG, COLOR_FRAME_TITLE,
                                            COLOR_WAVEFORM_FILL, COLOR_ACCENT, preview.Buffer(), preview.Count(), 0.2f),
                  kCtrlTagWaveformPanel);
}
