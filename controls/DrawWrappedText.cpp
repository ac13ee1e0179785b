#include "controls/DrawWrappedText.h"

#include <cstring>

namespace iplug::igraphics
{

size_t Utf8CharLength(const char* s)
{
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead == 0) return 0;
  size_t n = 1;
  if (lead >= 0xF0 && lead < 0xF8)
    n = 4;
  else if (lead >= 0xE0)
    n = lead < 0xF0 ? 3 : 1;
  else if (lead >= 0xC2)
    n = 2;
  // A terminating zero is no continuation byte, so a character cut off by the end of the string
  // fails here and nothing beyond the zero is read: E2 82 00 gives 1, not 3.
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 1; // cut short: the lead byte alone
  return n;
}

namespace
{

constexpr const char* kIndentUnit = "    ";

class LineWrapper
{
public:
  LineWrapper(const IGraphics& g, const IText& style, double width, std::vector<std::string>& lines)
      : mG(g), mStyle(style), mWidth(width), mLines(lines)
  {
    // Wrap and AppendWord write to mLines.back(), so a line must exist before the first character
    // is read.
    mLines.assign(1, std::string());
    mSpaceWidth = Measure(" ");
    mIndentWidth = Measure(kIndentUnit);
  }

  void Run(const char* text)
  {
    bool lineStart = true; // at the text's start or just after a line feed
    for (const char* p = text; *p;)
    {
      const size_t len = Utf8CharLength(p);
      const char c = *p;
      if (c == ' ')
        Space();
      else if (c == '\t')
        Tab(p, lineStart);
      else if (c == '\n')
        LineFeed();
      else
        Character(p, len);
      lineStart = c == '\n';
      p += len;
    }
    if (mU + mW > mWidth) Wrap(true);
    AppendWord();
  }

private:
  double Measure(const char* s) const
  {
    IRECT r;
    return mG.MeasureText(mStyle, s, r);
  }

  // A new line (with the indentation when asked), unless the current one holds no word yet:
  // wrapping then would only leave an empty line behind.
  void Wrap(bool indent)
  {
    if (!mLineHasWord) return;
    // mWord and mW stay untouched: the pending word moves to the new line with its width.
    mLines.emplace_back();
    mU = 0.0;
    mLineHasWord = false;
    if (!indent) return;
    for (int i = 0; i < mIndent; ++i)
    {
      mLines.back() += kIndentUnit;
      mU += mIndentWidth;
    }
  }

  void AppendWord()
  {
    if (mWord.empty()) return;
    mLines.back() += mWord;
    mWord.clear();
    mLineHasWord = true;
  }

  void Character(const char* p, size_t len)
  {
    if (mU > mWidth) Wrap(true);
    const std::string ch(p, len);
    const double w = Measure(ch.c_str());
    // A word that no line can hold is broken: what fits a line goes onto one of its own.
    if (!mWord.empty() && mW + w > mWidth - mIndent * mIndentWidth)
    {
      if (mU + mW > mWidth) Wrap(true);
      AppendWord();
      mW = 0.0;
      Wrap(true);
    }
    mWord += ch;
    mW += w;
  }

  // With a width of 50 and 10 per character, "ab cd ef" becomes "ab cd" and "ef": after "cd" mU is
  // 60, so the space is not written, but the excess stays in mU and makes Character wrap before
  // the "e".
  void Space()
  {
    if (mU + mW > mWidth) Wrap(true);
    AppendWord();
    mU += mW + mSpaceWidth;
    if (mU <= mWidth) mLines.back() += ' ';
    mW = 0.0;
  }

  void Tab(const char* p, bool lineStart)
  {
    if (lineStart)
    {
      int run = 0;
      // The whole run is counted at its first tab; Run passes the remaining tabs with lineStart
      // false, so they add width but no further indentation.
      while (p[run] == '\t')
        ++run;
      mIndent += run;
    }
    if (mU + mW > mWidth) Wrap(false);
    AppendWord();
    mU += mW + mIndentWidth;
    if (mU <= mWidth) mLines.back() += kIndentUnit;
    mW = 0.0;
  }

  void LineFeed()
  {
    if (mU + mW > mWidth) Wrap(false);
    AppendWord();
    mLines.emplace_back();
    mLineHasWord = false;
    mIndent = 0;
    mU = 0.0;
    mW = 0.0;
  }

  const IGraphics& mG;
  const IText& mStyle;
  double mWidth;
  std::vector<std::string>& mLines;
  double mSpaceWidth = 0.0;
  double mIndentWidth = 0.0;
  std::string mWord;
  double mU = 0.0; // width of the current line, without the word
  double mW = 0.0; // width of the word
  int mIndent = 0; // tabs at the start of the current source line
  bool mLineHasWord = false;
};

} // namespace

void WrapTextLines(const IGraphics& g, const IText& style, const char* text, const IRECT& rect,
                   std::vector<std::string>& lines)
{
  LineWrapper wrapper(g, style, rect.W(), lines);
  if (text) wrapper.Run(text);
}

void DrawWrappedText(IGraphics& g, const IText& style, const char* text, const IRECT& rect,
                     const IBlend* blend, float lineSpacing)
{
  std::vector<std::string> lines;
  WrapTextLines(g, style, text, rect, lines);
  IRECT box;
  // A fixed sample gives each line the same height whatever it contains, empty lines included.
  g.MeasureText(style, "TEXT", box);
  const float h = box.H() * lineSpacing;
  const float n = static_cast<float>(lines.size());
  const IText lineStyle = style.WithVAlign(EVAlign::Middle);
  for (size_t k = 0; k < lines.size(); ++k)
  {
    const float i = static_cast<float>(k);
    // Three lines of 20 in a rectangle from 0 to 100 start at 0 (top), 40 (bottom) or 20 (middle).
    float y = rect.T + i * h;
    if (style.mVAlign == EVAlign::Bottom)
      y = rect.B - (n - i) * h;
    else if (style.mVAlign == EVAlign::Middle)
      y = rect.T + (rect.H() - h * n) / 2.f + i * h;
    g.DrawText(lineStyle, lines[k].c_str(), IRECT(rect.L, y, rect.R, y + h), blend);
  }
}

} // namespace iplug::igraphics
