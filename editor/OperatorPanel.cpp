/*
 * Creates and places the controls of one operator, with the geometry fixed here and whatever
 * differs between operators passed in. Two bases do the mapping: a parameter is paramBase plus a
 * field number, and a tag is tagBase plus an offset. The lambdas carry the repeated work, and each
 * control that belongs to the page goes through onPage, which both lists it there and attaches it.
 */
#include "editor/OperatorPanel.h"

#include "controls/IDropdownPanelControl.h"
#include "controls/IFloatValueMouseDragControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "controls/IVTWKnobControl.h"
#include "controls/TabPage.h"
#include "editor/ControlStyles.h"
#include "editor/EditorTags.h"
#include "editor/Palette.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IVLabelControl.h"

using namespace iplug::igraphics;

namespace
{
// The knob settings every operator knob shares.
constexpr float kKnobRadius = 27.f;
constexpr float kKnobLabelHeight = 20.f;
constexpr float kKnobValueHeight = 20.f;
constexpr float kKnobGap = 4.f;
constexpr double kKnobGearing = 4.0;
constexpr float kKnobArcThickness = 3.f;

// Value fields: label height 20, inset 2, digit cells 9 pixels wide.
constexpr float kFieldLabelHeight = 20.f;
constexpr float kFieldInset = 2.f;
constexpr float kFieldCellWidth = 9.f;

// These are editor coordinates, not relative to the page, and serve all operators because their
// pages lie on the same spot. RATIO (71 to 110) and OFFSET (112 to 151) are stacked to fill the
// height of one knob.
const IRECT kInverseRect(98, 74, 118, 94);
const IRECT kRatioRect(128, 71, 195, 110);
const IRECT kOffsetRect(128, 112, 195, 151);
const IRECT kPhaseRect(203, 71, 267, 151);
const IRECT kVelFreqRect(275, 71, 339, 151);
const IRECT kVelSensRect(347, 71, 411, 151);
const IRECT kLevelRect(419, 71, 483, 151);
const IRECT kEnvelopeCaptionRect(20, 169, 483, 190);
} // namespace

void BuildOperatorPanel(IGraphics& g, TabPage& page, int paramBase, int tagBase, const IVStyle& knobStyle,
                        const IVStyle& valueFieldStyle, IDropdownPanelControl* waveform,
                        IVMultistageEnvelopeControl* envelope, const std::vector<ISVG>& waveformPictures,
                        const std::vector<ISVG>& inverseImages, const IParamHoverFunction& hover)
{
  // Expects the final tag; the knob and field lambdas add tagBase themselves, while direct callers
  // must do so.
  auto onPage = [&](IControl* control, int tag)
  {
    page.Add(control);
    g.AttachControl(control, tag);
  };
  // Here field is the number within the operator's parameters: with paramBase 8, LEVEL is
  // parameter 8 + 7 = 15.
  auto knob = [&](const IRECT& r, int field, const char* label, bool bipolar, bool modulated, int tag)
  {
    auto* k =
        new IVTWKnobControl(r, kKnobRadius, kKnobLabelHeight, kKnobValueHeight, kKnobGap, paramBase + field,
                            label, knobStyle, hover, bipolar, false, false, false, -135.f, 135.f, -135.f,
                            EDirection::Vertical, 0, kKnobGearing, kKnobArcThickness, true);
    // Only PHASE and LEVEL ask for this; the two velocity knobs are left without modulation slots.
    if (modulated) k->SetNumModSlots(kNumModSlots);
    onPage(k, tagBase + tag);
  };
  // Gearing and digit counts are set per field, unlike the knobs' shared gearing: RATIO takes 100
  // with 4 decimals, OFFSET 1000 with 2.
  auto field =
      [&](const IRECT& r, const char* label, int offset, double gearing, int digits, int decimals, int tag)
  {
    onPage(new IFloatValueMouseDragControl(r, kFieldLabelHeight, label, paramBase + offset, kFieldInset, true,
                                           true, kFieldCellWidth, valueFieldStyle, hover,
                                           EDirection::Vertical, gearing, digits, decimals),
           tagBase + tag);
  };

  // A null dropdown is skipped along with its pictures and the rest of the panel is still built; a
  // null envelope is treated likewise at the end.
  if (waveform)
  {
    for (const ISVG& picture : waveformPictures)
      waveform->AddPicture(picture);
    onPage(waveform, tagBase + kCtrlTagOpWaveform);
  }
  // Field numbers 1 to 7 are used from here on. Number 0 is the waveform, which the caller has
  // already bound to the dropdown it passes in.
  onPage(new ITWSVGSwitchControl(kInverseRect, inverseImages, paramBase + 1, hover),
         tagBase + kCtrlTagOpInverse);
  field(kRatioRect, "RATIO", 2, 100.0, 2, 4, kCtrlTagOpRatio);
  field(kOffsetRect, "OFFSET", 3, 1000.0, 4, 2, kCtrlTagOpOffset);
  knob(kPhaseRect, 4, "PHASE", false, true, kCtrlTagOpPhase);
  knob(kVelFreqRect, 5, "VEL. FREQ", true, false, kCtrlTagOpVelFreq);
  knob(kVelSensRect, 6, "VEL. SENS.", false, false, kCtrlTagOpVelSens);
  knob(kLevelRect, 7, "LEVEL", false, true, kCtrlTagOpLevel);
  // Every operator's caption lies on the same place and looks the same: it stays on every page.
  g.AttachControl(new IVLabelControl(kEnvelopeCaptionRect, "ENVELOPE",
                                     STYLE_ENVELOPE_LABEL.WithColor(kBG, COLOR_FIELD_BG)));
  // kCtrlTagEnvOpA serves as an offset within the operator's tags here, like the kCtrlTagOp
  // constants above.
  if (envelope) onPage(envelope, tagBase + kCtrlTagEnvOpA);
}
