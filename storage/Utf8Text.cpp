#include "storage/Utf8Text.h"

#include <cstdint>

namespace storage
{

namespace
{
// Length of the well-formed character at text[pos], or 0 when the byte there starts none.
std::size_t CharLength(std::string_view text, std::size_t pos)
{
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF)
    length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    if (lead == 0xE0) low = 0xA0;  // no overlong forms
    if (lead == 0xED) high = 0x9F; // no surrogates
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
  }
  else
    return 0;
  if (pos + length > text.size()) return 0;
  if (byte(pos + 1) < low || byte(pos + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) return 0;
  return length;
}
} // namespace

std::string ValidUtf8(std::string_view text)
{
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  while (pos < text.size())
  {
    const std::size_t length = CharLength(text, pos);
    if (length == 0)
    {
      out.push_back('_');
      ++pos;
      continue;
    }
    out.append(text.substr(pos, length));
    pos += length;
  }
  return out;
}

std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes)
{
  if (text.size() <= maxBytes) return text;
  std::size_t end = maxBytes;
  // Step back over continuation bytes to the start of the character that the cut would split.
  // A character has at most three continuation bytes; longer runs are malformed and cut anywhere.
  const auto isContinuation = [&](std::size_t i) { return (static_cast<uint8_t>(text[i]) & 0xC0) == 0x80; };
  while (end > 0 && maxBytes - end < 3 && isContinuation(end))
    --end;
  if (isContinuation(end)) end = maxBytes;
  return text.substr(0, end);
}

} // namespace storage
