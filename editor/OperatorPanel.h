#pragma once

#include <vector>

#include "toolkit/IGraphicsTypes.h"
#include "toolkit/ISVG.h"
#include "toolkit/IVStyle.h"

namespace iplug::igraphics
{
class IGraphics;
class IDropdownPanelControl;
class IVMultistageEnvelopeControl;
struct TabPage;
} // namespace iplug::igraphics

// Places one operator's controls on its tab page: the waveform dropdown (given, with the waveform
// pictures appended), the inverse switch, RATIO and OFFSET fields, PHASE, VEL. FREQ, VEL. SENS. and
// LEVEL knobs, the "ENVELOPE" caption (shared by every page, so not on it) and the envelope editor
// (given). paramBase is the operator's first parameter (8 k), tagBase its tag offset (9 k). The
// context owns every control; each gets its own copy of the hover function.
void BuildOperatorPanel(iplug::igraphics::IGraphics& g, iplug::igraphics::TabPage& page, int paramBase,
                        int tagBase, const iplug::igraphics::IVStyle& knobStyle,
                        const iplug::igraphics::IVStyle& valueFieldStyle,
                        iplug::igraphics::IDropdownPanelControl* waveform,
                        iplug::igraphics::IVMultistageEnvelopeControl* envelope,
                        const std::vector<iplug::igraphics::ISVG>& waveformPictures,
                        const std::vector<iplug::igraphics::ISVG>& inverseImages,
                        const iplug::igraphics::IParamHoverFunction& hover);
