#pragma once

namespace iplug::igraphics
{
class IGraphics;
}
class EditorLayoutHost;

// The "OPERATOR" frame: a page per operator A..D (waveform selector with its pictures, inverse switch,
// RATIO and OFFSET, four knobs, envelope editor and the "Envelope Presets" cog), the tab strip that
// shows one of them, and the operator link switch. Opens on operator A.
void LayoutOperatorSection(iplug::igraphics::IGraphics& g, EditorLayoutHost& host);
