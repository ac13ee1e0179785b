#pragma once

namespace iplug::igraphics
{
class IGraphics;
class IParamDisplayControl;
class IPopupMenu;
class IVTWDiskPresetManagerControl;
} // namespace iplug::igraphics

class EditorLayoutHost;

// The information display and the preset manager, attached in this order. The plug-in fills the
// manager from its browser and keeps both while the editor is open.
struct HeaderDisplays
{
  iplug::igraphics::IParamDisplayControl* paramDisplay = nullptr;
  iplug::igraphics::IVTWDiskPresetManagerControl* presetManager = nullptr;
};
HeaderDisplays LayoutHeaderDisplays(iplug::igraphics::IGraphics& g, EditorLayoutHost& host);

// The save button and the MPE switch, attached after the displays.
void LayoutHeaderButtons(iplug::igraphics::IGraphics& g, EditorLayoutHost& host);

// Fills a new main menu and its "UI Size" submenu (which the main menu then owns), with the check
// mark on the item of this scale ("100%" for a scale that is none of the eight).
void BuildMainMenu(iplug::igraphics::IPopupMenu& mainMenu, iplug::igraphics::IPopupMenu* uiSizeMenu,
                   EditorLayoutHost& host, float scale);
// The item of the "UI Size" submenu that shows this scale, by exact comparison; 2 ("100%") otherwise.
int UISizeItemIndex(float scale);

// The cog at the header's right end that opens the main menu below itself.
void LayoutMainMenuButton(iplug::igraphics::IGraphics& g, iplug::igraphics::IPopupMenu& mainMenu);
