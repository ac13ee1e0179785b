#pragma once

#include <string>
#include <vector>

#include "controls/IVMultistageEnvelopeControl.h"
#include "editor/EditorLayoutHost.h"
#include "editor/Palette.h"
#include "toolkit/IGraphics.h"

// The editor of envelope k (0..3 operators A..D in their colours and pictures, 4 and 5 the
// modulation envelopes in the accent), over the plug-in's edited envelope; every edit is reported.
inline iplug::igraphics::IVMultistageEnvelopeControl* MakeEnvelopeEditor(iplug::igraphics::IGraphics& g,
                                                                          EditorLayoutHost& host, int k,
                                                                          const iplug::igraphics::IRECT& bounds)
{
  using namespace iplug::igraphics;
  const std::string word = k < 4 ? std::string(OPERATOR_COLOR_WORDS[static_cast<size_t>(k)]) + "_" : "";
  auto pictures = [&](const char* stem)
  {
    return std::vector<ISVG>{g.LoadSVG((std::string(stem) + "_off_" + word + "26x14.svg").c_str()),
                             g.LoadSVG((std::string(stem) + "_on_" + word + "26x14.svg").c_str())};
  };
  const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[static_cast<size_t>(k)];
  auto* editor = new IVMultistageEnvelopeControl(bounds, host.EditedEnvelope(k), pictures("button_sus"),
                                                 pictures("button_loop"), c.curve, c.valueText, c.valueBackground,
                                                 c.labelText, c.labelBackground, c.background, c.grid,
                                                 c.sustainFrame);
  editor->SetActionFunction([&host, k](IControl*) { host.OnEnvelopeEdited(k); });
  return editor;
}

// The cog that opens an envelope's root menu with its top-left corner at the anchor.
iplug::igraphics::IActionFunction OpenEnvelopeMenuAction(iplug::igraphics::IPopupMenu* rootMenu, float anchorX, float anchorY);
