/*
 * Builds SVG text by appending one element per shape to mBody, which Document wraps in the root
 * element. Later calls paint over earlier ones, so the order of calls is the drawing order.
 * Coordinates go through Num and colours through Paint, while path data is inserted as it is and
 * must already be valid.
 */
#include "resources/generator/SvgImage.h"

#include <cmath>
#include <cstdio>

using iplug::igraphics::IColor;

std::string SvgImage::Num(float v)
{
  // Values that would round to zero become 0 first, so that -0.004 does not print as "-0.00".
  if (std::fabs(v) < 0.005f) v = 0.f;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s(buf);
  // The decimal point stops the stripping before it reaches the whole digits: "100.00" becomes
  // "100." and then "100", and "12.50" becomes "12.5".
  while (!s.empty() && s.back() == '0')
    s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s == "-0" ? "0" : s;
}

std::string SvgImage::Paint(const char* attribute, const IColor& c)
{
  char buf[96];
  std::snprintf(buf, sizeof buf, " %s=\"#%02x%02x%02x\"", attribute, c.R, c.G, c.B);
  std::string s(buf);
  // Full opacity is SVG's default and is left out; an alpha of 128 gives 128 / 255 = 0.502,
  // written as 0.5.
  if (c.A < 255) s += std::string(" ") + attribute + "-opacity=\"" + Num(c.A / 255.f) + "\"";
  return s;
}

void SvgImage::Rect(float x, float y, float w, float h, const IColor& fill, float radius)
{
  mBody +=
      "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\"";
  if (radius > 0.f) mBody += " rx=\"" + Num(radius) + "\"";
  mBody += Paint("fill", fill) + "/>\n";
}

void SvgImage::RectFrame(float x, float y, float w, float h, const IColor& stroke, float strokeWidth,
                         float radius)
{
  // SVG centres a stroke on the edge, so half of strokeWidth lies outside the given rectangle.
  mBody +=
      "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) + "\"";
  if (radius > 0.f) mBody += " rx=\"" + Num(radius) + "\"";
  mBody += " fill=\"none\"" + Paint("stroke", stroke) + " stroke-width=\"" + Num(strokeWidth) + "\"/>\n";
}

void SvgImage::Path(const std::string& d, const IColor& fill)
{
  if (d.empty()) return;
  mBody += "<path d=\"" + d + "\"" + Paint("fill", fill) + "/>\n";
}

void SvgImage::StrokePath(const std::string& d, const IColor& stroke, float strokeWidth)
{
  if (d.empty()) return;
  mBody += "<path d=\"" + d + "\" fill=\"none\"" + Paint("stroke", stroke) + " stroke-width=\"" +
           Num(strokeWidth) + "\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
}

void SvgImage::Polyline(const std::vector<Point>& points, const IColor& stroke, float strokeWidth)
{
  // Fewer than two points make no segment; the check also guards points[0] below.
  if (points.size() < 2) return;
  std::string d = "M" + Num(points[0].x) + " " + Num(points[0].y);
  for (size_t i = 1; i < points.size(); ++i)
    d += "L" + Num(points[i].x) + " " + Num(points[i].y);
  StrokePath(d, stroke, strokeWidth);
}

void SvgImage::Line(Point a, Point b, const IColor& stroke, float strokeWidth)
{
  Polyline({a, b}, stroke, strokeWidth);
}

std::string SvgImage::Document() const
{
  const std::string w = std::to_string(mWidth), h = std::to_string(mHeight);
  // The viewBox repeats the size, so one drawing unit is one pixel.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " +
         w + " " + h + "\">\n" + mBody + "</svg>\n";
}
