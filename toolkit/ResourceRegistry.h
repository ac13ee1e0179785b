#pragma once
#include <cstddef>
#include <string>

namespace iplug::igraphics
{

// Bytes compiled into the library (fonts, images), found by file name. Process-wide and thread-safe;
// the bytes must stay valid for the life of the process (static arrays).
class ResourceRegistry
{
public:
  struct Bytes
  {
    const unsigned char* data = nullptr;
    size_t size = 0;
    explicit operator bool() const { return data != nullptr && size > 0; }
  };

  // A second registration under the same name replaces the first.
  static void Register(const std::string& name, const void* data, size_t size);
  // Empty bytes when the name is unknown.
  static Bytes Find(const std::string& name);
};

} // namespace iplug::igraphics
