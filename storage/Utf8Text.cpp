#include "storage/Utf8Text.h"

#include <cstdint>

#include "platform/os/Utf8Char.h"

namespace storage
{

namespace
{
std::size_t CharLength(std::string_view text, std::size_t pos)
{
  return os::ReadUtf8Char(text, pos).length;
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
