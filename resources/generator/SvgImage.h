#pragma once

#include <string>
#include <vector>

#include "toolkit/IColor.h"

// A small SVG document built element by element, sized in pixels.
class SvgImage
{
public:
  struct Point
  {
    float x;
    float y;
  };

  SvgImage(int width, int height) : mWidth(width), mHeight(height) {}

  void Rect(float x, float y, float w, float h, const iplug::igraphics::IColor& fill, float radius = 0.f);
  void RectFrame(float x, float y, float w, float h, const iplug::igraphics::IColor& stroke,
                 float strokeWidth, float radius = 0.f);
  void Path(const std::string& d, const iplug::igraphics::IColor& fill);
  void StrokePath(const std::string& d, const iplug::igraphics::IColor& stroke, float strokeWidth);
  void Polyline(const std::vector<Point>& points, const iplug::igraphics::IColor& stroke, float strokeWidth);
  void Line(Point a, Point b, const iplug::igraphics::IColor& stroke, float strokeWidth);

  int Width() const { return mWidth; }
  int Height() const { return mHeight; }
  std::string Document() const;

  // Short decimal text of a coordinate (two decimals at most, no trailing zeros).
  static std::string Num(float v);

private:
  static std::string Paint(const char* attribute, const iplug::igraphics::IColor& c);

  int mWidth;
  int mHeight;
  std::string mBody;
};
