#pragma once

#include "controls/IVTWKnobControl.h"
#include "editor/ControlStyles.h"

// The knob every section places: label and value bars 20 high with a gap of 4, -135 to 135 degrees
// from -135, vertical drag at gearing 4, prompts off, value neither editable nor in the widget.
struct SectionKnob
{
  iplug::igraphics::IRECT bounds;
  int param = -1;
  const char* label = "";
  float radius = 27.f;
  float arcThickness = 3.f;
  int displayFlags = 0;
  bool bipolar = false;
  int modSlots = 0;
  const iplug::igraphics::IVStyle* style = &STYLE_KNOB;
};

inline IVTWKnobControl* MakeSectionKnob(const SectionKnob& k,
                                                          const iplug::igraphics::IParamHoverFunction& hover)
{
  auto* knob = new IVTWKnobControl(k.bounds, k.radius, 20.f, 20.f, 4.f, k.param, k.label, *k.style,
                                                     hover, k.bipolar, false, false, false, -135.f, 135.f, -135.f,
                                                     iplug::igraphics::EDirection::Vertical, k.displayFlags, 4.0,
                                                     k.arcThickness, true);
  if (k.modSlots > 0) knob->SetNumModSlots(k.modSlots);
  return knob;
}
