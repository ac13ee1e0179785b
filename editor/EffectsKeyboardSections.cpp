/*
 * Creates the controls of the effects frames and the keyboard strip, and separately the message
 * box, all at fixed coordinates. The delay has two time knobs on one rectangle, and ApplyDelayRule
 * chooses between them from the sync parameter. That choice has to be made again whenever
 * something else may have changed their visibility: at the end of the page setup, when the sync
 * switch is used and when the delay tab comes back. Later controls lie over earlier ones, so the
 * order of attaching counts.
 */
#include "editor/EffectsKeyboardSections.h"

#include <vector>

#include "controls/IMessageboxControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "controls/IVTWKeyboardControl.h"
#include "controls/IVTWWheelControl.h"
#include "controls/IValueMouseDragControl.h"
#include "controls/TabPage.h"
#include "editor/EditorLayoutHost.h"
#include "editor/EditorSizes.h"
#include "editor/EditorTags.h"
#include "editor/LfoMatrixWaveformSections.h"
#include "editor/SectionKnob.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "framework/IMidiMsg.h"
#include "toolkit/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
const char* const kLeftCaret = "\xEF\x83\x99";  // U+F0D9
const char* const kRightCaret = "\xEF\x83\x9A"; // U+F0DA

void ApplyDelayRule(IGraphics& g)
{
  // The order of the arguments matters: the switch's parameter, then the free time, then the
  // synced time.
  ApplySyncKnobRule(g, kParamDelaySync, kParamDelayTime, kParamDelayTimeSynced);
}

std::vector<ISVG> Pictures(IGraphics& g, const char* off, const char* on)
{
  // The order ties the pictures to the switch's value: index 0 is off, index 1 is on.
  return {g.LoadSVG(off), g.LoadSVG(on)};
}
} // namespace

void LayoutEffectsAndKeyboardSections(IGraphics& g, EditorLayoutHost& host)
{
  // Holds the host by reference, so the host has to outlive the controls built here.
  const IParamHoverFunction hover = [&host](int param) { host.ShowHoveredParam(param); };
  // Fills only the first four fields of the knob description and leaves the others at their
  // defaults. The synced time knob needs a later field and so calls MakeSectionKnob itself.
  auto knob = [&](const IRECT& r, int param, const char* label, float radius = 27.f)
  { return MakeSectionKnob({r, param, label, radius}, hover); };

  // Chorus and distortion.
  const std::vector<ISVG> stage1 = Pictures(g, "button_I_off_26x26.svg", "button_I_on_26x26.svg");
  const std::vector<ISVG> stage2 = Pictures(g, "button_II_off_26x26.svg", "button_II_on_26x26.svg");
  g.AttachControl(new ITWSVGSwitchControl(IRECT(20, 531, 42, 553), stage1, kParamChorusStage1, hover));
  g.AttachControl(new ITWSVGSwitchControl(IRECT(20, 557, 42, 579), stage2, kParamChorusStage2, hover));
  g.AttachControl(knob(IRECT(50, 531, 104, 611), kParamChorusDepth, "DEPTH"));
  g.AttachControl(knob(IRECT(112, 531, 166, 611), kParamChorusMix, "MIX"));
  g.AttachControl(knob(IRECT(194, 531, 248, 611), kParamDistortionGain, "GAIN"));
  g.AttachControl(knob(IRECT(256, 531, 310, 611), kParamDistortionShape, "SHAPE"));
  g.AttachControl(knob(IRECT(318, 531, 372, 611), kParamDistortionMaxVolume, "MAX VOL"));
  g.AttachControl(knob(IRECT(380, 531, 434, 611), kParamDistortionMix, "MIX"));

  // Delay and reverb.
  auto* delayPage = new TabPage();
  auto* reverbPage = new TabPage();
  auto* tabs = new ITabStripControl2(IRECT(484, 502, 710, 523));
  // Copied into the tab callback, which runs long after this function's locals are gone.
  IGraphics* editor = &g;
  tabs->SetTabChangeFunction(
      [editor](int tab)
      {
        // Showing the delay page brings its controls back as a group, both time knobs included, so
        // one has to be hidden again. On the reverb tab the rule must not run: it would bring a
        // time knob back over REFLECT, which has the same rectangle.
        if (tab == 0) ApplyDelayRule(*editor);
      });
  tabs->AddTab(delayPage, g.LoadSVG("button_delay_on_36x14.svg"), g.LoadSVG("button_delay_off_36x14.svg"),
               IRECT(635, 505, 671, 520));
  tabs->AddTab(reverbPage, g.LoadSVG("button_reverb_on_36x14.svg"), g.LoadSVG("button_reverb_off_36x14.svg"),
               IRECT(672, 505, 708, 520));
  // Adds a control to its page and attaches it, then returns it so that the caller can chain a
  // call such as Hide. Without a tag the control cannot be looked up later.
  auto onPage = [&](TabPage& page, IControl* c, int tag = kNoTag)
  {
    page.Add(c);
    g.AttachControl(c, tag);
    return c;
  };
  onPage(*delayPage,
         new ITWSVGSwitchControl(IRECT(457, 505, 483, 519),
                                 Pictures(g, "button_sync_off_26x14.svg", "button_sync_on_26x14.svg"), kParamDelaySync,
                                 hover))
      ->SetActionFunction(
          [](IControl* c)
          {
            // Makes the visible time knob follow the switch as soon as it is used. The check
            // covers a control that has no graphics context.
            if (IGraphics* ui = c->GetUI()) ApplyDelayRule(*ui);
          });
  // Three knobs share this rectangle: free time, synced time and the reverb's REFLECT. Only their
  // visibility keeps them apart.
  const IRECT timeRect(462, 531, 516, 611);
  // Hidden only for the moment; the rule applied after the tab selection sets the real state from
  // the parameter.
  onPage(*delayPage, knob(timeRect, kParamDelayTime, "TIME"), kCtrlTagDelayTime)->Hide(true);
  // 27 and 3 are written out because the display mode comes after them in the list; 27 is the same
  // radius the other knobs on this page get.
  onPage(*delayPage,
         MakeSectionKnob({timeRect, kParamDelayTimeSynced, "TIME", 27, 3, IVTWKnobControl::kDisplayStepped}, hover),
         kCtrlTagDelayTimeSync);
  onPage(*delayPage, knob(IRECT(524, 531, 578, 611), kParamDelayFeedback, "FEEDBACK"));
  onPage(*delayPage, knob(IRECT(586, 531, 640, 611), kParamDelayPingPongWidth, "WIDTH"));
  onPage(*delayPage, knob(IRECT(648, 531, 702, 611), kParamDelayMix, "MIX"));
  onPage(*reverbPage, knob(timeRect, kParamReverbReflection, "REFLECT"), kCtrlTagReflect);
  onPage(*reverbPage, knob(IRECT(524, 531, 578, 611), kParamReverbPredelay, "PREDELAY"));
  onPage(*reverbPage, knob(IRECT(586, 531, 640, 611), kParamReverbDamping, "HF DAMP"));
  onPage(*reverbPage, knob(IRECT(648, 531, 702, 611), kParamReverbMix, "MIX"));
  // Comes after both pages are filled, so that the reverb's controls are hidden along with their
  // page.
  tabs->SelectTab(0);
  // Must follow the selection, which shows the delay page as a whole and would undo the choice of
  // knob.
  ApplyDelayRule(g);
  g.AttachControl(tabs, kCtrlTagDelayReverbTabs);

  // The keyboard strip: cut off while the keyboard is hidden, its controls there all the same.
  g.AttachControl(new IVTWWheelControl(IRECT(12, 631, 32, 706)), kCtrlTagPitchWheel);
  // The extra argument makes this wheel stand for the MIDI modulation controller; the pitch wheel
  // beside it uses the control's default.
  g.AttachControl(new IVTWWheelControl(IRECT(40, 631, 60, 706), iplug::IMidiMsg::kModWheel), kCtrlTagModWheel);
  // Both octave buttons get the keyboard's tag and not a pointer, because the keyboard is attached
  // only after them.
  g.AttachControl(new ITextActionControl(IRECT(72, 631, 88, 706), kLeftCaret, KeyboardOctaveDown(&g, kCtrlTagKeyboard),
                                         TEXT_ICON, COLOR_FRAME_TITLE));
  g.AttachControl(new ITextActionControl(IRECT(641, 631, 657, 706), kRightCaret,
                                         KeyboardOctaveUp(&g, kCtrlTagKeyboard), TEXT_ICON, COLOR_FRAME_TITLE));
  // 24 and 84 are the lowest and highest MIDI notes, 60 semitones or five octaves from C to C. The
  // keyboard fills the gap between the octave buttons exactly, from x = 88 to 641.
  g.AttachControl(new IVTWKeyboardControl(IRECT(88, 631, 641, 706), 24, 84, IColor(255, 223, 223, 223),
                                          IColor(255, 0, 0, 0), COLOR_ACCENT, COLOR_FRAME_TITLE,
                                          IColor(255, 153, 153, 153)),
                  kCtrlTagKeyboard);

  // The two number fields differ only in place, label, parameter and tag; a change to the drag
  // settings here reaches both.
  auto field = [&](const IRECT& r, const char* label, int param, int tag)
  {
    g.AttachControl(new IValueMouseDragControl(r, 20.f, label, param, 2.f, false, true, STYLE_VALUE_FIELD, hover,
                                               EDirection::Vertical, 10.0),
                    tag);
  };
  field(IRECT(677, 660, 741, 698), "TRANSPOSE", kParamTranspose, kCtrlTagTranspose);
  field(IRECT(747, 660, 811, 698), "PB RANGE", kParamPitchBendRange, kCtrlTagPBRange);
  g.AttachControl(new ITWSVGSwitchControl(IRECT(677, 639, 707, 653),
                                          Pictures(g, "button_mono_off_30x14.svg", "button_mono_on_30x14.svg"),
                                          kParamMonophonic, hover));
  g.AttachControl(new ITWSVGSwitchControl(IRECT(711, 639, 741, 653),
                                          Pictures(g, "button_dac_off_30x14.svg", "button_dac_on_30x14.svg"),
                                          kParamVintageDac, hover));
  // The strip leaves these knobs 59 pixels of height (639 to 698) against 80 in the effects frames
  // (531 to 611), hence the radius of 22 in place of 27.
  g.AttachControl(knob(IRECT(817, 639, 871, 698), kParamPitchDrift, "DRIFT", 22.f));
  g.AttachControl(knob(IRECT(877, 639, 931, 698), kParamGlideTime, "GLIDE", 22.f));
  g.AttachControl(knob(IRECT(937, 639, 991, 698), kParamGain, "GAIN", 22.f));
}

IMessageboxControl* LayoutMessageBox(IGraphics& g, float areaHeight)
{
  // The first rectangle is the area covered, the second the box itself. The box is centred across
  // the width: 130 pixels on the left and 1011 - 881 = 130 on the right. Its vertical place is
  // fixed at 120 to 300 and does not follow areaHeight.
  auto* box = new IMessageboxControl(IRECT(0, 0, static_cast<float>(kEditorWidth), areaHeight),
                                     IRECT(130, 120, 881, 300), TEXT_FRAME_LABEL, 29.f, TEXT_MESSAGE, TEXT_ICON_LARGE,
                                     COLOR_FRAME_TITLE, COLOR_FRAME_BODY, COLOR_BG_GRADIENT_BOTTOM,
                                     STYLE_MESSAGEBOX_BUTTON);
  // The graphics context owns the box from here on; the returned pointer is for use only and must
  // not be deleted.
  g.AttachControl(box);
  return box;
}
