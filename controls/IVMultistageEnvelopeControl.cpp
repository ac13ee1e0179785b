/*
 * Turns mouse input on a time plot into edits of a borrowed stage list and keeps a list of pixel
 * points in step with it. RebuildPoints lays the points out from the stages, the zoom and the
 * scroll; presses, drags and the wheel run it first, so that they work on the present envelope. A
 * press decides whether the drags after it move a point or change the view. Edits end in
 * EnvelopeEdited, which runs the action, while view changes only ask for a redraw. Point i closes
 * stage i - 1, so n stages give n + 1 points.
 */
#include "controls/IVMultistageEnvelopeControl.h"

#include <algorithm>
#include <cmath>

namespace iplug::igraphics
{

namespace
{
constexpr float kButtonW = 26.f;
constexpr float kButtonH = 14.f;
constexpr float kZoomPerPixel = 0.0025f; // a drag of 400 pixels changes the zoom by 1
constexpr float kWheelPixels = 10.f;     // one wheel unit drags by this much
constexpr float kFitShare = 0.95f;
} // namespace

IVMultistageEnvelopeControl::IVMultistageEnvelopeControl(
    const IRECT& bounds, EnvelopeStages* envelope, std::vector<ISVG> sustainImages,
    std::vector<ISVG> loopImages, const IColor& curve, const IColor& valueText, const IColor& valueBackground,
    const IColor& labelText, const IColor& labelBackground, const IColor& background, const IColor& grid,
    const IColor& sustainFrame)
    : IControl(bounds), mEnvelope(envelope), mSustainImages(std::move(sustainImages)),
      mLoopImages(std::move(loopImages))
{
  mColors[kBackground] = background;
  mColors[kCurve] = curve;
  mColors[kGrid] = grid;
  mColors[kSustainFrame] = sustainFrame;
  mColors[kLabelBackground] = labelBackground;
  mColors[kLabelText] = labelText;
  mColors[kValueBackground] = valueBackground;
  mColors[kValueText] = valueText;
  // The rectangles come first, because the points are measured from mPlot.
  ComputeRects();
  RebuildPoints();
}

IVMultistageEnvelopeControl::~IVMultistageEnvelopeControl() = default;

// The strip of 45 pixels right of the plot holds the info rows and both buttons. The buttons start
// 35 pixels from the right edge, 10 beyond the plot, so a press on one cannot also be a press on
// the plot.
void IVMultistageEnvelopeControl::ComputeRects()
{
  const IRECT& b = GetRECT();
  mPlot = IRECT(b.L + kMarginLeft, b.T + kMarginTop, b.R - kMarginRight, b.B - kMarginBottom);
  mSustainButton = IRECT(b.R - 35.f, b.B - 42.5f, b.R - 35.f + kButtonW, b.B - 42.5f + kButtonH);
  mLoopButton = IRECT(b.R - 35.f, b.B - 22.5f, b.R - 35.f + kButtonW, b.B - 22.5f + kButtonH);
}

void IVMultistageEnvelopeControl::OnResize()
{
  ComputeRects();
  RebuildPoints();
}

// Rows are 14 pixels high, with 2 pixels between a label and its value and 6 between the two
// pairs. A row outside 0..3 is clamped, so row 7 gives the time.
IRECT IVMultistageEnvelopeControl::GetInfoRowRECT(int row) const
{
  static constexpr std::array<float, 4> kTops = {0.f, 16.f, 36.f, 52.f};
  const float top = mPlot.T + kTops[static_cast<size_t>(std::clamp(row, 0, 3))];
  return IRECT(mPlot.R + 2.f, top, GetRECT().R - 2.f, top + 14.f);
}

// Sums the stage durations from the left, so a longer stage shifts every later point. A stage of
// 4800 samples at 48000 Hz lasts 100 ms and is 20 pixels wide at zoom 0.2. Without an envelope the
// list is empty and LastPoint gives -1.
void IVMultistageEnvelopeControl::RebuildPoints()
{
  mPoints.clear();
  if (!mEnvelope) return;
  const int n = mEnvelope->StageCount();
  mPoints.reserve(static_cast<size_t>(n) + 1);
  float x = mPlot.L - mScroll;
  mPoints.push_back({x, mPlot.B});
  for (int i = 0; i < n; ++i)
  {
    const EnvelopeStage& stage = mEnvelope->Stage(i);
    x += static_cast<float>(stage.mLength * 1000.0 / mEnvelope->mSampleRate) * mZoom;
    mPoints.push_back({x, mPlot.B - stage.mEnd * mPlot.H()});
  }
}

void IVMultistageEnvelopeControl::SetView(const EnvelopeEditorView& view)
{
  if (!std::isfinite(view.mZoom) || !(view.mZoom > 0.f) || !std::isfinite(view.mScroll) || view.mScroll < 0.f)
    return;
  mZoom = view.mZoom;
  mScroll = view.mScroll;
  RebuildPoints();
  SetDirty(false);
}

void IVMultistageEnvelopeControl::RebuildAndFit()
{
  RebuildPoints();
  OnMouseDblClick(mPlot.L + 1.f, mPlot.T + 1.f, IMouseMod());
}

// Where squares overlap, the lower index wins. Point 0 is left out, as no stage ends there whose
// length or level a drag could set.
int IVMultistageEnvelopeControl::PointAt(float x, float y) const
{
  for (int i = 1; i <= LastPoint(); ++i)
  {
    const Point& p = mPoints[static_cast<size_t>(i)];
    if (!IsDrawn(p)) continue; // a point scrolled or zoomed out of the plot is not there to take
    if (x >= p.x - kPointRadius && x < p.x + kPointRadius && y >= p.y - kPointRadius &&
        y < p.y + kPointRadius)
      return i;
  }
  return -1;
}

void IVMultistageEnvelopeControl::EnvelopeEdited()
{
  RebuildPoints();
  SetDirty(true);
}

void IVMultistageEnvelopeControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  if (!mEnvelope) return;
  RebuildPoints(); // the envelope may have changed elsewhere since the last event
  mDraggingPoint = false;
  mDraggingBackground = false;
  // The buttons first: they lie right of the plot, where no point is drawn or taken.
  if (mLoopButton.Contains(x, y) || mSustainButton.Contains(x, y))
  {
    bool& flag = mLoopButton.Contains(x, y) ? mEnvelope->mLoop : mEnvelope->mSustain;
    flag = !flag;
    EnvelopeEdited();
    return;
  }

  const int hit = (mod.L || mod.R) ? PointAt(x, y) : -1;
  if (hit >= 1)
  {
    mSelectedPoint = hit;
    if (mod.L)
    {
      mDraggingPoint = true;
      mDraggingBackground = false;
      // The drag starts from the point's centre, not from the pointer, so a point taken off-centre
      // does not jump.
      mDragPosition = mPoints[static_cast<size_t>(hit)];
      SetDirty(false);
      return;
    }
    // Right button: the first and last points stay, and an envelope keeps at least three stages.
    if (mEnvelope->StageCount() >= kMinStagesToRemove && hit < LastPoint() && mEnvelope->RemovePoint(hit))
    {
      // The points after the removed one move down by an index, so the old selection would name
      // another point.
      mSelectedPoint = -1;
      EnvelopeEdited();
    }
    return;
  }

  mDraggingBackground = mPlot.Contains(x, y);
  if (mod.R && mPlot.ContainsEdge(x, y)) InsertPointAt(x, y);
}

void IVMultistageEnvelopeControl::InsertPointAt(float x, float y)
{
  if (mEnvelope->StageCount() >= EnvelopeStages::kMaxStages || mPoints.size() < 2) return;
  // The upper bound is what ends the search below. With points at 10, 30 and 70, x = 50 gives
  // stage 1 and, at zoom 0.2, a time of 100 ms into it.
  if (x <= mPoints.front().x || x > mPoints.back().x) return;
  int stage = 0;
  while (mPoints[static_cast<size_t>(stage) + 1].x < x)
    ++stage;
  const float level = std::clamp((mPlot.B - y) / mPlot.H(), 0.f, 1.f);
  const float timeMs = (x - mPoints[static_cast<size_t>(stage)].x) / mZoom;
  if (mEnvelope->InsertPoint(stage, level, timeMs)) EnvelopeEdited();
}

void IVMultistageEnvelopeControl::OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod)
{
  if (!mEnvelope) return;
  if (mDraggingPoint)
    DragPoint(dX, dY);
  else if (mDraggingBackground)
    ZoomAndScroll(dX, dY);
}

void IVMultistageEnvelopeControl::DragPoint(float dX, float dY)
{
  RebuildPoints();
  const int s = mSelectedPoint;
  if (s < 1 || s > LastPoint()) return; // the envelope lost the point elsewhere
  bool edited = false;

  // The last point moves in time only.
  if (s < LastPoint())
  {
    mDragPosition.y = std::clamp(mDragPosition.y + dY, mPlot.T, mPlot.B);
    edited |= mEnvelope->SetPointLevel(s - 1, (mPlot.B - mDragPosition.y) / mPlot.H());
  }

  // A move past the previous point or out of the plot is dropped whole, not clamped, and leaves
  // mDragPosition.x where it was.
  const float previousX = mPoints[static_cast<size_t>(s) - 1].x;
  float movedX = mDragPosition.x + dX;
  // A purely vertical move leaves the time alone (a length rebuilt from pixels could lose a sample).
  if (dX != 0.f && movedX >= previousX && movedX >= mPlot.L && movedX <= mPlot.R)
  {
    movedX = std::min(movedX, previousX + mZoom * kMaxStageMs);
    mDragPosition.x = movedX;
    const double sampleRate = mEnvelope->mSampleRate;
    // 20 pixels at zoom 0.2 are 100 ms, or 4800 samples at 48000 Hz. The cast below cuts fractions
    // off, which is why the next drag continues from mDragPosition and not from the rebuilt point.
    const double samples = (movedX - previousX) / mZoom * sampleRate * 0.001;
    mEnvelope->Stage(s - 1).SetLength(static_cast<int>(samples), sampleRate);
    edited = true;
  }
  if (edited) EnvelopeEdited();
}

void IVMultistageEnvelopeControl::ZoomAndScroll(float dX, float dY)
{
  RebuildPoints();
  const float width = mPoints.size() >= 2 ? mPoints.back().x - mPoints.front().x : 0.f;
  // Dragging up zooms in: dY = -100 adds 0.25. The lower limit also keeps the zoom above 0, since
  // insertion and point drags divide by it.
  mZoom = std::clamp(mZoom - kZoomPerPixel * dY, kMinZoom, kMaxZoom);
  mScroll = std::clamp(mScroll - dX, 0.f, std::max(width, 0.f));
  RebuildPoints();
  SetDirty(false);
}

void IVMultistageEnvelopeControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  mDraggingPoint = false;
  mDraggingBackground = false;
}

void IVMultistageEnvelopeControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  if (!mEnvelope) return;
  if (!mPlot.Contains(x, y))
  {
    OnMouseDown(x, y, mod);
    return;
  }
  RebuildPoints();
  if (mPoints.size() < 2) return;
  const float width = mPoints.back().x - mPoints.front().x;
  // An envelope 200 pixels wide at zoom 0.2 in a plot of 400 gets 0.38 and then spans 380 pixels.
  // A width of 0 makes this infinite or NaN, which the next test rejects before it reaches mZoom.
  const float fitted = mZoom * mPlot.W() * kFitShare / width;
  if (!(width > 0.f) || !std::isfinite(fitted) || !(fitted > 0.f)) return;
  mZoom = fitted;
  mScroll = 0.f;
  RebuildPoints();
  SetDirty(false);
}

void IVMultistageEnvelopeControl::OnMouseWheel(float x, float y, const IMouseMod& mod, float delta)
{
  // A NaN would pass through std::clamp and stay in the zoom.
  if (!mEnvelope || !std::isfinite(delta)) return;
  // As one background drag upwards by ten pixels per unit.
  ZoomAndScroll(0.f, -kWheelPixels * delta);
}

} // namespace iplug::igraphics
