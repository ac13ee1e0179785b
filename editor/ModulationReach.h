#pragma once
#include "controls/IModControl.h"

namespace iplug
{
class IParam;
}

// Where the engine takes a modulation destination that has a knob, as positions of that knob: the
// matrix's output is added in the engine's own units (amplitude for the levels, table samples for the
// phases, Hz for the cutoff ...), and the value it gives is mapped back through the knob's parameter.
// destination: EModDestination 1..12; param: the knob's parameter; filterType: "Filter Type", whose
// formant types move their formants instead of a cutoff. Both must outlive the function. A note's
// envelope and velocity are taken at their full value.
IModControl::ModReachFunction ModulationReach(int destination, const iplug::IParam& param,
                                              const iplug::IParam& filterType);
