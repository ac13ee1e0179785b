// Drawing of the envelope editor: grid, area, stage lines, info box, buttons and points. Every
// segment is clipped to the plot here, so no clip region is needed.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "controls/IVMultistageEnvelopeControl.h"
#include "toolkit/IBlend.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IText.h"

namespace iplug::igraphics
{

namespace
{
constexpr const char* kFont = "Roboto-Regular";
constexpr float kGridLabelSize = 12.f;
constexpr float kInfoTextSize = 14.f;
constexpr float kInfoRowPadding = 1.f;
constexpr float kGridLabelMinSpacing = 40.f; // pixels between two time labels at least
constexpr float kGridLabelHalfWidth = 20.f;
constexpr float kGridLabelGap = 10.f; // between two time labels' advance widths at least
constexpr int kMaxGridLines = 4096; // a bound for any zoom a fit can make

struct Segment
{
  float x1, y1, x2, y2;
  bool cutAtRight;
};

// The part of the segment between left and right, or nothing when it lies wholly outside.
std::optional<Segment> ClipSegment(float x1, float y1, float x2, float y2, float left, float right)
{
  if (x2 < left || x1 > right || x2 < x1) return std::nullopt;
  auto yAt = [&](float x) { return x2 == x1 ? y2 : y1 + (y2 - y1) * (x - x1) / (x2 - x1); };
  Segment s{x1, y1, x2, y2, false};
  if (x1 < left)
  {
    s.x1 = left;
    s.y1 = yAt(left);
  }
  if (x2 > right)
  {
    s.x2 = right;
    s.y2 = yAt(right);
    s.cutAtRight = true;
  }
  return s;
}

// The style at its size, or smaller where the text would be wider than the width. Hinted advances
// do not shrink exactly with the size, so the last steps are measured.
IText FitToWidth(const IGraphics& g, IText style, const char* str, float width)
{
  IRECT measured;
  const float w = g.MeasureText(style, str, measured);
  if (!(w > width) || !(width > 0.f)) return style;
  style.mSize *= width / w;
  for (int i = 0; i < 8 && g.MeasureText(style, str, measured) > width; ++i)
    style.mSize *= 0.97f;
  return style;
}

// The first of the label steps 1, 2, 5, then doubling (10, 20, 40, ...), in 100 ms lines, that puts
// the labels at least the spacing apart.
int GridLabelStep(float pixelsPer100Ms, float spacing)
{
  if (pixelsPer100Ms >= spacing) return 1;
  if (2.f * pixelsPer100Ms >= spacing) return 2;
  int step = 5;
  while (step < (1 << 24) && static_cast<float>(step) * pixelsPer100Ms < spacing)
    step = step == 5 ? 10 : step * 2;
  return step;
}

void FormatGridLabel(char (&text)[16], long long line)
{
  std::snprintf(text, 9, "%ims", static_cast<int>(std::min<long long>(line * 100, 99999999)));
}
} // namespace

void IVMultistageEnvelopeControl::Draw(IGraphics& g)
{
  g.FillRect(mColors[kBackground], GetRECT());
  g.DrawRect(mColors[kGrid], mPlot, nullptr, 1.f);
  DrawGrid(g);
  if (!mEnvelope) return;
  // Outside changes between events are drawn as they are.
  if (static_cast<int>(mPoints.size()) != mEnvelope->StageCount() + 1) RebuildPoints();
  DrawEnvelope(g);
  const ISVG* sustain =
      mSustainImages.size() > size_t(mEnvelope->mSustain) ? &mSustainImages[mEnvelope->mSustain] : nullptr;
  const ISVG* loop = mLoopImages.size() > size_t(mEnvelope->mLoop) ? &mLoopImages[mEnvelope->mLoop] : nullptr;
  if (sustain) g.DrawSVG(*sustain, mSustainButton);
  if (loop) g.DrawSVG(*loop, mLoopButton);
  DrawPoints(g);
}

void IVMultistageEnvelopeControl::DrawGrid(IGraphics& g)
{
  const IBlend quarter(EBlend::Default, 0.25f);
  const IBlend half(EBlend::Default, 0.5f);
  const float q = std::floor(mPlot.H() * 0.25f);
  for (int i = 1; i <= 3; ++i)
    g.DrawLine(mColors[kGrid], mPlot.L, mPlot.T + q * i, mPlot.R, mPlot.T + q * i, &quarter, 1.f);

  const float u = mZoom * 100.f; // pixels per 100 ms
  if (!(u > 0.f) || !std::isfinite(u)) return;
  const IText label(kGridLabelSize, mColors[kGrid], kFont, EAlign::Center, EVAlign::Middle);
  const float middle = mPlot.MH();
  // The first line that can fall within the plot; lines left of it are skipped without drawing.
  const long long first = static_cast<long long>(std::max(0.f, std::ceil(mScroll / u - 1e-3f)));
  // The last line in view has the longest label ("1000ms" and on are wider than 40 pixels): the step
  // keeps a gap between the labels at any zoom.
  char text[16];
  FormatGridLabel(text, first + static_cast<long long>(std::min(mPlot.W() / u, float(kMaxGridLines))));
  IRECT measured;
  const float widest = g.MeasureText(label, text, measured);
  const int labelStep = GridLabelStep(u, std::max(kGridLabelMinSpacing, widest + kGridLabelGap));
  const float halfWidth = std::max(kGridLabelHalfWidth, std::ceil(0.5f * widest));
  for (long long k = first, drawn = 0; drawn < kMaxGridLines; ++k, ++drawn)
  {
    const float x = mPlot.L - mScroll + static_cast<float>(k) * u;
    if (x > mPlot.R) break;
    if (x < mPlot.L) continue;
    g.DrawLine(mColors[kGrid], x, mPlot.T, x, mPlot.B, k % 5 == 0 ? &half : &quarter, 1.f);
    if (k % labelStep == 0 && x - halfWidth > mPlot.L && x + halfWidth < mPlot.R)
    {
      FormatGridLabel(text, k);
      g.DrawText(label, text, IRECT(x - halfWidth, middle - 6.f, x + halfWidth, middle + 6.f));
    }
  }
}

void IVMultistageEnvelopeControl::DrawEnvelope(IGraphics& g)
{
  const IColor& curve = mColors[kCurve];
  const int last = LastPoint();

  // The area below the curve, closed along the plot's bottom.
  g.PathClear();
  g.PathMoveTo(mPlot.L, mPlot.B);
  bool any = false;
  float endX = mPlot.L;
  for (int k = 1; k <= last; ++k)
  {
    const Point& a = mPoints[static_cast<size_t>(k) - 1];
    const Point& b = mPoints[static_cast<size_t>(k)];
    const std::optional<Segment> s = ClipSegment(a.x, a.y, b.x, b.y, mPlot.L, mPlot.R);
    if (!s) continue;
    g.PathLineTo(s->x1, s->y1);
    g.PathLineTo(s->x2, s->y2);
    endX = s->x2;
    any = true;
    if (s->cutAtRight) break;
  }
  if (any)
  {
    g.PathLineTo(endX, mPlot.B);
    g.PathClose();
    const IBlend area(EBlend::Default, 0.2f);
    g.PathFill(IPattern(curve), {}, &area);
  }
  g.PathClear();

  for (int k = 1; k <= last; ++k)
  {
    const Point& a = mPoints[static_cast<size_t>(k) - 1];
    const Point& b = mPoints[static_cast<size_t>(k)];
    if (const std::optional<Segment> s = ClipSegment(a.x, a.y, b.x, b.y, mPlot.L, mPlot.R))
      g.DrawLine(curve, s->x1, s->y1, s->x2, s->y2, nullptr, 1.f);
  }
  // Shown for the selected point whether or not it is in view.
  if (mSelectedPoint >= 1 && mSelectedPoint <= last) DrawInfoBox(g, mSelectedPoint);
}

void IVMultistageEnvelopeControl::DrawInfoBox(IGraphics& g, int point)
{
  const EnvelopeStage& stage = mEnvelope->Stage(point - 1);
  const IText labelText(kInfoTextSize, mColors[kLabelText], kFont, EAlign::Center, EVAlign::Middle);
  const IText valueText(kInfoTextSize, mColors[kValueText], kFont, EAlign::Center, EVAlign::Middle);
  // A value as long as "5000ms" is drawn smaller to keep a pixel clear at each end of its row.
  auto row = [&](int index, const IColor& fill, const IText& text, const char* str)
  {
    const IRECT r = GetInfoRowRECT(index);
    g.FillRect(fill, r);
    g.DrawText(FitToWidth(g, text, str, r.W() - 2.f * kInfoRowPadding), str, r);
  };
  row(0, mColors[kLabelBackground], labelText, "LEVEL");
  std::snprintf(mTextBuffer.data(), mTextBuffer.size(), "%4.2f", static_cast<double>(stage.mEnd));
  row(1, mColors[kValueBackground], valueText, mTextBuffer.data());
  row(2, mColors[kLabelBackground], labelText, "TIME");
  std::snprintf(mTextBuffer.data(), mTextBuffer.size(), "%4.0fms", stage.DurationMs(mEnvelope->mSampleRate));
  row(3, mColors[kValueBackground], valueText, mTextBuffer.data());
}

void IVMultistageEnvelopeControl::DrawPoints(IGraphics& g)
{
  const IColor& curve = mColors[kCurve];
  const bool sustain = mEnvelope->mSustain;
  const int sustainPoint = mEnvelope->mSustainIndex;
  const int last = LastPoint();
  for (int i = 0; i <= last; ++i)
  {
    const Point& p = mPoints[static_cast<size_t>(i)];
    if (!IsDrawn(p)) continue;
    const bool isSustainPoint = sustain && i == sustainPoint;
    if (isSustainPoint)
    {
      g.DrawDottedLine(curve, p.x, p.y, p.x, mPlot.B, nullptr, 1.f, 2.f);
      if (mEnvelope->mLoop && last >= 1)
      {
        // The way back to the start while the loop repeats.
        const Point& p0 = mPoints[0];
        const Point& p1 = mPoints[1];
        const float x0 = std::max(p0.x, mPlot.L);
        g.DrawDottedLine(curve, p.x, p.y, x0, p.y, nullptr, 1.f, 2.f);
        if (p1.x > mPlot.L)
        {
          float y0 = p.y;
          if (p0.x < mPlot.L && p1.x > p0.x) y0 = p.y + (p1.y - p.y) * (mPlot.L - p0.x) / (p1.x - p0.x);
          g.DrawDottedLine(curve, x0, y0, p1.x, p1.y, nullptr, 1.f, 2.f);
        }
      }
    }
    // Kept within the bounds: a square at level 0 or 1 reaches half a pixel past the margins, where
    // the next redraw of this control would not paint over it.
    const IRECT square = IRECT(p.x - kPointRadius, p.y - kPointRadius, p.x + kPointRadius, p.y + kPointRadius)
                             .Intersect(GetRECT());
    g.FillRect(i == mSelectedPoint ? curve : mColors[kBackground], square);
    g.DrawRect(isSustainPoint ? mColors[kSustainFrame] : curve, square, nullptr, 1.f);
  }
}

} // namespace iplug::igraphics
