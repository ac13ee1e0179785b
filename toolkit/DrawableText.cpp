/*
 * Passes drawable UTF-8 through untouched and otherwise switches to a repaired copy held in the
 * object, with null read as empty text.
 */
#include "toolkit/DrawableText.h"

#include "platform/os/Utf8Char.h"

namespace iplug::igraphics
{

namespace
{

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// Well formed, yet refused by cairo.
bool IsNoncharacter(uint32_t cp)
{
  // The mask drops the lowest bit, so the last two code points of each plane match: 0x1FFFF gives
  // 0xFFFE.
  return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFEu) == 0xFFFEu;
}

} // namespace

DrawableText::DrawableText(const char* text) : mText(text ? text : "")
{
  const std::string_view bytes(mText);
  if (IsDrawable(bytes)) return;
  mRepaired = Repaired(bytes);
  mText = mRepaired.c_str();
}

bool DrawableText::IsDrawable(std::string_view bytes)
{
  for (size_t pos = 0; pos < bytes.size();)
  {
    const os::Utf8Char c = os::ReadUtf8Char(bytes, pos);
    if (c.length == 0 || IsNoncharacter(c.codePoint)) return false;
    pos += c.length;
  }
  return true;
}

std::string DrawableText::Repaired(std::string_view bytes)
{
  std::string out;
  out.reserve(bytes.size() + 8);
  for (size_t pos = 0; pos < bytes.size();)
  {
    const os::Utf8Char c = os::ReadUtf8Char(bytes, pos);
    if (c.length == 0 || IsNoncharacter(c.codePoint))
      out += kReplacement;
    else
      out.append(bytes.substr(pos, c.length));
    // A malformed byte has length 0, so stepping by one keeps the loop moving; a noncharacter is
    // skipped whole for one replacement.
    pos += c.length == 0 ? 1 : c.length;
  }
  return out;
}

} // namespace iplug::igraphics
