#pragma once
#include <string>

#include "toolkit/ISVG.h"

namespace iplug::igraphics
{

// Parsed SVG images by resource name, for the whole process, so that a second editor opening parses
// nothing. Thread-safe: two threads asking for the same name get the same document, parsed once.
class SVGCache
{
public:
  // The cached image, else the embedded resource of that name parsed and cached; invalid when
  // there is no such resource or it does not parse (failures are not cached).
  static ISVG Load(const std::string& name, float dpi = 72.f);
  // From bytes given by the caller, cached under the name.
  static ISVG LoadFromBytes(const std::string& name, const void* data, size_t size, float dpi = 72.f);
  static bool Contains(const std::string& name);
  // Drops every entry (documents in use stay alive through their handles).
  static void Clear();
};

} // namespace iplug::igraphics
