#pragma once

namespace iplug::igraphics
{
class IGraphics;
}
class EditorLayoutHost;

// The "LFO" frame (two pages behind a tab strip: waveform, SYNC and FREE switches, two RATE knobs of
// which the sync switch shows one, DELAY), the "MOD MATRIX" frame (eight slots on two pages, with
// the SOURCE and DEST labels shared by both) and the waveform preview panel.
void LayoutLfoMatrixWaveformSections(iplug::igraphics::IGraphics& g, EditorLayoutHost& host);

// The knob of the free rate (or time) hides while the sync parameter is on, the synchronised one
// while it is off.
void ApplySyncKnobRule(iplug::igraphics::IGraphics& g, int syncParam, int freeParam, int syncedParam);
