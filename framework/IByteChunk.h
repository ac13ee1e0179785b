#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace iplug
{

// Growable byte buffer for state and presets. Values are stored as their raw bytes in machine
// order, which on x86-64 is little-endian. Reads never touch bytes outside the buffer: a read
// that does not fit, or starts at a negative position, returns -1 and leaves its target alone.
// Writes allocate (main thread only); a write that cannot grow the buffer returns -1.
class IByteChunk
{
public:
  static constexpr int kGrowthStep = 4096; // capacity grows in whole steps of this many bytes

  IByteChunk() = default;

  // Appends the value's bytes; returns the new size, or -1 when the buffer could not grow.
  template <class T> int Put(const T* pValue)
  {
    static_assert(std::is_trivially_copyable_v<T>, "only trivially copyable values are stored as bytes");
    return PutBytes(pValue, static_cast<int>(sizeof(T)));
  }

  // Reads a value starting at startPos; returns the position after it, or -1.
  template <class T> int Get(T* pValue, int startPos) const
  {
    static_assert(std::is_trivially_copyable_v<T>, "only trivially copyable values are read as bytes");
    return GetBytes(pValue, static_cast<int>(sizeof(T)), startPos);
  }

  // Appends nBytes from pSrc; returns the new size, or -1 (negative count, null source with a
  // positive count, size overflow, or no memory).
  int PutBytes(const void* pSrc, int nBytes);
  // Copies nBytes starting at startPos into pDst; returns the position after them, or -1.
  int GetBytes(void* pDst, int nBytes, int startPos) const;

  // A 32-bit length, then the bytes without a terminator. A null text counts as empty.
  int PutStr(const char* str);
  // Reads a text written by PutStr; returns the position after it, or -1 (str untouched).
  int GetStr(std::string& str, int startPos) const;

  // Appends all bytes of another chunk; returns the new size, or -1.
  int PutChunk(const IByteChunk& other);

  int Size() const { return static_cast<int>(mBytes.size()); }
  // Sets the size; bytes added are zero. Returns the new size, or -1 (negative size, no memory).
  int Resize(int newSize);
  void Clear() { mBytes.clear(); }
  uint8_t* GetData() { return mBytes.data(); }
  const uint8_t* GetData() const { return mBytes.data(); }
  bool IsEqual(const IByteChunk& other) const { return mBytes == other.mBytes; }

private:
  bool ReserveFor(int newSize);

  std::vector<uint8_t> mBytes;
};

} // namespace iplug
