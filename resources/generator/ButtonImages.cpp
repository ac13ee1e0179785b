/*
 * Builds the on and off pictures of the editor's buttons from short specs. AddButtonImages lists
 * the specs, first for each operator in its colour and then for the accent colour; Add turns each
 * into two named images, and Picture draws one of them. The file name is put together from stem,
 * state, colour word and size, so a change to any of these in a spec also renames the image.
 */
#include "resources/generator/ButtonImages.h"

#include <algorithm>

#include "editor/Palette.h"
#include "resources/generator/SvgImage.h"

namespace
{
const IColor kOffFill = COLOR_CONTROL_BG;
const IColor kOnLabel = COLOR_FRAME_TITLE;

// The specs are filled by position in AddButtonImages, so the order of these fields matters.
struct ButtonSpec
{
  std::string stem; // the name up to the state word: "button_sync"
  std::string label;
  int width;
  int height;
  std::string colourWord; // "" for the accent colour
  IColor colour;
};

float LabelSize(int height)
{
  // Starting sizes for the three heights in use: 14 gives 10.5, 18 gives 12.5 and 26 gives 16.
  // Picture may shrink them.
  return height <= 14 ? 10.5f : height <= 18 ? 12.5f : 16.f;
}

std::string Picture(const ButtonSpec& b, bool on, const GlyphOutliner& font)
{
  SvgImage svg(b.width, b.height);
  const float w = static_cast<float>(b.width), h = static_cast<float>(b.height);
  const IColor dim = IColor::LinearInterpolateBetween(kOffFill, b.colour, 0.6f);
  if (on)
    svg.Rect(0.5f, 0.5f, w - 1.f, h - 1.f, b.colour, 2.f);
  else
  {
    // Set in by half a unit so that the frame's stroke, 1 wide and centred on its edge, stays
    // wholly inside the picture.
    svg.Rect(0.5f, 0.5f, w - 1.f, h - 1.f, kOffFill, 2.f);
    svg.RectFrame(0.5f, 0.5f, w - 1.f, h - 1.f, IColor::LinearInterpolateBetween(kOffFill, b.colour, 0.35f),
                  1.f, 2.f);
  }
  // Largest size up to the row's size that fits; squeezed sideways only when even the smallest
  // does not.
  const float avail = w - 4.f;
  float size = LabelSize(b.height);
  // Steps of 0.25 down to 7 at the smallest. The cap height is read only afterwards, so a shrunken
  // label is still centred vertically.
  while (size > 7.f && font.Measure(b.label, size) > avail)
    size -= 0.25f;
  const float textW = font.Measure(b.label, size);
  // A 26 wide button has 22 for its label: text still 25 wide at size 7 is squeezed to 0.88 and
  // then starts at x = 2.
  const float squeeze = textW > avail ? avail / textW : 1.f;
  const float cap = font.CapHeight(size);
  const float x = (w - textW * squeeze) / 2.f;
  const float baseline = (h + cap) / 2.f;
  svg.Path(font.PathData(b.label, size, x, baseline, squeeze), on ? kOnLabel : dim);
  return svg.Document();
}

std::string SizeSuffix(const ButtonSpec& b)
{
  return std::to_string(b.width) + "x" + std::to_string(b.height) + ".svg";
}

void Add(ImageList& images, const ButtonSpec& b, const GlyphOutliner& font)
{
  for (int on = 1; on >= 0; --on)
  {
    std::string name = b.stem + (on ? "_on_" : "_off_");
    // The accent colour adds no word, giving button_sus_on_26x14.svg. For an operator the word
    // follows the state, which keeps its SUS and LOOP pictures apart from the accent ones.
    if (!b.colourWord.empty()) name += b.colourWord + "_";
    images.push_back({name + SizeSuffix(b), Picture(b, on != 0, font)});
  }
}
} // namespace

void AddButtonImages(ImageList& images, const GlyphOutliner& font)
{
  for (int op = 0; op < 4; ++op)
  {
    const std::string word = OPERATOR_COLOR_WORDS[op];
    const IColor c = OPERATOR_COLORS[op];
    const std::string letter(1, static_cast<char>('A' + op));
    Add(images, {"button_" + letter, letter, 26, 18, word, c}, font);
    // INV, SUS and LOOP share their stem across the four operators, so the colour words must
    // differ or names would repeat in the list.
    Add(images, {"button_inv", "INV", 20, 14, word, c}, font);
    Add(images, {"button_sus", "SUS", 26, 14, word, c}, font);
    Add(images, {"button_loop", "LOOP", 26, 14, word, c}, font);
  }
  const std::vector<ButtonSpec> accent = {
      {"button_sus", "SUS", 26, 14, "", COLOR_ACCENT},
      {"button_loop", "LOOP", 26, 14, "", COLOR_ACCENT},
      {"button_link", "LINK", 26, 14, "", COLOR_ACCENT},
      {"button_mpe", "MPE", 36, 18, "", COLOR_ACCENT},
      {"button_sync", "SYNC", 26, 14, "", COLOR_ACCENT},
      {"button_free", "FREE", 26, 14, "", COLOR_ACCENT},
      {"button_1", "1", 26, 18, "", COLOR_ACCENT},
      {"button_2", "2", 26, 18, "", COLOR_ACCENT},
      {"button_1-4", "1-4", 26, 18, "", COLOR_ACCENT},
      {"button_5-8", "5-8", 26, 18, "", COLOR_ACCENT},
      {"button_I", "I", 26, 26, "", COLOR_ACCENT},
      {"button_II", "II", 26, 26, "", COLOR_ACCENT},
      {"button_delay", "DELAY", 36, 14, "", COLOR_ACCENT},
      {"button_reverb", "REVERB", 36, 14, "", COLOR_ACCENT},
      {"button_mono", "MONO", 30, 14, "", COLOR_ACCENT},
      {"button_dac", "DAC", 30, 14, "", COLOR_ACCENT},
  };
  for (const ButtonSpec& b : accent)
    Add(images, b, font);
}
