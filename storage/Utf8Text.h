#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace storage
{

// The text with every byte that is not part of a well-formed UTF-8 character replaced by "_"
// (overlong forms, surrogates and code points above U+10FFFF count as malformed).
std::string ValidUtf8(std::string_view text);

// The longest prefix of at most maxBytes bytes that does not end inside a UTF-8 character.
std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes);

} // namespace storage
