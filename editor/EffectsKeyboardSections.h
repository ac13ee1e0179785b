#pragma once

namespace iplug::igraphics
{
class IGraphics;
class IMessageboxControl;
} // namespace iplug::igraphics
class EditorLayoutHost;

// The "CHORUS", "DISTORTION" and "DELAY & REVERB" frames (the delay and reverb on two pages behind a
// tab strip, the delay's two TIME knobs of which "Delay Sync" shows one), then the keyboard strip:
// wheels, octave buttons, keyboard, TRANSPOSE, PB RANGE, MONO, DAC, DRIFT, GLIDE and GAIN.
void LayoutEffectsAndKeyboardSections(iplug::igraphics::IGraphics& g, EditorLayoutHost& host);

// The message box over the area (0, 0, 1011, height at the layout's start), hidden until a message
// comes; attached last, so it lies over everything.
iplug::igraphics::IMessageboxControl* LayoutMessageBox(iplug::igraphics::IGraphics& g, float areaHeight);
