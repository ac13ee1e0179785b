#include "framework/FixedText.h"

#include <cstring>

namespace iplug
{

namespace
{
bool IsContinuationByte(unsigned char c)
{
  return (c & 0xC0) == 0x80;
}
} // namespace

void CopyFixedText(char* dst, std::size_t capacity, const char* src)
{
  if (!dst || capacity == 0) return;
  if (!src)
  {
    dst[0] = '\0';
    return;
  }
  std::size_t length = strnlen(src, capacity);
  if (length >= capacity)
  {
    length = capacity - 1;
    // Cutting before a continuation byte would leave a broken character: back up to its start.
    while (length > 0 && IsContinuationByte(static_cast<unsigned char>(src[length])))
      --length;
  }
  std::memcpy(dst, src, length);
  dst[length] = '\0';
}

} // namespace iplug
