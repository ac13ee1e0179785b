#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace os
{

// One UTF-8 character read from a text that may hold any bytes.
struct Utf8Char
{
  std::size_t length = 0; // bytes; 0 when the byte at the position starts no well-formed character
  uint32_t codePoint = 0;
};

// The character at text[pos] (pos inside the text). Well formed as RFC 3629 says: no overlong
// forms, no surrogates, nothing above U+10FFFF, no character cut off by the end of the text.
Utf8Char ReadUtf8Char(std::string_view text, std::size_t pos);

} // namespace os
