#pragma once

namespace iplug::igraphics
{
class IGraphics;
}
class EditorLayoutHost;

// The "ALGORITHM" frame (algorithm pictures, FEEDBACK, FM AMT), the "FILTER" frame (type caption,
// CUTOFF, RESO, VEL. SENS.) and the "MOD ENV" frame: the two modulation envelopes' pages behind a
// tab strip, each with its editor and "Envelope Presets" cog. Opens on modulation envelope 1.
void LayoutAlgorithmFilterModEnvSections(iplug::igraphics::IGraphics& g, EditorLayoutHost& host);
