#pragma once

namespace iplug::igraphics
{
class IGraphics;
}

// The editor's frame, the first step of every opening: the background gradient over the context's
// current height, mouse-over events, the four fonts, the eleven section frames, the header bar and
// the maker's, product's and version texts.
void LayoutFrame(iplug::igraphics::IGraphics& g);
