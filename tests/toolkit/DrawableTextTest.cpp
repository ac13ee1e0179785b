// Texts with bytes cairo refuses, and contexts in an error state: what reaches cairo is always
// valid, and a broken context costs one control's drawing, not the frame or the editor's life.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <limits>

#include "TestSupport.h"
#include "toolkit/DrawableText.h"
#include "toolkit/IControl.h"

using namespace toolkit_test;

namespace
{

const std::string kFffd = "\xEF\xBF\xBD";

cairo_status_t DrawNothing(cairo_scaled_font_t*, unsigned long, cairo_t*, cairo_text_extents_t*)
{
  return CAIRO_STATUS_SUCCESS;
}

// True when a fresh cairo context measures the text without entering an error state. Its font draws
// nothing and needs no system font (cairo's own default would load fontconfig).
bool CairoTakes(const std::string& text)
{
  cairo_font_face_t* face = cairo_user_font_face_create();
  cairo_user_font_face_set_render_glyph_func(face, DrawNothing);
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, face);
  cairo_text_extents_t te;
  cairo_text_extents(cr, text.c_str(), &te);
  const bool ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  cairo_font_face_destroy(face);
  return ok;
}

TEST(DrawableTextTest, EveryInvalidByteAndNoncharacterBecomesOneReplacementCharacter)
{
  struct Case
  {
    const char* what;
    std::string in, out;
  };
  const Case cases[] = {
      {"two stray bytes", "bad \xFF\xFE utf-8", "bad " + kFffd + kFffd + " utf-8"},
      {"a character cut off at the end", "cut \xE2\x82", "cut " + kFffd + kFffd},
      {"an overlong slash",
       "a\xC0\xAF"
       "b",
       "a" + kFffd + kFffd + "b"},
      {"a surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
      {"above U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
      {"a lone continuation byte", "x\x80y", "x" + kFffd + "y"},
      {"noncharacter U+FFFE", "n\xEF\xBF\xBE", "n" + kFffd},
      {"noncharacter U+FDD0", "\xEF\xB7\x90", kFffd},
      {"noncharacter U+1FFFF", "\xF0\x9F\xBF\xBF", kFffd},
  };
  for (const Case& c : cases)
  {
    EXPECT_FALSE(CairoTakes(c.in)) << c.what << ": the case must be one cairo refuses";
    EXPECT_FALSE(DrawableText::IsDrawable(c.in)) << c.what;
    const DrawableText text(c.in.c_str());
    EXPECT_EQ(text.c_str(), c.out) << c.what;
    EXPECT_TRUE(CairoTakes(text.c_str())) << c.what;
  }
  // Valid texts, controls and U+FFFD itself included, pass as they are, without a copy.
  for (const char* valid :
       {"", "Init", "Zo\xC3\xAB \xE2\x98\x83 \xF0\x9F\x8E\xB9", "\xEF\xBF\xBD", "\x01\x7F"})
  {
    const DrawableText text(valid);
    EXPECT_EQ(text.c_str(), valid);
    EXPECT_TRUE(CairoTakes(valid));
  }
  EXPECT_STREQ(DrawableText(nullptr).c_str(), "");
}

// Draws a text in its bounds.
class TextControl : public IControl
{
public:
  TextControl(const IRECT& r, const char* text, const IText& style) : IControl(r), mText(text), mStyle(style)
  {
  }
  void Draw(IGraphics& g) override { g.DrawText(mStyle, mText.c_str(), GetRECT()); }
  std::string mText;
  IText mStyle;
};

class Fill : public IControl
{
public:
  Fill(const IRECT& r, IColor c) : IControl(r), mColor(c) {}
  void Draw(IGraphics& g) override { g.FillRect(mColor, GetRECT()); }
  IColor mColor;
};

TEST(DrawableTextTest, RefusedTextsAndBrokenContextsSpoilNeitherTheFrameNorLaterMeasures)
{
  HeadlessEditor ed(200, 100);
  if (!ed.LoadTestFont()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const IText style(14.f, COLOR_BLACK, nullptr, EAlign::Near, EVAlign::Middle);
  IRECT r(0, 0, 200, 100);
  const float mm = ed.g().MeasureText(style, "MM", r);
  ASSERT_GT(mm, 5.f);
  // Measured as the repaired text, and the context that measured it still measures.
  const float bad = ed.g().MeasureText(style, "bad \xFF\xFE", r);
  EXPECT_FLOAT_EQ(bad, ed.g().MeasureText(style, ("bad " + kFffd + kFffd).c_str(), r));
  EXPECT_FLOAT_EQ(ed.g().MeasureText(style, "MM", r), mm);

  // A refused text, then a text whose angle breaks the context: the controls after each are drawn.
  ed.g().AttachControl(new TextControl({0, 0, 200, 30}, "cut \xE2\x82", style));
  ed.g().AttachControl(new Fill({0, 30, 100, 60}, COLOR_RED));
  ed.g().AttachControl(
      new TextControl({0, 60, 200, 80}, "MM", style.WithAngle(std::numeric_limits<float>::quiet_NaN())));
  ed.g().AttachControl(new Fill({100, 30, 200, 60}, COLOR_BLUE));
  ed.g().AttachControl(new TextControl({0, 80, 200, 100}, "MM", style));
  ed.window->RenderAll();
  EXPECT_EQ(ed.window->GetPixel(50, 45), COLOR_RED);
  EXPECT_EQ(ed.window->GetPixel(150, 45), COLOR_BLUE);
  int inkFirst = 0, inkLast = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 0; y < 20; ++y)
    {
      inkFirst += ed.window->GetPixel(x, y + 5).A > 128;
      inkLast += ed.window->GetPixel(x, y + 80).A > 128;
    }
  EXPECT_GT(inkFirst, 20) << "the repaired text is drawn";
  EXPECT_GT(inkLast, 10) << "the text after the broken context is drawn";
  EXPECT_FLOAT_EQ(ed.g().MeasureText(style, "MM", r), mm);
}

} // namespace
