/*
 * Builds the header's interactive controls, the information display and the main menu, and passes
 * the user's actions on to the EditorLayoutHost. The callbacks hold the host by reference and the
 * menu by pointer, so both must outlive the controls and menus set up here. BuildMainMenu fills
 * the menu independently of the cog, which opens whatever the menu contains at the moment of the
 * click.
 */
#include "editor/HeaderLayout.h"

#include "controls/IParamDisplayControl.h"
#include "controls/ITWSVGSwitchControl.h"
#include "controls/ITextActionControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "editor/EditorLayoutHost.h"
#include "editor/EditorTags.h"
#include "editor/IconGlyphs.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IPopupMenu.h"

using namespace iplug::igraphics;

namespace
{
// Must keep the order of UISizeScales: one index picks the text here, the scale there and the menu
// tag.
const char* const kUISizeTexts[kNumUISizes] = {"80%", "90%", "100%", "110%", "125%", "150%", "175%", "200%"};
constexpr int kUISize100Index = 2;
} // namespace

// The returned pointers do not own anything: the context owns the controls, and the pointers are
// valid only while it holds them.
HeaderDisplays LayoutHeaderDisplays(IGraphics& g, EditorLayoutHost& host)
{
  HeaderDisplays d;
  d.paramDisplay = new IParamDisplayControl(IRECT(722, 502, 999, 619), TEXT_PARAM_DISPLAY, COLOR_FRAME_TITLE,
                                            COLOR_FRAME_BODY, 8.f);
  g.AttachControl(d.paramDisplay);
  const IText buttons(15, COLOR_TEXT, FONT_ICONS, EAlign::Center, EVAlign::Middle);
  d.presetManager = new IVTWDiskPresetManagerControl(
      IRECT(355, 3, 655, 27), buttons, TEXT_PRESET_NAME, [&host](int index) { host.ChoosePreset(index); }, false,
      24, kPrevGlyph, kNextGlyph, IColor(255, 15, 15, 15));
  d.presetManager->SetCurrentIndexFunction([&host] { return host.CurrentPresetIndex(); });
  g.AttachControl(d.presetManager);
  return d;
}

void LayoutHeaderButtons(IGraphics& g, EditorLayoutHost& host)
{
  g.AttachControl(new ITextActionControl(IRECT(663, 3, 679, 27), kSaveGlyph,
                                         [&host](IControl*) { host.SavePresetAs(); }, TEXT_ICON, COLOR_TRANSPARENT));
  const IParamHoverFunction hover = [&host](int param) { host.ShowHoveredParam(param); };
  g.AttachControl(new ITWSVGSwitchControl(
      IRECT(311, 6, 347, 24), {g.LoadSVG("button_mpe_off_36x18.svg"), g.LoadSVG("button_mpe_on_36x18.svg")},
      kParamMpe, hover));
}

// Index 2 is left out of the loop because it is the result of falling through anyway. A scale that
// differs from its table entry by a rounding error matches nothing and also gives 2.
int UISizeItemIndex(float scale)
{
  for (int i = 0; i < kNumUISizes; ++i)
    if (i != kUISize100Index && scale == UISizeScales[static_cast<size_t>(i)]) return i;
  return kUISize100Index;
}

void BuildMainMenu(IPopupMenu& mainMenu, IPopupMenu* uiSizeMenu, EditorLayoutHost& host, float scale)
{
  // Set before the submenu is added: the submenu takes the function of the menu that holds it.
  mainMenu.SetFunction([&host](IPopupMenu* menu) { host.OnMainMenu(menu); });
  mainMenu.AddItem("Init Preset", kMainMenuInitPreset);
  mainMenu.AddItem("Import Sysex...", kMainMenuImportSysex);
  mainMenu.AddSeparator();
  mainMenu.AddItem("Save Preset...", kMainMenuSavePreset);
  mainMenu.AddSeparator();
  // The size tags must stay consecutive: "110%" has index 3 and gets kMainMenuUISize80 + 3.
  for (int i = 0; i < kNumUISizes; ++i)
    uiSizeMenu->AddItem(kUISizeTexts[i], kMainMenuUISize80 + i,
                        i == kUISize100Index ? IPopupMenu::Item::kChecked : IPopupMenu::Item::kNoFlags);
  // The loop has ticked "100%"; this moves the single check mark to the current scale, for
  // instance to item 4 for "125%".
  uiSizeMenu->CheckItemAlone(UISizeItemIndex(scale));
  mainMenu.AddItem("UI Size", uiSizeMenu);
  mainMenu.AddSeparator();
  mainMenu.AddItem("Toggle Keyboard", kMainMenuToggleKeyboard);
  mainMenu.AddSeparator();
  mainMenu.AddItem("User Manual", kMainMenuUserManual);
}

void LayoutMainMenuButton(IGraphics& g, IPopupMenu& mainMenu)
{
  IPopupMenu* menu = &mainMenu;
  g.AttachControl(new ITextActionControl(
      IRECT(978, 0, 999, 30), kCogGlyph,
      [menu](IControl* button)
      {
        // The rectangle has no width or height: it is the point (978, 30), the button's lower left
        // corner.
        if (IGraphics* ui = button->GetUI()) ui->CreatePopupMenu(*button, *menu, IRECT(978, 30, 978, 30));
      },
      TEXT_ICON, COLOR_TRANSPARENT));
}
