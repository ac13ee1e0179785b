/*
 * Shows a modal message with an icon and an OK button over a dimmed editor. The control itself
 * covers the whole editor so that it receives the clicks, while mBox keeps the place of the
 * visible box. The button is owned here and not attached to the graphics, so this class draws it
 * and passes the mouse events on to it. Pressing OK leads back to Hide.
 */
#include "controls/IMessageboxControl.h"

#include "controls/DrawWrappedText.h"
#include "toolkit/IGraphics.h"

namespace iplug::igraphics
{

IMessageboxControl::IMessageboxControl(const IRECT& area, const IRECT& box, const IText& titleStyle,
                                       float titleBarHeight, const IText& messageStyle,
                                       const IText& iconStyle, const IColor& frameColor,
                                       const IColor& boxColor, const IColor& dimColor,
                                       const IVStyle& buttonStyle)
    : IControl(area), mBox(box), mOKRect(box.R - 136.f, box.B - 52.f, box.R - 16.f, box.B - 16.f),
      mTitleStyle(titleStyle), mMessageStyle(messageStyle), mIconStyle(iconStyle),
      mTitleBarHeight(titleBarHeight), mFrameColor(frameColor), mBoxColor(boxColor), mDimColor(dimColor)
{
  // The callback captures this, which is sound because the button is a member and does not outlive
  // the box.
  mOKButton = std::make_unique<IVButtonControl>(
      mOKRect, [this](IControl*) { Hide(true); }, "OK", buttonStyle, true, true);
  mOKButton->OnResize();
  // A quick second click on "OK" is a click like the first.
  SetMouseDblAsSingleClick(true);
  Hide(true);
}

IMessageboxControl::~IMessageboxControl() = default;

// The code points lie in Unicode's private use area, so the font of mIconStyle has to supply these
// glyphs. A kind without a case gets the last one.
const char* IMessageboxControl::IconGlyph(int kind)
{
  switch (kind)
  {
  case kQuestion:
    return "\xEF\x81\x99"; // U+F059
  case kWarning:
    return "\xEF\x81\xAA"; // U+F06A
  case kError:
    return "\xEF\x81\x97"; // U+F057
  default:
    return "\xEF\x81\x9A"; // U+F05A
  }
}

void IMessageboxControl::CoverEditor()
{
  // Modal over the whole editor, also when it grew since the layout (the keyboard strip shown).
  if (GetUI() && GetRECT() != GetUI()->GetBounds()) SetTargetAndDrawRECTs(GetUI()->GetBounds());
}

void IMessageboxControl::Hide(bool hide)
{
  // The bounds are renewed before the box appears, so it covers the editor from the start.
  if (!hide) CoverEditor();
  IControl::Hide(hide);
}

void IMessageboxControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // Every other click is swallowed.
  mOKPressed = mOKRect.Contains(x, y);
  if (mOKPressed) mOKButton->OnMouseDown(x, y, mod);
  SetDirty(false);
}

void IMessageboxControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  // The button shows released again the next time the box is shown.
  if (mOKPressed) mOKButton->OnMouseUp(x, y, mod);
  mOKPressed = false;
}

void IMessageboxControl::Draw(IGraphics& g)
{
  // The editor may also grow while the box is open, so the bounds are checked at each redraw.
  CoverEditor();
  const IBlend veil(EBlend::Default, 0.9f);
  g.FillRect(mDimColor, g.GetBounds(), &veil);
  g.FillRect(mBoxColor, mBox);
  const IRECT titleBar(mBox.L, mBox.T, mBox.R, mBox.T + mTitleBarHeight);
  g.FillRect(mFrameColor, titleBar);
  g.DrawRect(mFrameColor, mBox);
  if (!mTitle.empty()) g.DrawText(mTitleStyle, mTitle.c_str(), titleBar);
  g.DrawText(mIconStyle, IconGlyph(mKind), IRECT(mBox.L + 16.f, mBox.T + 35.f, mBox.L + 50.f, mBox.T + 85.f));
  // With top alignment DrawWrappedText does not use the rectangle's bottom, so a message taller
  // than these 25 pixels runs on downwards.
  const IText messageStyle = mMessageStyle.WithAlign(EAlign::Near).WithVAlign(EVAlign::Top);
  DrawWrappedText(g, messageStyle, mMessage.c_str(),
                  IRECT(mBox.L + 66.f, mBox.T + 40.f, mBox.R - 16.f, mBox.T + 65.f), nullptr, 1.f);
  mOKButton->Draw(g);
}

} // namespace iplug::igraphics
