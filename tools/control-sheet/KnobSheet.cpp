// The knob and the value fields on the control sheet.
#include "controls/IFloatValueMouseDragControl.h"
#include "controls/IVTWKnobControl.h"
#include "controls/IValueMouseDragControl.h"
#include "editor/ControlStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IParamInfo.h"
#include "tools/control-sheet/ControlSheet.h"

using namespace iplug::igraphics;
using namespace control_sheet;

namespace
{

// The constructor arguments that vary between the knobs on the sheet; the defaults are the
// standard knob. Variants are made by copying a look and changing some fields. The style is not
// owned and is read only when the control is built, so it must point to an object that lives at
// least that long.
struct KnobLook
{
  float radius = 27.f;
  float thickness = 3.f;
  float width = 64.f;
  float height = 80.f;
  const IVStyle* style = &STYLE_KNOB;
  bool bipolar = false;
  int flags = 0;
};

// The caption is copied into the cell at once, so it may come from a temporary string. The label
// is kept as a bare pointer until the control is built, so it has to be a literal or something
// equally long-lived. The look is copied into the lambda although it arrives as a reference, so
// callers may change or drop theirs afterwards.
Cell Knob(const char* caption, int param, const char* label, const KnobLook& look,
          std::function<void(IControl&)> prepare)
{
  Cell cell;
  cell.caption = caption;
  cell.width = look.width;
  cell.height = look.height;
  cell.make = [=](const IRECT& r) -> IControl*
  {
    return new IVTWKnobControl(r, look.radius, 20.f, 20.f, 4.f, param, label, *look.style, nullptr,
                               look.bipolar, false, false, false, -135.f, 135.f, -135.f, EDirection::Vertical,
                               look.flags, 4.0, look.thickness, true);
  };
  cell.prepare = std::move(prepare);
  return cell;
}

std::function<void(IControl&)> Modulated(double value, float minSum, float maxSum, bool disabled = false)
{
  return [=](IControl& c)
  {
    auto& knob = static_cast<IVTWKnobControl&>(c);
    knob.SetNumModSlots(8);
    knob.SetModRange(0, minSum * 0.5f, maxSum * 0.5f);
    knob.SetModRange(5, minSum * 0.5f, maxSum * 0.5f);
    c.SetValueFromDelegate(value);
    c.SetDisabled(disabled);
  };
}

std::vector<Row> KnobRows()
{
  std::vector<Row> rows;
  const KnobLook standard;
  // All six knobs belong to the same parameter; each prepare function sets the value on its own
  // control, so they can differ.
  rows.push_back({"IVTWKnobControl: FM AMT (STYLE_KNOB, r 27, t 3)",
                  {Knob("value 0", kParamFmAmount, "FM AMT", standard, AtValue(0.0)),
                   Knob("value 0.5", kParamFmAmount, "FM AMT", standard, AtValue(0.5)),
                   Knob("value 1", kParamFmAmount, "FM AMT", standard, AtValue(1.0)),
                   Knob("hovered", kParamFmAmount, "FM AMT", standard, AtValue(0.3)),
                   Knob("disabled", kParamFmAmount, "FM AMT", standard, Disabled(0.6)),
                   Knob("disabled 0", kParamFmAmount, "FM AMT", standard, Disabled(0.0))}});
  // Knob takes no hover argument, so the flag is set afterwards. The index 3 is the cell captioned
  // "hovered" and has to follow it if the list changes.
  rows.back().cells[3].hover = true;

  // Both variants start from the standard look and differ from it in one field, so a difference on
  // the sheet comes from that field.
  KnobLook bipolar = standard;
  bipolar.bipolar = true;
  KnobLook stepped = standard;
  stepped.flags = IVTWKnobControl::kDisplayStepped;
  rows.push_back({"bipolar (VEL. FREQ) and stepped (RATE, 16 divisions)",
                  {Knob("bipolar 0", kParamOpAVelocityToFrequency, "VEL. FREQ", bipolar, AtValue(0.0)),
                   Knob("bipolar 0.25", kParamOpAVelocityToFrequency, "VEL. FREQ", bipolar, AtValue(0.25)),
                   Knob("bipolar 0.5", kParamOpAVelocityToFrequency, "VEL. FREQ", bipolar, AtValue(0.5)),
                   Knob("bipolar 1", kParamOpAVelocityToFrequency, "VEL. FREQ", bipolar, AtValue(1.0)),
                   Knob("stepped 0", kParamLfo1RateSynced, "RATE", stepped, AtValue(0.0)),
                   Knob("stepped 0.52", kParamLfo1RateSynced, "RATE", stepped, AtValue(0.52)),
                   Knob("stepped 1", kParamLfo1RateSynced, "RATE", stepped, AtValue(1.0))}});

  // Around 0.5, offsets of -0.2 and 0.2 span 0.3 to 0.7 and stay inside the knob. Offsets of -0.9
  // and 0.9 would span -0.4 to 1.4, past both ends, while -0.3 at value 0 passes the lower end
  // alone.
  rows.push_back(
      {"modulated (8 slots): value 0.5 with ranges; clipped at the ends; disabled",
       {Knob("no offsets", kParamFilterCutoff, "CUTOFF", standard, Modulated(0.5, 0.f, 0.f)),
        Knob("-0.2 .. +0.2", kParamFilterCutoff, "CUTOFF", standard, Modulated(0.5, -0.2f, 0.2f)),
        Knob("0 .. +0.4", kParamFilterCutoff, "CUTOFF", standard, Modulated(0.5, 0.f, 0.4f)),
        Knob("clipped", kParamFilterCutoff, "CUTOFF", standard, Modulated(0.5, -0.9f, 0.9f)),
        Knob("at 0, -0.3..", kParamFilterCutoff, "CUTOFF", standard, Modulated(0.0, -0.3f, 0.3f)),
        Knob("disabled", kParamFilterCutoff, "CUTOFF", standard, Modulated(0.5, -0.2f, 0.3f, true))}});

  std::vector<Cell> sizes;
  // Relies on the operators' parameters lying in equal blocks, in the same order within each. For
  // op = 2 the caption is "op C", the parameter lies two blocks after operator A's level, and the
  // value is 0.75.
  for (int op = 0; op < 4; ++op)
  {
    KnobLook look = standard;
    look.style = STYLE_OP_KNOBS[static_cast<size_t>(op)];
    const std::string caption = std::string("op ") + static_cast<char>('A' + op);
    sizes.push_back(Knob(caption.c_str(), kParamOpALevel + op * kParamsPerOperator, "LEVEL", look,
                         AtValue(0.25 * (op + 1))));
  }
  // Widths follow the radius with 10 pixels to spare: 64 for radius 27, 46 for 18 here and 54 for
  // 22 in the strip look.
  KnobLook lfo = standard;
  lfo.radius = 18.f;
  lfo.thickness = 2.f;
  lfo.width = 46.f;
  lfo.height = 60.f;
  sizes.push_back(Knob("LFO r 18, t 2", kParamLfo1Delay, "DELAY", lfo, AtValue(0.4)));
  KnobLook strip = standard;
  strip.radius = 22.f;
  strip.width = 54.f;
  strip.height = 59.f;
  sizes.push_back(Knob("strip r 22", kParamGain, "GAIN", strip, AtValue(0.7)));
  KnobLook amount = standard;
  amount.radius = 13.f;
  amount.thickness = 1.5f;
  amount.width = 22.f;
  // Narrower than the sheet's smallest slot of 70, so MakeLayout centres the knob with 24 pixels
  // on either side.
  amount.height = 22.f;
  amount.style = &STYLE_MOD_AMOUNT;
  amount.bipolar = true;
  // On a bipolar knob the middle is 0.5, so 0.3 and 0.85 show one value on each side of it.
  sizes.push_back(Knob("amount r 13 -", kParamMod1Amount, "", amount, AtValue(0.3)));
  sizes.push_back(Knob("amount r 13 +", kParamMod1Amount, "", amount, AtValue(0.85)));
  rows.push_back({"operator styles and the other sizes", std::move(sizes)});
  return rows;
}

// As in Knob, the caption is copied but the label stays a pointer until the control is built.
// Hovering is an argument here, because the flag belongs to the cell and not to the prepare
// function.
Cell ValueField(const char* caption, int param, const char* label, std::function<void(IControl&)> prepare,
                bool hover = false)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 64.f;
  cell.height = 38.f;
  cell.make = [=](const IRECT& r) -> IControl*
  {
    return new IValueMouseDragControl(r, 20.f, label, param, 2.f, false, true, STYLE_VALUE_FIELD, nullptr,
                                      EDirection::Vertical, 10.0);
  };
  cell.prepare = std::move(prepare);
  cell.hover = hover;
  return cell;
}

// op must be 0 to 3: it selects both the parameter block and the style. The ratio flag switches
// label, parameter and digits together, with 2 whole digits and 4 decimals for a ratio and the
// reverse for an offset.
Cell DigitField(const char* caption, int op, bool ratio, std::function<void(IControl&)> prepare)
{
  Cell cell;
  cell.caption = caption;
  cell.width = 67.f;
  cell.height = 39.f;
  cell.make = [=](const IRECT& r) -> IControl*
  {
    const int param = op * kParamsPerOperator + (ratio ? kParamOpARatio : kParamOpAOffset);
    return new IFloatValueMouseDragControl(r, 20.f, ratio ? "RATIO" : "OFFSET", param, 2.f, true, true, 9.f,
                                           *STYLE_OP_VALUE_FIELDS[static_cast<size_t>(op)], nullptr,
                                           EDirection::Vertical, ratio ? 100.0 : 1000.0, ratio ? 2 : 4,
                                           ratio ? 4 : 2);
  };
  cell.prepare = std::move(prepare);
  return cell;
}

// Takes the value in the parameter's own units. The conversion waits until prepare runs, when the
// control is attached and its parameter can be asked for. A control without a parameter keeps its
// value, but its disabled state is still set, also when that is false.
std::function<void(IControl&)> Plain(int param, double plain, bool disabled = false)
{
  return [=](IControl& c)
  {
    if (const IParamInfo* p = c.GetParam(0)) c.SetValueFromDelegate(p->ToNormalized(plain));
    c.SetDisabled(disabled);
  };
}

std::vector<Row> ValueFieldRows()
{
  std::vector<Row> rows;
  rows.push_back({"IValueMouseDragControl: TRANSPOSE and PB RANGE (STYLE_VALUE_FIELD)",
                  {ValueField("-24", kParamTranspose, "TRANSPOSE", Plain(kParamTranspose, -24)),
                   ValueField("0", kParamTranspose, "TRANSPOSE", Plain(kParamTranspose, 0)),
                   ValueField("+24", kParamTranspose, "TRANSPOSE", Plain(kParamTranspose, 24)),
                   ValueField("hovered", kParamTranspose, "TRANSPOSE", Plain(kParamTranspose, 7), true),
                   ValueField("disabled", kParamTranspose, "TRANSPOSE", Plain(kParamTranspose, -5, true)),
                   ValueField("2", kParamPitchBendRange, "PB RANGE", Plain(kParamPitchBendRange, 2)),
                   ValueField("12", kParamPitchBendRange, "PB RANGE", Plain(kParamPitchBendRange, 12))}});
  std::vector<Cell> digits;
  digits.push_back(DigitField("ratio 0", 0, true, Plain(kParamOpARatio, 0.0)));
  digits.push_back(DigitField("ratio 1", 0, true, Plain(kParamOpARatio, 1.0)));
  digits.push_back(DigitField("ratio 32", 1, true, Plain(kParamOpBRatio, 32.0)));
  // Needs all four decimals of a ratio field, as 9999 below needs all four whole digits of an
  // offset field.
  digits.push_back(DigitField("ratio 3.1416", 2, true, Plain(kParamOpCRatio, 3.1416)));
  digits.push_back(DigitField("disabled", 3, true, Plain(kParamOpDRatio, 0.5, true)));
  digits.push_back(DigitField("offset 0", 0, false, Plain(kParamOpAOffset, 0.0)));
  digits.push_back(DigitField("offset 440.5", 1, false, Plain(kParamOpBOffset, 440.5)));
  digits.push_back(DigitField("offset 9999", 3, false, Plain(kParamOpDOffset, 9999.0)));
  rows.push_back(
      {"IFloatValueMouseDragControl: RATIO (2.4) and OFFSET (4.2), operator styles", std::move(digits)});
  return rows;
}

// The lower order puts the knob rows above the value fields, whichever of the two is registered
// first.
const Registrar kKnobRows(10, KnobRows);
const Registrar kValueFieldRows(20, ValueFieldRows);

} // namespace
