#pragma once
#include <string>
#include <vector>

#include "toolkit/ICaptionControl.h"
#include "toolkit/ISVG.h"

namespace iplug::igraphics
{

// An enumerated parameter as a picture panel: an optional title bar, a box with the value's display
// text and a small arrow, and the value's picture near the bottom. A click below the title bar opens
// the value menu. Takes the bounds, the parameter, the hover function (may be empty), the title's
// style, the title (may be empty), the title bar's height, the title bar colour, the box text style,
// the body colour, the picture area's width and height, and the margin (the box's side inset and the
// picture's distance from the bottom), all in editor pixels. The pictures are added after
// construction, one per value (and per value plus the largest picture offset in use).
class IDropdownPanelControl : public ICaptionControl
{
public:
  IDropdownPanelControl(const IRECT& bounds, int paramIdx, IParamHoverFunction hoverFunc,
                        const IText& titleStyle, const char* title, float titleHeight,
                        const IColor& titleColor, const IText& boxTextStyle, const IColor& bodyColor,
                        float pictureWidth, float pictureHeight, float margin);

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override;
  void OnResize() override;
  void Draw(IGraphics& g) override;

  void AddPicture(const ISVG& picture) { mPictures.push_back(picture); }
  int NPictures() const { return static_cast<int>(mPictures.size()); }
  // Added to the value to choose the picture (the inverted drawings of an operator); redraws.
  void SetPictureOffset(int offset);
  int GetPictureOffset() const { return mPictureOffset; }
  // The picture the current value shows, or -1 when there is none for it.
  int GetPictureIndex() const;

  const IRECT& GetTitleBar() const { return mTitleBar; }
  const IRECT& GetBox() const { return mBox; }
  const IRECT& GetBody() const { return mBody; }
  const IRECT& GetPictureRECT() const { return mPictureRect; }
  const IRECT& GetArrowRECT() const { return mTri; }

private:
  IText mTitleStyle;
  std::string mTitle;
  float mTitleHeight;
  IRECT mTitleBar;
  IRECT mBox;
  IRECT mBody;
  IRECT mPictureRect;
  IColor mTitleColor;
  IColor mBodyColor;
  float mPictureWidth;
  float mPictureHeight;
  float mMargin;
  std::vector<ISVG> mPictures;
  int mPictureOffset = 0;
  IParamHoverFunction mHoverFunc;
};

} // namespace iplug::igraphics
