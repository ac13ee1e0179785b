#pragma once
#include <string>

#include "toolkit/IGraphics.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

// The text as it fits a width in the style: whole when it fits, else cut at the end on whole UTF-8
// characters (trailing spaces dropped) with an ellipsis after it; only the ellipsis, or nothing,
// where even that is too wide.
std::string EllipsizedText(const IGraphics& g, const IText& style, const std::string& text, float width);

} // namespace iplug::igraphics
