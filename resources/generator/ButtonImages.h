#pragma once

#include "resources/generator/GlyphOutliner.h"
#include "resources/generator/NamedImage.h"

// Every switch and tab picture, on and off, at the size its name carries. The label is outlined from
// the embedded font. On: filled in the operator or accent colour with a dark label; off: dark with
// the colour dimmed.
void AddButtonImages(ImageList& images, const GlyphOutliner& labelFont);
