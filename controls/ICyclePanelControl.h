#pragma once
#include <string>
#include <vector>

#include "toolkit/IControl.h"
#include "toolkit/ISVG.h"

namespace iplug::igraphics
{

class ITextActionControl;

// An enumerated parameter as one picture per value, between a previous and a next arrow button that
// step through the values and wrap around at both ends. Takes the bounds, the parameter, the
// pictures in value order, the hover function (may be empty), the arrow glyphs' style, the width of
// each arrow button in editor pixels, the background colour and the two glyphs (UTF-8). The buttons
// are attached with the panel, after it, so that they lie over its two ends.
class ICyclePanelControl : public IControl
{
public:
  ICyclePanelControl(const IRECT& bounds, int paramIdx, std::vector<ISVG> pictures,
                     IParamHoverFunction hoverFunc, const IText& glyphStyle, float buttonWidth,
                     const IColor& bgColor, const char* prevGlyph, const char* nextGlyph);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnResize() override;
  void OnAttached() override;
  void Draw(IGraphics& g) override;
  // The arrow buttons follow the panel.
  void Hide(bool hide) override;
  void SetDisabled(bool disable) override;

  // Steps to the previous or next value, wrapping around.
  void StepBack();
  void StepForward();
  // Sends the current index to the plug-in as the parameter's value.
  void SelectIndex();

  int GetCurrentIndex() const { return mCurrentIndex; }
  int GetLastIndex() const { return mLastIndex; }
  const IRECT& GetPrevRECT() const { return mPrevRect; }
  const IRECT& GetNextRECT() const { return mNextRect; }
  const IRECT& GetPictureRECT() const { return mPictureRect; }
  ITextActionControl* GetPrevButton() const { return mPrevButton; }
  ITextActionControl* GetNextButton() const { return mNextButton; }

private:
  // The value on screen: the parameter's, when linked.
  void FollowParameter();

  int mCurrentIndex = 0;
  int mLastIndex;
  IText mGlyphStyle;
  IRECT mPrevRect;
  IRECT mNextRect;
  IRECT mPictureRect;
  IColor mBGColor;
  float mButtonWidth;
  std::vector<ISVG> mPictures;
  IParamHoverFunction mHoverFunc;
  std::string mPrevGlyph;
  std::string mNextGlyph;
  ITextActionControl* mPrevButton = nullptr;
  ITextActionControl* mNextButton = nullptr;
};

} // namespace iplug::igraphics
