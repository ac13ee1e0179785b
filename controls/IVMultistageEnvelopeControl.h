#pragma once

#include <array>
#include <vector>

#include "controls/EnvelopeEditorView.h"
#include "engine/patch/EnvelopeStages.h"
#include "toolkit/IColor.h"
#include "toolkit/IControl.h"
#include "toolkit/ISVG.h"

namespace iplug::igraphics
{

// One multistage envelope as a time plot that the mouse shapes: drag a point in time and level,
// right-click to insert or remove a point, toggle sustain and loop with two image buttons, drag the
// background or turn the wheel to zoom and scroll the time axis, double-click to fit.
//
// The control edits the envelope it is given in place and never owns it. Every change of the
// envelope ends with SetDirty(true), which runs the action: the owner hands the edited envelope on
// from there (to the audio thread). Zoom, scroll and selection change only the view. Main thread.
class IVMultistageEnvelopeControl : public IControl
{
public:
  struct Point
  {
    float x = 0.f; // editor pixels
    float y = 0.f;
  };

  static constexpr float kMarginLeft = 4.5f;
  static constexpr float kMarginRight = 45.f;
  static constexpr float kMarginTop = 4.5f;
  static constexpr float kMarginBottom = 4.5f;
  static constexpr float kPointRadius = 5.f;  // half the side of a point's square
  static constexpr float kInitialZoom = 0.2f; // pixels per millisecond
  static constexpr float kMinZoom = 0.015f;
  static constexpr float kMaxZoom = 4.f;
  static constexpr float kMaxStageMs = 5000.f; // the longest stage a drag makes
  static constexpr int kMinStagesToRemove = 4;

  // Images: index 0 while the flag is off, 1 while it is on. Colours in order: curve, value text,
  // value background, label text, label background, background, grid, sustain frame.
  IVMultistageEnvelopeControl(const IRECT& bounds, EnvelopeStages* envelope, std::vector<ISVG> sustainImages,
                              std::vector<ISVG> loopImages, const IColor& curve, const IColor& valueText,
                              const IColor& valueBackground, const IColor& labelText,
                              const IColor& labelBackground, const IColor& background, const IColor& grid,
                              const IColor& sustainFrame);
  ~IVMultistageEnvelopeControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  // Inside the plot: zoom so that the whole envelope spans 95 % of the plot, scroll 0. Outside callers
  // use it at (plot left + 1, plot top + 1) to fit a fresh envelope. Elsewhere (the SUS and LOOP
  // buttons) the second press of a double click is a press.
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMouseWheel(float x, float y, const IMouseMod& mod, float delta) override;
  void Draw(IGraphics& g) override;
  void OnResize() override;

  // The points from the envelope at the present zoom and scroll; callers run it after they changed
  // the envelope elsewhere (a preset, the state, a file, a copy).
  void RebuildPoints();
  // RebuildPoints, then the fit of a double click.
  void RebuildAndFit();

  EnvelopeStages* GetEnvelope() const { return mEnvelope; }
  const std::vector<Point>& GetPoints() const { return mPoints; }
  float GetZoom() const { return mZoom; }
  float GetScroll() const { return mScroll; }
  EnvelopeEditorView GetView() const { return {mZoom, mScroll}; }
  // The view an earlier editor left: any zoom above 0 (a fit may exceed the drag's range) and a scroll
  // of at least 0; anything else leaves the view as it is.
  void SetView(const EnvelopeEditorView& view);
  int GetSelectedPoint() const { return mSelectedPoint; }
  bool IsDraggingPoint() const { return mDraggingPoint; }
  bool IsDraggingBackground() const { return mDraggingBackground; }
  const IRECT& GetPlotRECT() const { return mPlot; }
  const IRECT& GetSustainButtonRECT() const { return mSustainButton; }
  const IRECT& GetLoopButtonRECT() const { return mLoopButton; }
  // The info box's rows (level label, level, time label, time).
  IRECT GetInfoRowRECT(int row) const;

private:
  enum EColor
  {
    kBackground,
    kCurve,
    kGrid,
    kSustainFrame,
    kLabelBackground,
    kLabelText,
    kValueBackground,
    kValueText,
    kNumColors
  };

  void ComputeRects();
  // The drawn point under the pointer (1..n), or -1.
  int PointAt(float x, float y) const;
  // Points are drawn, and taken by the mouse, only within the plot's width.
  bool IsDrawn(const Point& p) const { return p.x >= mPlot.L && p.x <= mPlot.R; }
  void InsertPointAt(float x, float y);
  void DragPoint(float dX, float dY);
  void ZoomAndScroll(float dX, float dY);
  // The envelope changed: points rebuilt, redraw, the action hands it on.
  void EnvelopeEdited();
  bool HasPoint(int index) const { return index >= 0 && index < static_cast<int>(mPoints.size()); }
  int LastPoint() const { return static_cast<int>(mPoints.size()) - 1; }

  void DrawGrid(IGraphics& g);
  void DrawEnvelope(IGraphics& g);
  void DrawInfoBox(IGraphics& g, int point);
  void DrawPoints(IGraphics& g);

  EnvelopeStages* mEnvelope;
  std::vector<Point> mPoints;
  IRECT mPlot;
  IRECT mSustainButton;
  IRECT mLoopButton;
  int mSelectedPoint = 1;
  bool mDraggingPoint = false;
  bool mDraggingBackground = false;
  // Where the dragged point follows the mouse, unrounded: the point itself is drawn where the model's
  // whole-sample length puts it, and the model follows this position without drift.
  Point mDragPosition;
  float mZoom = kInitialZoom;
  float mScroll = 0.f;
  std::array<char, 16> mTextBuffer{};
  std::vector<ISVG> mSustainImages;
  std::vector<ISVG> mLoopImages;
  std::array<IColor, kNumColors> mColors;
};

} // namespace iplug::igraphics
