#pragma once

#include "resources/generator/GlyphOutliner.h"
#include "resources/generator/NamedImage.h"

// The sixteen algorithm diagrams "fm_alg_01.svg" to "fm_alg_16.svg", 64 x 70 (the algorithm panel's
// picture area), drawn from the engine's algorithm table: operator boxes in their colours, modulation
// arrows, the carriers' lines to the output bar and the feedback loop on D.
void AddAlgorithmDiagrams(ImageList& images, const GlyphOutliner& labelFont);
