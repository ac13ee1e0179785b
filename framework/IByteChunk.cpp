/*
 * Appends values, texts and whole chunks to one byte vector and reads them back by position.
 * Writers check that the new size fits an int, grow the vector through ReserveFor and return the
 * new size; readers take a start position and return the one after the data, so reads can be
 * chained in the order of writing. A read or write that fails returns -1, and running out of
 * memory is reported that way too, not as an exception.
 */
#include "framework/IByteChunk.h"

#include <climits>
#include <stdexcept>

namespace iplug
{

// Rounds the capacity up to whole steps: 5000 bytes need (5000 + 4095) / 4096 = 2 steps, so 8192
// are reserved. The size must not be negative.
bool IByteChunk::ReserveFor(int newSize)
{
  const size_t needed = static_cast<size_t>(newSize);
  if (needed <= mBytes.capacity()) return true;
  const size_t steps = (needed + kGrowthStep - 1) / kGrowthStep;
  try
  {
    mBytes.reserve(steps * kGrowthStep);
  }
  catch (const std::exception&)
  {
    return false;
  }
  return true;
}

int IByteChunk::PutBytes(const void* pSrc, int nBytes)
{
  if (nBytes < 0 || (nBytes > 0 && !pSrc) || nBytes > INT_MAX - Size()) return -1;
  const int newSize = Size() + nBytes;
  if (!ReserveFor(newSize)) return -1;
  const uint8_t* pBytes = static_cast<const uint8_t*>(pSrc);
  mBytes.insert(mBytes.end(), pBytes, pBytes + nBytes);
  return newSize;
}

int IByteChunk::GetBytes(void* pDst, int nBytes, int startPos) const
{
  // Written as a subtraction so that a huge count cannot overflow past the check.
  if (startPos < 0 || nBytes < 0 || startPos > Size() || nBytes > Size() - startPos || (nBytes > 0 && !pDst))
    return -1;
  if (nBytes > 0) std::memcpy(pDst, mBytes.data() + startPos, static_cast<size_t>(nBytes));
  return startPos + nBytes;
}

int IByteChunk::PutStr(const char* str)
{
  const size_t length = str ? std::strlen(str) : 0;
  if (length > static_cast<size_t>(INT_MAX - 4) || static_cast<int>(length) + 4 > INT_MAX - Size()) return -1;
  const int32_t length32 = static_cast<int32_t>(length);
  // Room for the length and the text is reserved at once, so neither PutBytes below can fail and
  // leave a length without its text.
  if (!ReserveFor(Size() + 4 + length32)) return -1;
  PutBytes(&length32, 4);
  return PutBytes(str, length32);
}

int IByteChunk::GetStr(std::string& str, int startPos) const
{
  int32_t length = 0;
  const int textPos = GetBytes(&length, 4, startPos);
  if (textPos < 0 || length < 0 || length > Size() - textPos) return -1;
  try
  {
    str.assign(reinterpret_cast<const char*>(mBytes.data()) + textPos, static_cast<size_t>(length));
  }
  catch (const std::exception&)
  {
    return -1;
  }
  return textPos + length;
}

int IByteChunk::PutChunk(const IByteChunk& other)
{
  // Resize first and copy after, so that appending a chunk to itself reads its original bytes.
  const int oldSize = Size();
  // Read before Resize, which would change it when other is this same chunk.
  const int otherSize = other.Size();
  if (otherSize > INT_MAX - oldSize || Resize(oldSize + otherSize) < 0) return -1;
  if (otherSize > 0) std::memmove(mBytes.data() + oldSize, other.GetData(), static_cast<size_t>(otherSize));
  return oldSize + otherSize;
}

int IByteChunk::Resize(int newSize)
{
  if (newSize < 0 || !ReserveFor(newSize)) return -1;
  mBytes.resize(static_cast<size_t>(newSize), 0);
  return newSize;
}

} // namespace iplug
