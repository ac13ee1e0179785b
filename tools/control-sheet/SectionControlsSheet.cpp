// The frame label, tab strips, text buttons, caption menus, dropdowns and the cycle panel on the
// control sheet, with the editor's arguments for each.
#include <cstdio>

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
#include "toolkit/SVGCache.h"
#include "tools/control-sheet/ControlSheet.h"

using namespace iplug::igraphics;
using namespace control_sheet;

namespace
{

// Builds sample cells for the controls that structure and choose: frames, tabs, buttons, menus,
// dropdowns and the algorithm panel. Helpers wrap a control's constructor in a lambda and pass it
// to Make, which fills the Cell; pictures are loaded when that lambda runs, not when the row is
// built. States come from a normalized value, a hover flag or a prepare function that acts on the
// finished control. Three row functions collect the cells, and the registrars at the end hand them
// to the sheet, with the open list last so that it has room below.
constexpr IColor kOpaqueWhite(255, 255, 255, 255);
// Each glyph is one private-use code point in three UTF-8 bytes, so it needs a text style with the
// icon font. U+F0C7 splits into the bits 1111, 000011 and 000111, which gives EF 83 87.
constexpr const char* kGlyphSave = "\xEF\x83\x87";       // U+F0C7
constexpr const char* kGlyphCog = "\xEF\x80\x93";        // U+F013
constexpr const char* kGlyphCaretLeft = "\xEF\x83\x99";  // U+F0D9
constexpr const char* kGlyphCaretRight = "\xEF\x83\x9A"; // U+F0DA

// A picture that fails to load is named on stderr and returned all the same, so the sheet still
// gets built and one run can report several bad names.
ISVG Picture(const std::string& name)
{
  const ISVG svg = SVGCache::Load(name.c_str(), 72.f);
  if (!svg) std::fprintf(stderr, "image does not load: %s\n", name.c_str());
  return svg;
}

// The default prepare is an empty std::function, so code that runs a cell's prepare has to test it
// first. To set hover alone, pass nullptr for prepare, as the button helper does.
Cell Make(const char* caption, float w, float h, std::function<IControl*(const IRECT&)> make,
          std::function<void(IControl&)> prepare = nullptr, bool hover = false)
{
  Cell cell;
  cell.caption = caption;
  cell.width = w;
  cell.height = h;
  cell.make = std::move(make);
  cell.prepare = std::move(prepare);
  cell.hover = hover;
  return cell;
}

Cell Frame(const char* caption, const char* title, bool showBar)
{
  return Make(caption, 180, 70,
              [=](const IRECT& r)
              {
                return new IFrameLabelControl(r, title, TEXT_FRAME_LABEL, 21, COLOR_FRAME_TITLE,
                                              COLOR_FRAME_BODY, showBar);
              });
}

// A strip of tabs w wide, one pixel apart, in a title bar's band as in the editor; each tab's
// rectangle is rectH high and its picture is drawn at the rectangle's top.
Cell Strip(const char* caption, std::vector<std::string> stems, const std::string& suffix, float w,
           float rectH, int selected)
{
  // One pixel before each tab and one after the last: two tabs 26 wide need 27 * 2 + 1 = 55.
  const float width = (w + 1.f) * static_cast<float>(stems.size()) + 1.f;
  return Make(caption, width, rectH + 1.f,
              [=](const IRECT& r)
              {
                // The strip covers only the 21-pixel band, while a tab rectangle may reach further
                // down: with rectH 27 it ends 28 below the top, which is why the cell's height
                // comes from rectH.
                auto* strip = new ITabStripControl2(IRECT(r.L, r.T, r.R, r.T + 21.f));
                for (size_t i = 0; i < stems.size(); ++i)
                {
                  // With w = 26 the first tab starts 1 from the left edge and the second 28.
                  const float x = r.L + 1.f + (w + 1.f) * static_cast<float>(i);
                  // The on picture goes before the off picture. Stem button_1 with suffix
                  // 26x18.svg loads button_1_on_26x18.svg and button_1_off_26x18.svg.
                  strip->AddTab(new TabPage(), Picture(stems[i] + "_on_" + suffix),
                                Picture(stems[i] + "_off_" + suffix),
                                IRECT(x, r.T + 1.f, x + w, r.T + 1.f + rectH));
                }
                // The index refers to tabs in the order they were added, so select only after the
                // loop.
                strip->SelectTab(selected);
                return strip;
              });
}

// The operator tabs: each letter's picture in its operator's colour.
Cell OperatorStrip(const char* caption, int selected)
{
  std::vector<std::string> stems;
  for (int op = 0; op < 4; ++op)
    stems.push_back(std::string("button_") + static_cast<char>('A' + op));
  // Strip is called just for the cell's caption and size, 27 * 4 + 1 = 109 by 28. Its make is
  // replaced below before it can run, so the suffix given here never forms a file name.
  Cell cell = Strip(caption, stems, "", 26, 27, selected);
  cell.make = [selected](const IRECT& r)
  {
    auto* strip = new ITabStripControl2(IRECT(r.L, r.T, r.R, r.T + 21.f));
    for (int op = 0; op < 4; ++op)
    {
      const std::string stem = std::string("button_") + static_cast<char>('A' + op);
      // The colour word sits between the on or off part and the size, which Strip's single suffix
      // for all tabs cannot express. The table needs an entry for each of the four operators.
      const std::string word = OPERATOR_COLOR_WORDS[static_cast<size_t>(op)];
      // 27 is the tab width of 26 plus the one-pixel gap, so D starts at 1 + 81 = 82. Keep it in
      // step with the 26 passed to Strip above.
      const float x = r.L + 1.f + 27.f * static_cast<float>(op);
      strip->AddTab(new TabPage(), Picture(stem + "_on_" + word + "_26x18.svg"),
                    Picture(stem + "_off_" + word + "_26x18.svg"), IRECT(x, r.T + 1.f, x + 26.f, r.T + 28.f));
    }
    strip->SelectTab(selected);
    return strip;
  };
  return cell;
}

std::vector<Row> StructureRows()
{
  std::vector<Row> rows;
  rows.push_back({"IFrameLabelControl: TEXT_FRAME_LABEL, bar 21, COLOR_FRAME_TITLE / COLOR_FRAME_BODY",
                  {Frame("titled", "FILTER", true), Frame("empty title, bar shown", "", true),
                   Frame("no title bar (keyboard strip)", "", false)}});

  rows.push_back({"ITabStripControl2: operators, modulation envelopes, LFOs, matrix slots, delay / reverb",
                  {OperatorStrip("A shown", 0), OperatorStrip("D shown", 3),
                   Strip("1 shown", {"button_1", "button_2"}, "26x18.svg", 26, 27, 0),
                   Strip("2 shown", {"button_1", "button_2"}, "26x18.svg", 26, 27, 1),
                   Strip("5-8 shown", {"button_1-4", "button_5-8"}, "26x18.svg", 26, 27, 1),
                   Strip("delay shown", {"button_delay", "button_reverb"}, "36x14.svg", 36, 15, 0),
                   Strip("reverb shown", {"button_delay", "button_reverb"}, "36x14.svg", 36, 15, 1)}});

  // Style and background arrive by reference, but the inner lambda captures by value and so holds
  // copies of both. The glyph stays a bare pointer and must outlive the cell.
  auto button = [](const char* caption, float w, float h, const char* glyph, const IText& style,
                   const IColor& bg, bool hover = false)
  {
    return Make(
        caption, w, h,
        [=](const IRECT& r) { return new ITextActionControl(r, glyph, nullptr, style, bg, false); }, nullptr,
        hover);
  };
  rows.push_back({"ITextActionControl: save, main menu, envelope presets, octave down / up, a text",
                  {button("save (TEXT_ICON)", 16, 24, kGlyphSave, TEXT_ICON, COLOR_TRANSPARENT),
                   button("save, hovered", 16, 24, kGlyphSave, TEXT_ICON, COLOR_TRANSPARENT, true),
                   button("main menu", 21, 30, kGlyphCog, TEXT_ICON, COLOR_TRANSPARENT),
                   button("presets (small)", 21, 21, kGlyphCog, TEXT_ICON_SMALL, COLOR_TRANSPARENT),
                   button("octave down", 16, 75, kGlyphCaretLeft, TEXT_ICON, COLOR_FRAME_TITLE),
                   button("octave up", 16, 75, kGlyphCaretRight, TEXT_ICON, COLOR_FRAME_TITLE),
                   button("text (TEXT_BUTTON)", 60, 24, "SAVE", TEXT_BUTTON, COLOR_CONTROL_BG)}});
  return rows;
}

// The order must follow the filter type's values, since a name is found by position. Eleven names
// lie 0.1 apart in normalized value: 0.0 is LP 6, 0.3 is LP 24 and 1.0 is Fmt U.
const std::vector<std::string> kFilterNames = {"LP 6",  "LP 12", "LP 18", "LP 24", "HP 12", "BP 12",
                                               "Fmt A", "Fmt E", "Fmt I", "Fmt O", "Fmt U"};

// The filter flag chooses between two setups: the small filter type menu with its own short names,
// and the wider modulation destination menu, which gets an empty name list.
Cell Caption(const char* caption, bool filter, double value, bool hover = false)
{
  const float w = filter ? 64.f : 104.f;
  const float h = filter ? 19.f : 20.f;
  return Make(
      caption, w, h,
      [=](const IRECT& r)
      {
        if (filter)
          return new ITWCaptionControl(r, kParamFilterType, nullptr, TEXT_VALUE, COLOR_CAPTION_BG, false,
                                       kFilterNames, COLOR_TEXT, kOpaqueWhite);
        return new ITWCaptionControl(r, kParamMod1Destination, nullptr, TEXT_LABEL, COLOR_CAPTION_BG, true,
                                     {}, COLOR_TEXT, kOpaqueWhite);
      },
      AtValue(value), hover);
}

IDropdownPanelControl* OperatorDropdown(const IRECT& r, int op)
{
  // The order must match the waveform parameter's values, because pictures are chosen by index.
  // Fifteen shapes make a step of 1/14 in normalized value.
  static const char* const kShapes[] = {"sine", "saw", "square", "tri", "tx2",  "tx3",  "tx4", "tx5",
                                        "tx6",  "tx7", "tx8",    "tx9", "tx10", "tx11", "tx12"};
  // The operators' waveform parameters lie 8 apart in the enum, so C (op 2) is kParamOpAWaveform +
  // 16. An op outside 0 to 3 would bind some other parameter.
  auto* d = new IDropdownPanelControl(r, kParamOpAWaveform + 8 * op, nullptr, TEXT_LABEL, "WAVEFORM      ",
                                      20, COLOR_FIELD_BG, TEXT_DROPDOWN, COLOR_CONTROL_BG, 80, 30, 8);
  const std::string word = OPERATOR_COLOR_WORDS[static_cast<size_t>(op)];
  // All fifteen plain shapes are added first, then all fifteen inverted ones, so the inverted form
  // of shape i is picture 15 + i. Inverted relies on this order.
  for (const char* inv : {"", "_inv"})
    for (const char* shape : kShapes)
      d->AddPicture(Picture(std::string("wave_") + shape + "_" + word + inv + "_80x30.svg"));
  return d;
}

IDropdownPanelControl* LfoDropdown(const IRECT& r)
{
  auto* d = new IDropdownPanelControl(r, kParamLfo1Waveform, nullptr, TEXT_LABEL, "WAVEFORM", 20,
                                      COLOR_FIELD_BG, TEXT_DROPDOWN, COLOR_CONTROL_BG, 80, 30, 8);
  // Six shapes without colour words or inverted forms, in the order of the LFO's values: 0.0 shows
  // sine and 1.0 perlin.
  for (const char* shape : {"sine", "saw", "square", "tri", "sh", "perlin"})
    d->AddPicture(Picture(std::string("wave_") + shape + "_80x30.svg"));
  return d;
}

// Replaces AtValue where the picture must be inverted too, since a cell has only one prepare
// function. The cast is unchecked, so use it only on cells whose make returns an
// IDropdownPanelControl.
std::function<void(IControl&)> Inverted(double value)
{
  return [value](IControl& c)
  {
    c.SetValueFromDelegate(value);
    // 15 is the number of plain shapes. Value 1/14 selects index 1, saw, and the offset moves it
    // to picture 16, the inverted saw.
    static_cast<IDropdownPanelControl&>(c).SetPictureOffset(15);
  };
}

Cell Cycle(const char* caption, double value, bool hover = false)
{
  return Make(
      caption, 100, 80,
      [](const IRECT& r)
      {
        std::vector<ISVG> pictures;
        // File numbers start at 1 but picture indexes at 0, so algorithm n is picture n - 1 and
        // has the value (n - 1) / 15. Algorithm 7 is therefore 6/15, and the hovered cell's 10/15
        // shows algorithm 11.
        for (int i = 1; i <= 16; ++i)
        {
          char name[32];
          // The number is padded to two digits, as in fm_alg_01.svg; the longest name takes 14
          // bytes with its terminator.
          std::snprintf(name, sizeof name, "fm_alg_%02d.svg", i);
          pictures.push_back(Picture(name));
        }
        const IText glyphs(15, COLOR_TEXT, FONT_ICONS);
        return new ICyclePanelControl(r, kParamAlgorithm, pictures, nullptr, glyphs, 18, COLOR_CONTROL_BG,
                                      kGlyphCaretLeft, kGlyphCaretRight);
      },
      AtValue(value), hover);
}

std::vector<Row> ChoiceRows()
{
  std::vector<Row> rows;
  rows.push_back(
      {"ITWCaptionControl: filter type (TEXT_VALUE, short names), modulation destination (TEXT_LABEL, "
       "label shown)",
       {Caption("LP 6 (first)", true, 0.0), Caption("Fmt U (last)", true, 1.0),
        Caption("hovered", true, 0.3, true), Caption("first", false, 0.0), Caption("last", false, 1.0),
        Caption("hovered", false, 0.5, true)}});
  // All four operators share this size and factory; only the operator index, the prepared state
  // and the hover flag differ.
  auto op = [](const char* caption, int o, std::function<void(IControl&)> prepare, bool hover = false)
  {
    return Make(
        caption, 100, 80, [o](const IRECT& r) { return OperatorDropdown(r, o); }, std::move(prepare), hover);
  };
  rows.push_back(
      {"IDropdownPanelControl: operator waveforms (30 pictures), LFO waveform",
       {op("A: sine (first)", 0, AtValue(0.0)), op("B: TX W12 (last)", 1, AtValue(1.0)),
        op("C: saw inverted", 2, Inverted(1.0 / 14.0)),
        op("D: square, hovered", 3, AtValue(2.0 / 14.0), true),
        Make(
            "LFO: perlin (last)", 100, 80, [](const IRECT& r) { return LfoDropdown(r); }, AtValue(1.0)),
        Make(
            "LFO: sine (first)", 100, 80, [](const IRECT& r) { return LfoDropdown(r); }, AtValue(0.0))}});
  rows.push_back({"ICyclePanelControl: algorithm, glyph buttons U+F0D9 / U+F0DA",
                  {Cycle("algorithm 1 (first)", 0.0), Cycle("algorithm 16 (last)", 1.0),
                   Cycle("algorithm 7", 6.0 / 15.0), Cycle("hovered", 10.0 / 15.0, true)}});
  return rows;
}

// Last on the sheet, with room below for the list it opens.
std::vector<Row> OpenListRows()
{
  Cell open = Make(
      "open list", 100, 80, [](const IRECT& r) { return OperatorDropdown(r, 0); },
      [](IControl& c)
      {
        // Set the value before the click, because the list checks the current value as it opens.
        // 3/14 is index 3, the triangle.
        c.SetValueFromDelegate(3.0 / 14.0);
        // A left click in the middle of the width, 10 above the bottom edge, opens the menu
        // through the control's own mouse handling.
        c.OnMouseDown(c.GetRECT().MW(), c.GetRECT().B - 10.f, IMouseMod(true));
      });
  // An empty text control that only takes up space: its height of 330 makes the row tall enough
  // for the list.
  Cell room = Make("", 160, 330, [](const IRECT& r) { return new ITextControl(r, ""); });
  return {{"IDropdownPanelControl with its value menu open (the toolkit's list, current value checked)",
           {open, room}}};
}

// The numbers order the groups on the sheet; keep the open list's the highest, so that no later
// row lies under its menu.
const Registrar kStructureRows(40, StructureRows);
const Registrar kChoiceRows(50, ChoiceRows);
const Registrar kOpenListRows(90, OpenListRows);

} // namespace
