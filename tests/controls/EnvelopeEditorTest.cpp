#include <gtest/gtest.h>

#include <algorithm>

#include "EnvelopeEditorFixture.h"

using namespace controls_test;

namespace
{
// Shared by the tests in this program and never reset by the helper, so a test that counts sets it
// to 0 itself before its first press.
int gEdits = 0;

std::unique_ptr<IVMultistageEnvelopeControl> CountingEditor(EnvelopeStages* e)
{
  auto c = MakeEditor(e);
  c->SetActionFunction([](IControl*) { ++gEdits; });
  return c;
}

// There is one point more than there are stages, so i runs from 0 to the stage count; the index is
// not checked here.
float PointX(const IVMultistageEnvelopeControl& c, int i)
{
  return c.GetPoints()[static_cast<size_t>(i)].x;
}
float PointY(const IVMultistageEnvelopeControl& c, int i)
{
  return c.GetPoints()[static_cast<size_t>(i)].y;
}
} // namespace

TEST(EnvelopeEditor, NewEditorShowsTheEnvelopeAtItsFirstZoom)
{
  EnvelopeStages e;
  auto c = MakeEditor(&e);
  EXPECT_FLOAT_EQ(c->GetZoom(), 0.2f);
  EXPECT_EQ(c->GetScroll(), 0.f);
  EXPECT_EQ(c->GetSelectedPoint(), 1);
  const IRECT plot = c->GetPlotRECT();
  EXPECT_FLOAT_EQ(plot.L, 24.5f);
  EXPECT_FLOAT_EQ(plot.T, 202.5f);
  EXPECT_FLOAT_EQ(plot.R, 438.f);
  EXPECT_FLOAT_EQ(plot.B, 311.5f);
  EXPECT_FLOAT_EQ(c->GetSustainButtonRECT().L, 448.f);
  EXPECT_FLOAT_EQ(c->GetSustainButtonRECT().T, 273.5f);
  EXPECT_FLOAT_EQ(c->GetLoopButtonRECT().B, 307.5f);
  ASSERT_EQ(c->GetPoints().size(), 4u);
  // 100, 13230 and 200 samples at 44100 Hz, 0.2 pixels per millisecond.
  EXPECT_NEAR(PointX(*c, 1), 24.5 + 100 / 44.1 * 0.2, 1e-4);
  EXPECT_NEAR(PointX(*c, 2), PointX(*c, 1) + 300 * 0.2, 1e-3);
  EXPECT_FLOAT_EQ(PointY(*c, 1), 202.5f);
  EXPECT_FLOAT_EQ(PointY(*c, 3), 311.5f);
}

TEST(EnvelopeEditor, RightClickInsertsBetweenPointsWithinTheEnvelope)
{
  EnvelopeStages e = ThreeStages();
  auto c = CountingEditor(&e);
  gEdits = 0;
  // 100 ms into stage 1 at level 0.75: it splits, and the sustain index (2) moves with its stage.
  Press(*c, 64.5f, 311.5f - 0.75f * 109.f, kRight);
  ASSERT_EQ(e.StageCount(), 4);
  EXPECT_EQ(gEdits, 1);
  EXPECT_EQ(e.mSustainIndex, 3);
  EXPECT_FLOAT_EQ(e.Stage(1).mEnd, 0.75f);
  EXPECT_FLOAT_EQ(e.Stage(2).mStart, 0.75f);
  EXPECT_FLOAT_EQ(e.Stage(2).mEnd, 0.5f);
  // Lengths are whole samples, so times are compared to within one sample, 1000 / 44100 or about
  // 0.023 ms.
  EXPECT_NEAR(StageMs(e, 1) + StageMs(e, 2), 200.0, 1000.0 / 44100);
  EXPECT_NEAR(StageMs(e, 1), 100.0, 1000.0 / 44100);
  EXPECT_EQ(c->GetPoints().size(), 5u);

  // A split after the sustain stage leaves the index; a split right at a point makes the shortest stage.
  Press(*c, PointX(*c, 3) + 10.f, 300.f, kRight);
  EXPECT_EQ(e.StageCount(), 5);
  // The press fell 10 pixels past point 3, in the stage that starts there, so the new point is
  // number 4 and index 3 still means the same place.
  EXPECT_EQ(e.mSustainIndex, 3);
  const int beforeEdge = e.StageCount();
  Press(*c, 200.f, 300.f, kRight); // right of the last point
  Press(*c, 24.5f, 300.f, kRight); // at point 0
  Press(*c, 20.f, 300.f, kRight);  // outside the plot
  EXPECT_EQ(e.StageCount(), beforeEdge);
  for (int i = 0; i < e.StageCount(); ++i)
    EXPECT_TRUE(StageIsSound(e, i)) << i;
}

TEST(EnvelopeEditor, SixteenStagesAreTheMost)
{
  EnvelopeStages e = MakeEnvelope({{0.0, 1.0, 1000.0}, {1.0, 0.5, 1000.0}, {0.5, 0.0, 1000.0}});
  auto c = MakeEditor(&e);
  // The envelope is 3000 ms or 600 pixels wide and the presses run from x = 30 to 410, so they all
  // fall inside it. Thirteen splits take three stages to sixteen; the remaining presses must add
  // nothing.
  for (int i = 0; i < 20; ++i)
    Press(*c, 30.f + 20.f * i, 230.f, kRight);
  EXPECT_EQ(e.StageCount(), EnvelopeStages::kMaxStages);
}

TEST(EnvelopeEditor, RightClickOnAPointRemovesItButKeepsThreeStagesAndTheEnds)
{
  EnvelopeStages e = ThreeStages();
  auto c = CountingEditor(&e);
  gEdits = 0;
  Press(*c, 84.5f, 257.f, kRight); // point 2 of three stages
  EXPECT_EQ(e.StageCount(), 3);
  EXPECT_EQ(c->GetSelectedPoint(), 2) << "picked, not removed";
  EXPECT_EQ(gEdits, 0);

  Press(*c, 64.5f, 230.f, kRight); // a fourth stage, sustain index 3
  ASSERT_EQ(e.StageCount(), 4);
  const double total = StageMs(e, 1) + StageMs(e, 2);
  Press(*c, PointX(*c, 2), PointY(*c, 2), kRight); // merges stages 1 and 2 again
  ASSERT_EQ(e.StageCount(), 3);
  // The merge undoes the shift made by the split: the index went from 2 to 3 and comes back to 2.
  EXPECT_EQ(e.mSustainIndex, 2);
  EXPECT_EQ(c->GetSelectedPoint(), -1);
  EXPECT_FLOAT_EQ(e.Stage(1).mEnd, 0.5f);
  EXPECT_NEAR(StageMs(e, 1), total, 1000.0 / 44100);

  // Back to four stages, so that the three-stage minimum cannot be what keeps the last point.
  Press(*c, 64.5f, 230.f, kRight);
  Press(*c, PointX(*c, 4), PointY(*c, 4), kRight); // the last point stays
  EXPECT_EQ(e.StageCount(), 4);
  Press(*c, PointX(*c, 0), PointY(*c, 0), kRight); // point 0 is never picked: inserts nothing either
  EXPECT_EQ(e.StageCount(), 4);
}

TEST(EnvelopeEditor, LevelDragsStayWithinThePlotAndLeaveTheLastPoint)
{
  EnvelopeStages e = ThreeStages();
  auto c = CountingEditor(&e);
  gEdits = 0;
  Drag(*c, 84.5f, 257.f, 0.f, -200.f); // point 2 far above the plot
  // A point belongs to two stages, so the end of one and the start of the next must change
  // together or the curve would jump.
  EXPECT_FLOAT_EQ(e.Stage(1).mEnd, 1.f);
  EXPECT_FLOAT_EQ(e.Stage(2).mStart, 1.f);
  EXPECT_NEAR(StageMs(e, 1), 200.0, 1e-9) << "a vertical drag keeps the time";
  EXPECT_GT(gEdits, 0);
  Drag(*c, 84.5f, 202.5f, 0.f, 400.f);
  EXPECT_FLOAT_EQ(e.Stage(1).mEnd, 0.f);
  // A stage that turned from rising to falling gets the falling minimum.
  EnvelopeStages quick = MakeEnvelope({{0.0, 0.2, 10.0}, {0.2, 1.0, 0.5}, {1.0, 0.0, 300.0}});
  auto q = MakeEditor(&quick);
  // One step takes point 2 from level 1 to 0, below the stage's start at 0.2, so the stage now
  // falls. Its 0.5 ms are about 22 samples, under the falling minimum of 200, which puts the point
  // 200 / 44.1 * 0.2 = 0.91 pixels after point 1.
  Drag(*q, PointX(*q, 2), PointY(*q, 2), 0.f, 109.f, 1);
  EXPECT_TRUE(quick.Stage(1).IsFalling());
  EXPECT_EQ(quick.Stage(1).mLength, 200);
  EXPECT_EQ(q->GetPoints()[2].x, PointX(*q, 1) + 200 * 1000.f / 44100 * 0.2f) << "points follow the clamp";

  const float lastY = PointY(*c, 3);
  Drag(*c, PointX(*c, 3), lastY, 0.f, -50.f);
  EXPECT_FLOAT_EQ(e.Stage(2).mEnd, 0.f);
  EXPECT_FLOAT_EQ(PointY(*c, 3), lastY);
}

TEST(EnvelopeEditor, TimeDragsStopAtTheLimitsAndCarryLaterPoints)
{
  EnvelopeStages e = ThreeStages();
  auto c = MakeEditor(&e);
  const float tail = PointX(*c, 3) - PointX(*c, 2);
  // 40 pixels / 0.2 = 200 ms, added to the stage's 200 ms.
  Drag(*c, 84.5f, 257.f, 40.f, 0.f); // 200 ms later
  EXPECT_NEAR(StageMs(e, 1), 400.0, 1000.0 / 44100);
  EXPECT_NEAR(PointX(*c, 3) - PointX(*c, 2), tail, 1e-3) << "later stages keep their lengths";

  // A single step matters here: smaller ones would first pass through valid positions and shorten
  // the stage before reaching point 1.
  Drag(*c, PointX(*c, 2), 257.f, -300.f, 0.f, 1); // past its predecessor: no time change
  EXPECT_NEAR(StageMs(e, 1), 400.0, 1000.0 / 44100);

  // At a zoom where 5000 ms fit into the plot, a drag past them stops at exactly 5000 ms.
  c->OnMouseWheel(100.f, 250.f, IMouseMod(), -7.4f); // 0.2 - 0.185 = 0.015
  EXPECT_FLOAT_EQ(c->GetZoom(), 0.015f);
  // 5000 ms are 75 pixels at this zoom, so 200 pixels ask for far more than the limit; 5000 * 44.1
  // gives the 220500 samples.
  Drag(*c, PointX(*c, 1), PointY(*c, 1), 200.f, 0.f, 8);
  EXPECT_EQ(e.Stage(0).mLength, 220500);
  EXPECT_TRUE(StageIsSound(e, 0));

  // At 48 kHz the longest stage is 240000 samples.
  EnvelopeStages fast = ThreeStages();
  fast.SetSampleRate(48000.f);
  auto f = MakeEditor(&fast);
  f->OnMouseWheel(100.f, 250.f, IMouseMod(), -10.f);
  Drag(*f, PointX(*f, 1), PointY(*f, 1), 300.f, 0.f, 8);
  EXPECT_EQ(fast.Stage(0).mLength, 240000);
}

TEST(EnvelopeEditor, ButtonsToggleSustainAndLoop)
{
  EnvelopeStages e = ThreeStages();
  auto c = CountingEditor(&e);
  gEdits = 0;
  const IRECT sus = c->GetSustainButtonRECT();
  const IRECT loop = c->GetLoopButtonRECT();
  Press(*c, sus.MW(), sus.MH(), kLeft);
  EXPECT_FALSE(e.mSustain);
  // The right button toggles too, and over a button it inserts no point.
  Press(*c, loop.MW(), loop.MH(), kRight);
  EXPECT_TRUE(e.mLoop);
  Press(*c, sus.MW(), sus.MH(), kLeft);
  EXPECT_TRUE(e.mSustain);
  EXPECT_EQ(gEdits, 3);
  EXPECT_FALSE(c->IsDraggingBackground());
}

// Zoomed in, point 2 stands right of the plot under the time readout; scrolled, point 1 left of it
// in the margin. Neither is drawn, so a press on them picks and drags nothing.
TEST(EnvelopeEditor, PointsOutsideThePlotAreNotTaken)
{
  EnvelopeStages e = ThreeStages();
  const EnvelopeStages before = e;
  auto c = CountingEditor(&e);
  const IRECT plot = c->GetPlotRECT();
  gEdits = 0;
  // Left and right presses near the point, each followed by a drag.
  auto pressNear = [&](int point, float x)
  {
    SCOPED_TRACE(point);
    const float y = PointY(*c, point);
    for (const IMouseMod& mod : {kLeft, kRight})
    {
      Press(*c, x, y, mod);
      EXPECT_FALSE(c->IsDraggingPoint());
      c->OnMouseDrag(x, y + 20.f, 0.f, 20.f, mod);
      c->OnMouseUp(x, y + 20.f, mod);
    }
    EXPECT_EQ(c->GetSelectedPoint(), 1);
  };

  c->OnMouseWheel(100.f, 250.f, IMouseMod(), 47.8f); // 1.395 pixels per ms
  ASSERT_NEAR(PointX(*c, 2), 443.f, 0.1f);
  ASSERT_TRUE(c->GetInfoRowRECT(3).Contains(PointX(*c, 2) + 4.f, PointY(*c, 2)));
  pressNear(2, PointX(*c, 2) + 4.f);

  Press(*c, 300.f, 280.f, kLeft); // the background
  c->OnMouseDrag(155.f, 280.f, -145.f, 0.f, kLeft);
  c->OnMouseUp(155.f, 280.f, kLeft);
  ASSERT_LT(PointX(*c, 1), plot.L);
  ASSERT_LT(PointX(*c, 1) + 4.f, plot.L) << "the square reaches into the margin";
  pressNear(1, PointX(*c, 1) + 4.f);

  EXPECT_EQ(gEdits, 0);
  ASSERT_EQ(e.StageCount(), before.StageCount());
  for (int i = 0; i < e.StageCount(); ++i)
  {
    EXPECT_EQ(e.Stage(i).mEnd, before.Stage(i).mEnd);
    EXPECT_EQ(e.Stage(i).mLength, before.Stage(i).mLength);
  }
}

TEST(EnvelopeEditor, ZoomAndScrollStayInTheirRanges)
{
  EnvelopeStages e = ThreeStages();
  auto c = MakeEditor(&e);
  c->OnMouseWheel(100.f, 250.f, IMouseMod(), 1.f);
  // One wheel unit is 0.025 of zoom, so the 400 turns below would reach about 10 without the upper
  // limit of 4.
  EXPECT_FLOAT_EQ(c->GetZoom(), 0.225f);
  for (int i = 0; i < 400; ++i)
    c->OnMouseWheel(100.f, 250.f, IMouseMod(), 1.f);
  EXPECT_FLOAT_EQ(c->GetZoom(), 4.f);
  // Background drag: up zooms in, right moves the envelope right (scroll never below 0 nor past it).
  Press(*c, 300.f, 250.f, kLeft);
  EXPECT_TRUE(c->IsDraggingBackground());
  c->OnMouseDrag(300.f, 2250.f, 0.f, 2000.f, kLeft);
  EXPECT_FLOAT_EQ(c->GetZoom(), 0.015f);
  // The position stays at 300 while the deltas change: the scroll follows the deltas passed in,
  // not the pointer's place.
  c->OnMouseDrag(300.f, 250.f, 50.f, 0.f, kLeft);
  EXPECT_EQ(c->GetScroll(), 0.f);
  c->OnMouseDrag(300.f, 250.f, -5.f, 0.f, kLeft);
  EXPECT_FLOAT_EQ(c->GetScroll(), 5.f);
  c->OnMouseDrag(300.f, 250.f, -5000.f, 0.f, kLeft);
  // The envelope lasts 600 ms, which is 9 pixels at zoom 0.015.
  EXPECT_NEAR(c->GetScroll(), 600 * 0.015f, 1e-3) << "at most the envelope's width";
  c->OnMouseUp(300.f, 250.f, kLeft);
  EXPECT_FALSE(c->IsDraggingBackground());
  EXPECT_NEAR(PointX(*c, 0), c->GetPlotRECT().L - c->GetScroll(), 1e-4);
}

TEST(EnvelopeEditor, DoubleClickFitsTheWholeEnvelope)
{
  EnvelopeStages e = MakeEnvelope({{0.0, 1.0, 0.5}, {1.0, 1.0, 0.5}, {1.0, 0.0, 4.6}});
  auto c = MakeEditor(&e);
  c->OnMouseDblClick(30.f, 250.f, IMouseMod());
  const IRECT plot = c->GetPlotRECT();
  // The stages add up to about 5.6 ms and 95 % of the plot is 392.8 pixels, so the fit needs a
  // zoom near 70, far above the wheel's limit of 4.
  EXPECT_NEAR(PointX(*c, 3) - PointX(*c, 0), plot.W() * 0.95f, 1e-2);
  EXPECT_GT(c->GetZoom(), 4.f) << "the fit is not limited";
  EXPECT_EQ(c->GetScroll(), 0.f);
  c->OnMouseDblClick(460.f, 250.f, IMouseMod()); // outside the plot: nothing
  EXPECT_NEAR(PointX(*c, 3) - PointX(*c, 0), plot.W() * 0.95f, 1e-2);
}

TEST(EnvelopeEditor, OutsideChangesAreCheckedAtEveryEvent)
{
  EnvelopeStages e = MakeEnvelope({{0.0, 1.0, 10}, {1, 1, 10}, {1, 0.5, 10}, {0.5, 0.2, 10}, {0.2, 0, 10}});
  auto c = MakeEditor(&e);
  // Selects the last of six points, an index that the three-stage envelope assigned below does not
  // have.
  Press(*c, PointX(*c, 5), PointY(*c, 5));
  EXPECT_EQ(c->GetSelectedPoint(), 5);
  c->OnMouseUp(0, 0, kLeft);
  e = ThreeStages(); // a preset replaced it without telling the editor
  // A drag with no press before it, while the selection may still be 5: the editor has to check
  // the index against the new envelope before using it.
  c->OnMouseDrag(100.f, 100.f, 10.f, 10.f, kLeft);
  Press(*c, 300.f, 250.f, kLeft);
  c->OnMouseDrag(300.f, 250.f, 10.f, 10.f, kLeft);
  c->OnMouseUp(300.f, 250.f, kLeft);
  EXPECT_EQ(c->GetPoints().size(), 4u);
  EXPECT_EQ(e.StageCount(), 3);
}
