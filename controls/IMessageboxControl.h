#pragma once
#include <memory>
#include <string>

#include "toolkit/IControl.h"
#include "toolkit/IVButtonControl.h"
#include "toolkit/IVStyle.h"

namespace iplug::igraphics
{

// A modal message: while shown it veils the whole editor, takes every click and shows a box with a
// title bar, an icon chosen by the kind, the word-wrapped message and an "OK" button that hides it.
// To show a message, set mKind, mTitle and mMessage and call Hide(false). Hidden at construction.
class IMessageboxControl : public IControl
{
public:
  enum EKind
  {
    kInformation = 0, // also any value not listed
    kQuestion = 1,
    kWarning = 2,
    kError = 3
  };

  // area: what the box veils and takes the clicks of (the editor; the box grows to the whole
  // editor whenever it is shown). box: the message box inside it.
  IMessageboxControl(const IRECT& area, const IRECT& box, const IText& titleStyle, float titleBarHeight,
                     const IText& messageStyle, const IText& iconStyle, const IColor& frameColor,
                     const IColor& boxColor, const IColor& dimColor, const IVStyle& buttonStyle);
  ~IMessageboxControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void Draw(IGraphics& g) override;
  void Hide(bool hide) override;

  // The icon font's glyph (UTF-8) for a kind.
  static const char* IconGlyph(int kind);

  const IRECT& GetBoxRECT() const { return mBox; }
  const IRECT& GetOKRECT() const { return mOKRect; }

  int mKind = kInformation;
  std::string mTitle;
  std::string mMessage;

private:
  void CoverEditor();

  IRECT mBox;
  IRECT mOKRect;
  IText mTitleStyle;
  IText mMessageStyle;
  IText mIconStyle;
  float mTitleBarHeight;
  IColor mFrameColor;
  IColor mBoxColor;
  IColor mDimColor;
  std::unique_ptr<IVButtonControl> mOKButton; // not attached: the box forwards clicks and draws it
  bool mOKPressed = false;
};

} // namespace iplug::igraphics
