// The keyboard strip's controls, the waveform preview, the information display and the preset bar
// on the control sheet.
#include "controls/IParamDisplayControl.h"
#include "controls/ITextActionControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "controls/IVTWKeyboardControl.h"
#include "controls/IVTWWheelControl.h"
#include "controls/IWaveformPanelControl.h"
#include "controls/Waveform.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/PatchModelParams.h"
#include "framework/IMidiMsg.h"
#include "tools/control-sheet/ControlSheet.h"

using namespace iplug::igraphics;
using namespace control_sheet;

namespace
{

// Builds the rows of sample cells for these controls, each in a few telling states. A helper fills
// a Cell with a caption, a size, a make function that constructs the control for a given
// rectangle, and where needed a prepare function that puts the finished control into its state.
// Both functions run after the helper has returned, so what they capture must still be valid then.
// PanelRows gathers the cells, and the registrar at the end hands that function to the sheet.
Cell Wheel(const char* caption, int cc, double value)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 20.f;
  cell.height = 75.f;
  cell.make = [cc](const IRECT& r) -> IControl* { return new IVTWWheelControl(r, cc); };
  cell.prepare = AtValue(value);
  return cell;
}

Cell Keyboard(const char* caption, std::initializer_list<int> lit)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 553.f;
  cell.height = 75.f;
  cell.make = [](const IRECT& r) -> IControl*
  {
    return new IVTWKeyboardControl(r, 24, 84, IColor(255, 223, 223, 223), IColor(255, 0, 0, 0), COLOR_ACCENT,
                                   COLOR_FRAME_TITLE, IColor(255, 153, 153, 153));
  };
  // An initializer_list does not own its elements, and they are gone by the time prepare runs, so
  // the lambda keeps its own vector.
  const std::vector<int> notes(lit);
  cell.prepare = [notes](IControl& c)
  {
    // Sends a note-on (0x90, first channel, velocity 100) for each key and no note-off, so the
    // keys stay down. An empty list sends nothing.
    for (int note : notes)
      c.OnMidi(iplug::IMidiMsg(0, 0x90, static_cast<uint8_t>(note), 100));
  };
  return cell;
}

// A preview that lives as long as the sheet.
const Waveform& Preview(std::initializer_list<std::pair<int, double>> params)
{
  // The vectors hold pointers, so growth moves those and leaves the objects at their addresses.
  // Previews are declared second and so destroyed first, before the patches they were built from.
  static std::vector<std::unique_ptr<PatchModel>> patches;
  static std::vector<std::unique_ptr<Waveform>> previews;
  patches.push_back(std::make_unique<PatchModel>());
  // Set before the caller's parameters so that they can override it: the silent preview passes
  // level 0 for the same parameter.
  patch_params::SetPatchModelParam(*patches.back(), kParamOpALevel, 100);
  for (const auto& [index, value] : params)
    patch_params::SetPatchModelParam(*patches.back(), index, value);
  // The same 408 is the panel's cell width and the count given with the buffer in WaveformPanel;
  // change them together.
  previews.push_back(std::make_unique<Waveform>(patches.back().get(), 408));
  return *previews.back();
}

Cell WaveformPanel(const char* caption, const Waveform& preview)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 408.f;
  cell.height = 116.f;
  // Only the raw pointer is kept, so the Waveform must outlive the control. Preview's static
  // storage sees to that.
  const double* buffer = preview.Buffer();
  cell.make = [buffer](const IRECT& r) -> IControl*
  {
    return new IWaveformPanelControl(r, COLOR_CONTROL_BG, COLOR_FRAME_TITLE, COLOR_WAVEFORM_FILL, COLOR_ACCENT,
                                     buffer, 408, 0.2f);
  };
  return cell;
}

Cell ParamDisplay(const char* caption, const char* preset, const char* folder, const char* name,
                  const char* value)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 277.f;
  cell.height = 117.f;
  cell.make = [](const IRECT& r) -> IControl*
  { return new IParamDisplayControl(r, TEXT_PARAM_DISPLAY, COLOR_FRAME_TITLE, COLOR_FRAME_BODY, 8.f); };
  // This copies the pointers, not the text, so pass string literals or other strings that outlive
  // the cell.
  cell.prepare = [=](IControl& c)
  {
    auto& display = static_cast<IParamDisplayControl&>(c);
    // The fields are written directly, so SetDirty has to ask for the redraw; false keeps it from
    // triggering the control's action.
    display.mPresetName = preset;
    display.mPresetFolder = folder;
    display.mParamName = name;
    display.mParamValue = value;
    display.SetDirty(false);
  };
  return cell;
}

Cell PresetBar(const char* caption, const char* name, bool disabled)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 300.f;
  cell.height = 24.f;
  cell.make = [](const IRECT& r) -> IControl*
  {
    return new IVTWDiskPresetManagerControl(r, IText(15, COLOR_TEXT, FONT_ICONS), TEXT_PRESET_NAME, nullptr, false,
                                            24, "\xEF\x83\x99", "\xEF\x83\x9A", IColor(255, 15, 15, 15));
  };
  cell.prepare = [name, disabled](IControl& c)
  {
    auto& bar = static_cast<IVTWDiskPresetManagerControl&>(c);
    // Without a name button the name is skipped, but the disabled state is still applied.
    if (bar.mNameButton) bar.mNameButton->SetStr(name);
    bar.SetDisabled(disabled);
  };
  return cell;
}

std::vector<Row> PanelRows()
{
  std::vector<Row> rows;
  rows.push_back({"IVTWWheelControl: pitch wheel and modulation wheel",
                  {Wheel("pitch 0", IVTWWheelControl::kPitchBend, 0.0),
                   Wheel("pitch 0.5", IVTWWheelControl::kPitchBend, 0.5),
                   Wheel("pitch 1", IVTWWheelControl::kPitchBend, 1.0), Wheel("mod 0", 1, 0.0),
                   Wheel("mod 0.3", 1, 0.3), Wheel("mod 1", 1, 1.0)}});
  rows.push_back({"IVTWKeyboardControl: notes 24 to 84",
                  {Keyboard("no key", {}), Keyboard("C3, F#3, A3 and C6 lit", {60, 66, 69, 84})}});
  // Each run of PanelRows adds three more patches and previews to Preview's static vectors, and
  // they stay until exit.
  rows.push_back({"IWaveformPanelControl over the Waveform preview",
                  {WaveformPanel("sine", Preview({})),
                   WaveformPanel("B into A, FM 40", Preview({{kParamOpBLevel, 80}, {kParamOpBRatio, 2},
                                                             {kParamFmAmount, 40}})),
                   WaveformPanel("silent", Preview({{kParamOpALevel, 0}}))}});
  rows.push_back({"IParamDisplayControl",
                  {ParamDisplay("empty", "", "", "", ""),
                   ParamDisplay("filled, long name", "Electric Piano With A Very Long Name", "DX21 Bank A",
                                "Operator B Ratio", "1.414")}});
  // One bar per editor: its buttons' tags are fixed.
  rows.push_back({"IVTWDiskPresetManagerControl", {PresetBar("a preset", "Electric Piano", false)}});
  return rows;
}

// The number sets the place on the sheet: after the choice rows at 50 and before the open list at
// 90.
const Registrar kPanelRows(60, PanelRows);

} // namespace
