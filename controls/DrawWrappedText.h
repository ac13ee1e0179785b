#pragma once
#include <string>
#include <vector>

#include "toolkit/IBlend.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IRECT.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

// Breaks the text into lines that fit the rectangle's width, word by word: a word wider than the
// width starts a line of its own and is broken between characters where the width ends.
// Separators are space, tab and line feed; a line feed starts a new line (two make an empty one).
// The tabs that open a source line are its indentation (four spaces each), which the line's
// wrapped continuations keep. Characters are whole UTF-8 characters, each measured alone with the
// style. A wrap never leaves an empty line behind. lines is replaced; it always holds at least one
// line.
void WrapTextLines(const IGraphics& g, const IText& style, const char* text, const IRECT& rect,
                   std::vector<std::string>& lines);

// Draws the wrapped lines one below the other, each line as high as the style's text box times
// lineSpacing, aligned in the rectangle by the style (top: from the top down; bottom: the last
// line at the bottom; middle: the block centred). Lines may run past the rectangle.
void DrawWrappedText(IGraphics& g, const IText& style, const char* text, const IRECT& rect,
                     const IBlend* blend = nullptr, float lineSpacing = 1.f);

// The length in bytes of the UTF-8 character that starts at s (1 for a stray or malformed byte, 0
// at the end of the string).
size_t Utf8CharLength(const char* s);

} // namespace iplug::igraphics
