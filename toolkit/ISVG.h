#pragma once
#include <memory>

#include "toolkit/SVGDocument.h"

namespace iplug::igraphics
{

// A shared handle to a loaded SVG image; invalid (null) when loading failed.
struct ISVG
{
  std::shared_ptr<const SVGDocument> mDoc;

  ISVG() = default;
  explicit ISVG(std::shared_ptr<const SVGDocument> doc) : mDoc(std::move(doc)) {}
  bool IsValid() const { return mDoc != nullptr; }
  explicit operator bool() const { return IsValid(); }
  float W() const { return mDoc ? mDoc->W() : 0.f; }
  float H() const { return mDoc ? mDoc->H() : 0.f; }
};

} // namespace iplug::igraphics
