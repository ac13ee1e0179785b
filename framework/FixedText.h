#pragma once

#include <cstddef>

namespace iplug
{

// Copies src into a fixed-size text field of capacity bytes (NUL included). Longer texts are cut
// at a UTF-8 character boundary, so a field never ends inside a multi-byte character. A null src
// gives an empty text.
void CopyFixedText(char* dst, std::size_t capacity, const char* src);

} // namespace iplug
