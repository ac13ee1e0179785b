/*
 * Decodes one character: the lead byte fixes the length, top bits and second-byte range, then each
 * continuation byte adds six bits; malformed input gives length 0.
 */
#include "platform/os/Utf8Char.h"

namespace os
{

Utf8Char ReadUtf8Char(std::string_view text, std::size_t pos)
{
  const auto byte = [&](std::size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(pos);
  if (lead < 0x80) return {1, lead};
  std::size_t length = 0;
  uint32_t codePoint = 0;
  uint8_t low = 0x80, high = 0xBF; // allowed range of the second byte
  // 0x80 to 0xC1 end in the failure branch: continuation bytes cannot lead, and 0xC0 or 0xC1 would
  // only encode values below 0x80.
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    length = 2;
    codePoint = lead & 0x1Fu;
  }
  else if (lead >= 0xE0 && lead <= 0xEF)
  {
    length = 3;
    codePoint = lead & 0x0Fu;
    if (lead == 0xE0) low = 0xA0;  // no overlong forms
    if (lead == 0xED) high = 0x9F; // no surrogates
  }
  else if (lead >= 0xF0 && lead <= 0xF4)
  {
    length = 4;
    codePoint = lead & 0x07u;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F; // nothing above U+10FFFF
  }
  else
    return {};
  // Must come before the reads below, which index text unchecked.
  if (pos + length > text.size()) return {};
  if (byte(pos + 1) < low || byte(pos + 1) > high) return {};
  for (std::size_t i = 1; i < length; ++i)
  {
    if (byte(pos + i) < 0x80 || byte(pos + i) > 0xBF) return {};
    // Bytes E2 82 AC go 0x2, 0x82, 0x20AC.
    codePoint = (codePoint << 6) | (byte(pos + i) & 0x3Fu);
  }
  return {length, codePoint};
}

} // namespace os
