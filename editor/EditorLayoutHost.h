#pragma once

#include "toolkit/IControl.h"

class EnvelopeStages;
class Waveform;

namespace iplug::igraphics
{
class IPopupMenu;
}

// What the editor's layout asks of the plug-in: the actions its controls run and the data they show.
// The plug-in implements it; the layout keeps no pointer beyond the controls' own actions, which run
// only while the editor (and so the plug-in) is there.
class EditorLayoutHost
{
public:
  virtual ~EditorLayoutHost() = default;

  // The hovered parameter's name and value in the information display.
  virtual void ShowHoveredParam(int paramIdx) = 0;
  // The header: the preset manager's choice, its current index, the save button, the main menu.
  virtual void ChoosePreset(int index) = 0;
  virtual int CurrentPresetIndex() const = 0;
  virtual void SavePresetAs() = 0;
  virtual void OnMainMenu(iplug::igraphics::IPopupMenu* menu) = 0;

  // Operator link, the link switch's setting.
  virtual bool IsOperatorLinkOn() const = 0;
  virtual void ToggleOperatorLink() = 0;
  virtual void ShowOperatorLink() = 0;

  // Envelope k (0..3 operators A..D, 4 and 5 the modulation envelopes) as the editors edit it, the
  // notice of an edit, and its root menu ("Envelope Presets" and the copy items) of this opening.
  virtual EnvelopeStages* EditedEnvelope(int k) = 0;
  virtual void OnEnvelopeEdited(int k) = 0;
  virtual iplug::igraphics::IPopupMenu* EnvelopeRootMenu(int k) = 0;

  // The waveform preview whose samples the waveform panel plots, one per pixel.
  virtual const Waveform& Preview() const = 0;
};
