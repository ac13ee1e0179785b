/*
 * Checks how text is broken into lines and how the message box blocks, closes and draws. The
 * wrapping tests measure their text with the editor's own fonts and build each width from those
 * measurements, so the expected breaks follow from the width of the words and not from fixed pixel
 * counts. The box tests attach the control to a test editor, set its kind, title and message, show
 * it with Hide(false), and then send mouse events or read back rendered pixels.
 */
#include <gtest/gtest.h>

#include "controls/DrawWrappedText.h"
#include "controls/IMessageboxControl.h"
#include "editor/ControlStyles.h"
#include "editor/Palette.h"
#include "storage/Utf8Text.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;

namespace
{

// The OK button expected further down, (745, 248, 865, 284), lies 16 in from this box's right and
// bottom edges, so moving the box moves that rectangle and the sampled pixels too.
const IRECT kBox(130, 120, 881, 300);

// h is the height of the area the control covers, not of the visible box, which stays at kBox.
IMessageboxControl* MakeBox(float h)
{
  return new IMessageboxControl(IRECT(0, 0, 1011, h), kBox, TEXT_FRAME_LABEL, 29.f, TEXT_MESSAGE,
                                TEXT_ICON_LARGE, COLOR_FRAME_TITLE, COLOR_FRAME_BODY,
                                COLOR_BG_GRADIENT_BOTTOM, STYLE_MESSAGEBOX_BUTTON);
}

// The width is MeasureText's return value; r is only there because the call needs a rectangle.
double Width(IGraphics& g, const IText& style, const char* s)
{
  IRECT r;
  return g.MeasureText(style, s, r);
}

// The sum of the widths of the characters, each measured alone, as the wrapping adds them up.
double CharWidths(IGraphics& g, const IText& style, const std::string& s)
{
  double w = 0.0;
  for (size_t i = 0; i < s.size();)
  {
    // The step is the byte length of one character, so a two-byte "Ä" is measured once as a whole.
    // It must never be 0, or the loop would not end.
    const size_t n = Utf8CharLength(s.c_str() + i);
    w += Width(g, style, s.substr(i, n).c_str());
    i += n;
  }
  return w;
}

std::vector<std::string> Wrap(IGraphics& g, const char* text, double width)
{
  std::vector<std::string> lines;
  WrapTextLines(g, TEXT_MESSAGE, text, IRECT(0, 0, static_cast<float>(width), 20), lines);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(WrapTextLines, BreaksBetweenWordsAndNeverStartsAnEmptyLine)
{
  ControlsEditor ed;
  IGraphics& g = ed.g();
  const double space = Width(g, TEXT_MESSAGE, " ");
  // Half a space more than this fits "one two" but not the space after it, so "three" has to move
  // down. The tab case adds four spaces because the tab is expanded to four.
  const double oneTwo = CharWidths(g, TEXT_MESSAGE, "one") + space + CharWidths(g, TEXT_MESSAGE, "two");

  struct Case
  {
    const char* text;
    double width;
    Lines lines;
  };
  const Case cases[] = {
      {"", 100, {""}},
      {"one two three", oneTwo + space / 2, {"one two", "three"}},
      {"one two three", 1000, {"one two three"}},
      {"a\n\nb", 1000, {"a", "", "b"}},
      {"a\n", 1000, {"a", ""}},
      // The opening tab is the indentation of the line and of its continuations.
      {"\tone two three", 4 * space + oneTwo + space / 2, {"    one two", "    three"}},
      {"\tone\ntwo", 1000, {"    one", "two"}},
      // No width at all: one character per line, still no empty line.
      {"one two", 0, {"o", "n", "e", "t", "w", "o"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Wrap(g, c.text, c.width), c.lines) << '"' << c.text << "\" at " << c.width;
}

TEST(WrapTextLines, BreaksAWordWiderThanTheWidthOnWholeCharactersInsideIt)
{
  ControlsEditor ed;
  IGraphics& g = ed.g();
  const std::string name = "'WideBankNameWideBankNameWideBankNameWideBankName'";
  // Ten characters in 22 bytes, so a break placed by bytes could fall inside a character.
  const std::string umlauts =
      "\xC3\x84\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC\xC3\x84\xC3\xB6\xC3\xBC\xC3\x9F\xE2\x82\xAC";
  struct Case
  {
    std::string before, word, after;
    // A fraction of the word's own width: dividing by 2.5 forces at least three pieces, which the
    // size check below relies on.
    double width;
    std::string indent;
  };
  const Case cases[] = {
      {"in the ", name, " folder", CharWidths(g, TEXT_MESSAGE, name) / 3.3, ""},
      {"", name, "", CharWidths(g, TEXT_MESSAGE, name) / 2.5, ""},
      {"x ", umlauts, "", CharWidths(g, TEXT_MESSAGE, umlauts) / 4, ""},
      // Its pieces keep the indentation of their source line.
      {"\t", name, "", CharWidths(g, TEXT_MESSAGE, "    " + name) / 2.5, "    "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.before + c.word + c.after);
    const Lines lines = Wrap(g, (c.before + c.word + c.after).c_str(), c.width);
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i)
    {
      const std::string& line = lines[i];
      EXPECT_FALSE(line.empty()) << i;
      EXPECT_LE(CharWidths(g, TEXT_MESSAGE, line), c.width) << line;
      EXPECT_EQ(storage::ValidUtf8(line), line);
      EXPECT_EQ(line.substr(0, c.indent.size()), c.indent) << line;
      // The indentation is repeated on each piece, so it is cut off before joining; otherwise the
      // text would not compare equal to the source.
      joined += line.substr(c.indent.size());
    }
    // Every character is kept, in order; the long word starts a line of its own.
    const std::string before = c.before == "\t" ? "" : c.before;
    EXPECT_EQ(joined, before + c.word + c.after);
    if (!before.empty())
    {
      EXPECT_EQ(lines[0], before);
    }
  }
}

TEST(WrapTextLines, BreaksOnlyBetweenWholeUtf8Characters)
{
  ControlsEditor ed;
  // "Grüße aus Köln" with a width that fits "Köln" but not its space: "Grüße" is broken, the
  // others stay whole.
  const double width = CharWidths(ed.g(), TEXT_MESSAGE, "K\xC3\xB6ln") + Width(ed.g(), TEXT_MESSAGE, " ") / 2;
  // The literal is split after \x9F because a hex escape takes in every hex digit that follows,
  // and the "e" would become part of it.
  const Lines lines = Wrap(ed.g(), "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln \xE2\x82\xAC\xE2\x82\xAC", width);
  // A space that still fits stays at the end of its line, as in "aus "; the one after "Köln" does
  // not fit and appears on neither line.
  const Lines want = {"Gr\xC3\xBC",
                      "\xC3\x9F"
                      "e ",
                      "aus ", "K\xC3\xB6ln", "\xE2\x82\xAC\xE2\x82\xAC"};
  EXPECT_EQ(lines, want);
  // A stray byte counts as one character and ends nothing early.
  EXPECT_EQ(Wrap(ed.g(), "a\xFF" "b c", 1000), Lines{"a\xFF" "b c"});
}

TEST(MessageBox, IsModalOverTheWholeEditorUntilOKHidesIt)
{
  // The editor opened without the keyboard strip, which is shown afterwards.
  ControlsEditor ed(1011, 631);
  int clicks = 0;
  // This button lies below the opening height of 631, so it stands for a control in the strip that
  // the later resize uncovers.
  ed.g().AttachControl(new IVButtonControl(IRECT(10, 640, 100, 700), [&](IControl*) { ++clicks; }, "B"));
  ed.g().AttachControl(new IVButtonControl(IRECT(10, 10, 100, 50), [&](IControl*) { ++clicks; }, "A"));
  IMessageboxControl* box = MakeBox(631);
  ed.g().AttachControl(box);
  EXPECT_TRUE(box->IsHidden());
  ed.g().Resize(1011, 718, 1.f);

  box->mKind = IMessageboxControl::kError;
  box->mTitle = "Sysex Import";
  box->mMessage = "Not a bank.";
  box->Hide(false);
  // The box was built 631 high; it must have grown with the editor, or the strip's button would
  // stay clickable.
  EXPECT_EQ(box->GetRECT(), IRECT(0, 0, 1011, 718));
  // The points are over button A, over button B, and inside the box but off its OK button.
  for (const auto& [x, y] : {std::pair{50.f, 30.f}, {50.f, 670.f}, {500.f, 200.f}})
  {
    ed.g().OnMouseDown(x, y, IMouseMod(true));
    ed.g().OnMouseUp(x, y, IMouseMod(true));
    ed.g().OnMouseDblClick(x, y, IMouseMod(true));
    ed.g().OnMouseUp(x, y, IMouseMod(true));
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(box->IsHidden());

  const IRECT ok = box->GetOKRECT();
  EXPECT_EQ(ok, IRECT(745, 248, 865, 284));
  ed.g().OnMouseDown(ok.MW(), ok.MH(), IMouseMod(true));
  ed.g().OnMouseUp(ok.MW(), ok.MH(), IMouseMod(true));
  EXPECT_TRUE(box->IsHidden());
  // The same point was swallowed while the box was shown; now it reaches button B, so the count is
  // exactly 1.
  ed.g().OnMouseDown(50, 670, IMouseMod(true));
  ed.g().OnMouseUp(50, 670, IMouseMod(true));
  EXPECT_EQ(clicks, 1);
}

TEST(MessageBox, IconFollowsTheKindAndTheInformationIconIsTheDefault)
{
  EXPECT_STREQ(IMessageboxControl::IconGlyph(1), "\xEF\x81\x99");
  EXPECT_STREQ(IMessageboxControl::IconGlyph(2), "\xEF\x81\xAA");
  EXPECT_STREQ(IMessageboxControl::IconGlyph(3), "\xEF\x81\x97");
  for (int kind : {0, 4, -1, 100})
    EXPECT_STREQ(IMessageboxControl::IconGlyph(kind), "\xEF\x81\x9A") << kind;
}

TEST(MessageBox, DrawsTheVeilTheBoxAndTheButtonAtBothScales)
{
  for (float scale : {1.f, 2.f})
  {
    ControlsEditor ed(1011, 718, scale);
    // White gives the veil a known colour beneath it, which the blend below depends on.
    ed.g().AttachPanelBackground(COLOR_WHITE);
    IMessageboxControl* box = MakeBox(718);
    ed.g().AttachControl(box);
    // Indexed by kind, so it needs an entry for each of the kinds 0 to 3.
    const char* titles[] = {"Sysex Import", "Question", "Warning", "Sysex Import"};
    for (int kind : {0, 1, 2, 3})
    {
      box->mKind = kind;
      box->mTitle = titles[kind];
      box->mMessage = "Imported 32 voices into the folder\n\tMy Bank\nfrom the file bank.syx; a very long "
                      "message wraps at the box's right edge and goes on below on a second line.";
      box->Hide(false);
      ed.window->RenderAll();
      // Pixels are read in device coordinates, so each logical position is multiplied by the
      // scale.
      const int s = static_cast<int>(scale);
      // The veil: the dimming colour at 0.9 over white.
      const IColor veil = ed.window->GetPixel(5 * s, 700 * s);
      // 0.9 * 75 + 0.1 * 255 = 93, with 2 allowed for rounding; only red is compared.
      EXPECT_NEAR(veil.R, 0.9 * 75 + 0.1 * 255, 2);
      EXPECT_EQ(ed.window->GetPixel(300 * s, 250 * s), COLOR_FRAME_BODY);
      EXPECT_EQ(ed.window->GetPixel(140 * s, 125 * s), COLOR_FRAME_TITLE);
      // 5 right of and 4 below the button's top left corner, away from its centre.
      EXPECT_EQ(ed.window->GetPixel(750 * s, 252 * s), IColor(255, 34, 34, 34)); // the OK button's face
      // Kind and scale are both in the name, so the eight pictures do not overwrite each other.
      ed.window->WritePNG(PicturePath("messagebox-kind" + std::to_string(kind) + "-x" + std::to_string(s) +
                                      ".png"));
    }
  }
}

} // namespace
