/*
 * Attaches the static backdrop of the editor: a gradient, the section boxes from one table, then
 * the header bar and its texts. Only the gradient reads the context's size; boxes and texts lie at
 * fixed coordinates. Controls are drawn in the order they are attached, so whatever the other
 * layout functions attach afterwards lies on top of these frames.
 */
#include "editor/FrameLayout.h"

#include "controls/IFrameLabelControl.h"
#include "editor/EditorResources.h"
#include "editor/EditorSizes.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IPanelControl.h"
#include "toolkit/ITextControl.h"

using namespace iplug::igraphics;

namespace
{

constexpr float kFrameTitleBarHeight = 21.f;

struct Frame
{
  const char* title;
  IRECT bounds;
  bool showTitleBar;
};

// Bounds are left, top, right, bottom, with 12 pixels between neighbours: OPERATOR ends at x 491
// and ALGORITHM starts at 503. The section layouts repeat these edges as literals of their own, so
// a box moved here leaves its controls behind unless they move too.
const Frame kFrames[] = {
    {"OPERATOR", {12, 42, 491, 325}, true},
    {"ALGORITHM", {503, 42, 763, 159}, true},
    {"FILTER", {775, 42, 999, 159}, true},
    {"MOD ENV", {503, 171, 999, 325}, true},
    {"LFO", {12, 337, 190, 490}, true},
    {"MOD MATRIX", {202, 337, 563, 490}, true},
    {"WAVEFORM", {575, 337, 999, 490}, true},
    {"CHORUS", {12, 502, 174, 619}, true},
    {"DISTORTION", {186, 502, 442, 619}, true},
    // The trailing spaces move the centred words left of the delay and reverb tabs.
    {"DELAY & REVERB        ", {454, 502, 710, 619}, true},
    // The box behind the right part of the keyboard strip.
    {"", {669, 631, 999, 706}, false},
};

IText HeaderText(float size, const IColor& color, EAlign align)
{
  return IText(size, color, FONT_ROBOTO_CONDENSED, align, EVAlign::Middle);
}

} // namespace

void LayoutFrame(IGraphics& g)
{
  const float w = static_cast<float>(g.Width());
  const float h = static_cast<float>(g.Height());
  // Both end points have x = w / 2, so the gradient runs straight down from the top edge to the
  // bottom edge.
  g.AttachPanelBackground(IPattern::CreateLinearGradient(w / 2, 0, w / 2, h,
                                                         {{COLOR_BG_GRADIENT_TOP, 0.f}, {COLOR_BG_GRADIENT_BOTTOM, 1.f}}));
  g.EnableMouseOver(true);
  g.EnableMultiTouch(g.PlatformSupportsMultiTouch());
  EditorResources::Register();
  for (const EditorFont& font : EDITOR_FONTS)
    g.LoadFont(font.id, font.file);

  for (const Frame& f : kFrames)
    g.AttachControl(new IFrameLabelControl(f.bounds, f.title, TEXT_FRAME_LABEL, kFrameTitleBarHeight,
                                           COLOR_FRAME_TITLE, COLOR_FRAME_BODY, f.showTitleBar));
  // Must come before the two name texts, which would otherwise disappear under the opaque bar.
  g.AttachControl(new IPanelControl(IRECT(0, 0, kEditorWidth, 30), COLOR_HEADER_BG));
  g.AttachControl(new ITextControl(IRECT(10, 0, 110, 30), "TALLOWICK",
                                   HeaderText(25, IColor(255, 204, 204, 204), EAlign::Near), COLOR_TRANSPARENT));
  g.AttachControl(new ITextControl(IRECT(110, 0, 170, 30), "KORVA",
                                   HeaderText(25, IColor(255, 138, 217, 255), EAlign::Near), COLOR_TRANSPARENT));
  // In the keyboard strip's band: seen only while the strip is shown.
  g.AttachControl(new ITextControl(IRECT(849, 709, 999, 718), "v1.4.0 CLAP",
                                   HeaderText(11, COLOR_WHITE, EAlign::Far), COLOR_TRANSPARENT));
}
