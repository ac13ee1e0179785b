/*
 * Checks that the embedded images and fonts are exactly the ones the editor needs and that they
 * really draw something. The image test builds the expected file names from naming rules, then
 * looks up, parses and rasterises each one, keeping a checksum per name for later comparison
 * between states. The font test renders text through cairo and asks FreeType whether the
 * characters are mapped. Both tests register the resources first, since the lookups go through the
 * registry, and both measure their pictures with Coverage.
 */
#include <gtest/gtest.h>

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "editor/EditorResources.h"
#include "toolkit/FontFace.h"
#include "toolkit/ResourceRegistry.h"
#include "toolkit/SVGCache.h"

using namespace iplug::igraphics;

namespace
{
// Every image the layout loads, by the names and name rules of the editor's sections.
std::vector<std::string> ImagesTheLayoutLoads()
{
  std::vector<std::string> names = {
      "button_mpe_off_36x18.svg",    "button_mpe_on_36x18.svg",    "button_link_off_26x14.svg",
      "button_link_on_26x14.svg",    "button_sus_off_26x14.svg",   "button_sus_on_26x14.svg",
      "button_loop_off_26x14.svg",   "button_loop_on_26x14.svg",   "button_1_on_26x18.svg",
      "button_1_off_26x18.svg",      "button_2_on_26x18.svg",      "button_2_off_26x18.svg",
      "button_sync_off_26x14.svg",   "button_sync_on_26x14.svg",   "button_free_off_26x14.svg",
      "button_free_on_26x14.svg",    "button_1-4_on_26x18.svg",    "button_1-4_off_26x18.svg",
      "button_5-8_on_26x18.svg",     "button_5-8_off_26x18.svg",   "wave_sine_80x30.svg",
      "wave_saw_80x30.svg",          "wave_square_80x30.svg",      "wave_tri_80x30.svg",
      "wave_sh_80x30.svg",           "wave_perlin_80x30.svg",      "button_I_on_26x26.svg",
      "button_I_off_26x26.svg",      "button_II_on_26x26.svg",     "button_II_off_26x26.svg",
      "button_delay_on_36x14.svg",   "button_delay_off_36x14.svg", "button_reverb_on_36x14.svg",
      "button_reverb_off_36x14.svg", "button_mono_on_30x14.svg",   "button_mono_off_30x14.svg",
      "button_dac_on_30x14.svg",     "button_dac_off_30x14.svg",
  };
  // Two digits with a leading zero, from fm_alg_01.svg to fm_alg_16.svg.
  for (int i = 1; i <= 16; ++i)
  {
    char name[32];
    std::snprintf(name, sizeof name, "fm_alg_%02d.svg", i);
    names.push_back(name);
  }
  const char* letters[] = {"A", "B", "C", "D"};
  const char* colours[] = {"yellow", "lilac", "green", "pink"};
  const char* shapes[] = {"sine", "saw", "square", "tri", "tx2",  "tx3",  "tx4", "tx5",
                          "tx6",  "tx7", "tx8",    "tx9", "tx10", "tx11", "tx12"};
  // Each operator adds 38 names: 2 tab buttons, 15 waveforms, 15 inverted waveforms, 2 inverse
  // switches and 4 sustain and loop buttons.
  for (int k = 0; k < 4; ++k)
  {
    const std::string X = letters[k], col = colours[k];
    names.push_back("button_" + X + "_on_" + col + "_26x18.svg");
    names.push_back("button_" + X + "_off_" + col + "_26x18.svg");
    for (const char* s : shapes)
      names.push_back(std::string("wave_") + s + "_" + col + "_80x30.svg");
    for (const char* s : shapes)
      names.push_back(std::string("wave_") + s + "_" + col + "_inv_80x30.svg");
    for (const char* what : {"inv_off", "inv_on"})
      names.push_back(std::string("button_") + what + "_" + col + "_20x14.svg");
    for (const char* what : {"sus_off", "sus_on", "loop_off", "loop_on"})
      names.push_back(std::string("button_") + what + "_" + col + "_26x14.svg");
  }
  return names;
}

// The size a name carries ("_80x30.svg"); the algorithm diagrams fill the panel's 64 x 70 picture area.
void SizeFromName(const std::string& name, int& w, int& h)
{
  w = 64;
  h = 70;
  // Searching from the end matters, because waveform names can hold an earlier x: in
  // wave_tx12_yellow_80x30.svg only the last x separates width from height, and the last
  // underscore starts the width.
  const size_t x = name.rfind('x');
  const size_t us = name.rfind('_');
  if (name.rfind("fm_alg_", 0) == 0 || x == std::string::npos || us == std::string::npos) return;
  w = std::stoi(name.substr(us + 1, x - us - 1));
  // stoi stops at the first character that is no digit, so "30.svg" gives 30.
  h = std::stoi(name.substr(x + 1));
}

// Share of pixels that are not transparent, and a checksum of the picture to tell states apart.
double Coverage(cairo_surface_t* s, unsigned long& checksum)
{
  // Cairo may still hold pending drawing; the flush must come before the pixel memory is read
  // directly.
  cairo_surface_flush(s);
  const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  const int stride = cairo_image_surface_get_stride(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int visible = 0;
  checksum = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
    {
      // Rows are stepped by the stride, which may be larger than w * 4 bytes because cairo can pad
      // them.
      const auto px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      // The running product makes the sum depend on pixel order as well as on values; overflow
      // simply wraps, as the type is unsigned.
      checksum = checksum * 31 + px;
      // The top byte is alpha. A pixel counts only above 32 of 255, so faint edge smoothing is
      // left out.
      visible += (px >> 24) > 32;
    }
  return static_cast<double>(visible) / (w * h);
}

TEST(EmbeddedResources, EveryImageTheLayoutLoadsParsesAndShowsAtItsSize)
{
  EditorResources::Register();
  const auto names = ImagesTheLayoutLoads();
  // 38 fixed names, 16 algorithm diagrams and 4 * 38 operator images make 206.
  ASSERT_EQ(names.size(), 206u);
  std::map<std::string, unsigned long> checksums;
  for (const std::string& name : names)
  {
    SCOPED_TRACE(name);
    const ResourceRegistry::Bytes bytes = ResourceRegistry::Find(name);
    ASSERT_TRUE(bytes);
    // Labels are outlines: nothing depends on the fonts of the machine that shows the image.
    const std::string text(reinterpret_cast<const char*>(bytes.data), bytes.size);
    EXPECT_EQ(text.find("<text"), std::string::npos);
    // The bare word also catches attributes such as font-family, not just elements.
    EXPECT_EQ(text.find("font"), std::string::npos);
    ISVG svg = SVGCache::Load(name);
    ASSERT_TRUE(svg.IsValid());
    int w = 0, h = 0;
    SizeFromName(name, w, h);
    EXPECT_EQ(svg.W(), static_cast<float>(w));
    EXPECT_EQ(svg.H(), static_cast<float>(h));
    cairo_surface_t* raster = svg.mDoc->GetRaster(w, h);
    ASSERT_NE(raster, nullptr);
    unsigned long sum = 0;
    const double coverage = Coverage(raster, sum);
    cairo_surface_destroy(raster);
    // For an 80 x 30 picture this asks for more than 120 visible pixels out of 2400, so a file
    // that parses but draws nothing fails.
    EXPECT_GT(coverage, 0.05);
    checksums[name] = sum;
  }
  // Two states of a switch never look the same, nor do a waveform and its inverted drawing.
  for (const auto& [name, sum] : checksums)
  {
    const size_t on = name.find("_on_");
    if (on != std::string::npos)
    {
      // The partner's name is found by swapping the state: button_sus_on_pink_26x14.svg is
      // compared with button_sus_off_pink_26x14.svg. If there is no such name, at throws and the
      // test fails.
      EXPECT_NE(sum, checksums.at(name.substr(0, on) + "_off_" + name.substr(on + 4))) << name;
    }
    const size_t inv = name.find("_inv_80x30");
    if (inv != std::string::npos && name.rfind("wave_", 0) == 0)
    {
      // wave_saw_pink_inv_80x30.svg is compared with wave_saw_pink_80x30.svg.
      EXPECT_NE(sum, checksums.at(name.substr(0, inv) + "_80x30.svg")) << name;
    }
  }
  // Nothing is embedded that no section loads.
  const auto embedded = EditorResources::ImageNames();
  // Comparing sets ignores order and catches a difference in either direction.
  EXPECT_EQ(std::set<std::string>(embedded.begin(), embedded.end()),
            std::set<std::string>(names.begin(), names.end()));
}

// Renders the text in the embedded font and counts the pixels it covers; also checks that the font
// maps every character (a missing glyph would draw the fallback box).
int VisiblePixels(const std::string& file, const std::string& text, std::vector<unsigned long> codepoints)
{
  const ResourceRegistry::Bytes bytes = ResourceRegistry::Find(file);
  // Failures return negative numbers, so they fall below the callers' minimum and the message
  // shows which step failed: -1 not registered, -2 no usable face, -3 a character without a glyph.
  if (!bytes) return -1;
  auto face = FontFace::FromBytes(bytes.data, bytes.size);
  if (!face) return -2;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
  cairo_t* cr = cairo_create(s);
  cairo_set_font_face(cr, face->GetCairoFace());
  cairo_set_font_size(cr, 30);
  // The scaled font is made from the face and size currently set, so it is fetched after both. It
  // belongs to the context and is not destroyed here.
  cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
  FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
  int missing = 0;
  // Glyph index 0 means the font has no mapping. The null test comes first, so a face that could
  // not be locked counts each character as missing instead of being passed to FreeType.
  for (unsigned long cp : codepoints)
    missing += ft == nullptr || FT_Get_Char_Index(ft, cp) == 0;
  // The lock is given back before cairo draws with the same font.
  cairo_ft_scaled_font_unlock_face(scaled);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_move_to(cr, 10, 45);
  cairo_show_text(cr, text.c_str());
  cairo_destroy(cr);
  unsigned long unused = 0;
  // Turns the share back into a count on the 200 x 60 surface: 0.01 is 120 pixels.
  const int visible = static_cast<int>(Coverage(s, unused) * 200 * 60);
  cairo_surface_destroy(s);
  return missing > 0 ? -3 : visible;
}

TEST(EmbeddedResources, FontsAndTheGlyphsTheEditorUses)
{
  EditorResources::Register();
  const std::vector<std::string> fonts = {"Roboto-Regular.ttf", "RobotoMono-Regular.ttf",
                                          "RobotoCondensed-Light.ttf"};
  for (const std::string& f : fonts)
    EXPECT_GT(VisiblePixels(f, "Ag 0.25", {'A', 'g', '0', '.', '2', '5'}), 100) << f;

  struct Glyph
  {
    unsigned long codepoint;
    const char* utf8;
  };
  // The icons lie in Unicode's private use area. Each is given both as a number for the glyph
  // lookup and as the UTF-8 bytes cairo draws, and the two must match: 0xF013 is EF 80 93.
  const Glyph glyphs[] = {{0xF013, "\xEF\x80\x93"}, {0xF057, "\xEF\x81\x97"}, {0xF059, "\xEF\x81\x99"},
                          {0xF05A, "\xEF\x81\x9A"}, {0xF06A, "\xEF\x81\xAA"}, {0xF0C7, "\xEF\x83\x87"},
                          {0xF0D9, "\xEF\x83\x99"}, {0xF0DA, "\xEF\x83\x9A"}};
  for (const Glyph& g : glyphs)
    EXPECT_GT(VisiblePixels("forkawesome-webfont.ttf", g.utf8, {g.codepoint}), 30) << std::hex << g.codepoint;

  const auto embedded = EditorResources::FontNames();
  // The extra parentheses around the second set are needed: the preprocessor would otherwise split
  // the macro's arguments at the commas inside the braces.
  EXPECT_EQ(std::set<std::string>(embedded.begin(), embedded.end()),
            (std::set<std::string>{"Roboto-Regular.ttf", "RobotoMono-Regular.ttf",
                                   "RobotoCondensed-Light.ttf", "forkawesome-webfont.ttf"}));
}
} // namespace
