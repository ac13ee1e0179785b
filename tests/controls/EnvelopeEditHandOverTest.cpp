// Long random sequences of edits through the editor's mouse hooks: the envelope stays one the engine
// can play, the drawn points never go stale, and every edit reaches the engine whole between blocks.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

#include "EnvelopeEditorFixture.h"
#include "engine/EngineCommandQueue.h"
#include "tests/engine/EngineRig.h"

using namespace controls_test;

namespace
{
constexpr int kEnvelope = 2; // operator C

::testing::AssertionResult Playable(const EnvelopeStages& e)
{
  const int n = e.StageCount();
  if (n < 3 || n > EnvelopeStages::kMaxStages) return ::testing::AssertionFailure() << n << " stages";
  if (e.mSustainIndex < 0 || e.mSustainIndex >= n)
    return ::testing::AssertionFailure() << "sustain index " << e.mSustainIndex;
  for (int i = 0; i < n; ++i)
  {
    if (!StageIsSound(e, i)) return ::testing::AssertionFailure() << "stage " << i;
    if (i + 1 < n && e.Stage(i).mEnd != e.Stage(i + 1).mStart)
      return ::testing::AssertionFailure() << "gap after stage " << i;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameEnvelope(const EnvelopeStages& a, const EnvelopeStages& b)
{
  if (a.StageCount() != b.StageCount() || a.mSustain != b.mSustain || a.mLoop != b.mLoop ||
      a.mSustainIndex != b.mSustainIndex)
    return ::testing::AssertionFailure() << "shape differs";
  for (int i = 0; i < a.StageCount(); ++i)
    if (a.Stage(i).mStart != b.Stage(i).mStart || a.Stage(i).mEnd != b.Stage(i).mEnd ||
        a.Stage(i).mLength != b.Stage(i).mLength)
      return ::testing::AssertionFailure()
             << "stage " << i << ": " << a.Stage(i).mLength << " vs " << b.Stage(i).mLength;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult PointsAreFresh(IVMultistageEnvelopeControl& c)
{
  const std::vector<IVMultistageEnvelopeControl::Point> cached = c.GetPoints();
  c.RebuildPoints();
  const auto& fresh = c.GetPoints();
  if (cached.size() != fresh.size()) return ::testing::AssertionFailure() << "point count";
  for (size_t i = 0; i < cached.size(); ++i)
    if (cached[i].x != fresh[i].x || cached[i].y != fresh[i].y)
      return ::testing::AssertionFailure() << "point " << i << " stale";
  return ::testing::AssertionSuccess();
}

// One random user action on the editor.
class RandomUser
{
public:
  RandomUser(IVMultistageEnvelopeControl& c, unsigned seed) : mC(c), mRandom(seed) {}

  void Act()
  {
    const IRECT plot = mC.GetPlotRECT();
    const IRECT bounds = mC.GetRECT();
    switch (Int(0, 9))
    {
    case 0:
    case 1: // insert anywhere, also outside the envelope and the plot
      mC.OnMouseDown(Real(bounds.L - 5, bounds.R + 5), Real(plot.T - 5, plot.B + 5), kRight);
      mC.OnMouseUp(0, 0, kRight);
      break;
    case 2: // remove a point, the ends included
    {
      const auto p = PointOf(Int(0, static_cast<int>(mC.GetPoints().size()) - 1));
      mC.OnMouseDown(p.x, p.y, kRight);
      mC.OnMouseUp(p.x, p.y, kRight);
      break;
    }
    case 3:
    case 4:
    case 5: // drag a point far, past its neighbours and the plot's ends
    {
      const auto p = PointOf(Int(1, static_cast<int>(mC.GetPoints().size()) - 1));
      float x = p.x, y = p.y;
      mC.OnMouseDown(x, y, kLeft);
      for (int i = Int(1, 12); i > 0; --i)
      {
        const float dX = Real(-150, 150), dY = Real(-80, 80);
        x += dX;
        y += dY;
        mC.OnMouseDrag(x, y, dX, dY, kLeft);
      }
      mC.OnMouseUp(x, y, kLeft);
      break;
    }
    case 6: // zoom and scroll by dragging the background, or the wheel
      if (Int(0, 1))
      {
        mC.OnMouseDown(Real(plot.L, plot.R), Real(plot.T, plot.B), kLeft);
        mC.OnMouseDrag(0, 0, Real(-300, 300), Real(-300, 300), kLeft);
        mC.OnMouseUp(0, 0, kLeft);
      }
      else
      {
        mC.OnMouseWheel(plot.MW(), plot.MH(), IMouseMod(), Real(-5, 5));
      }
      break;
    case 7: // sustain or loop
    {
      const IRECT r = Int(0, 1) ? mC.GetSustainButtonRECT() : mC.GetLoopButtonRECT();
      mC.OnMouseDown(r.MW(), r.MH(), Int(0, 1) ? kLeft : kRight);
      mC.OnMouseUp(r.MW(), r.MH(), kLeft);
      break;
    }
    case 8: // fit
      mC.OnMouseDblClick(plot.L + 1, plot.T + 1, IMouseMod());
      break;
    default: // a click on empty ground
      mC.OnMouseDown(Real(plot.L, plot.R), Real(plot.T, plot.B), kLeft);
      mC.OnMouseUp(0, 0, kLeft);
      break;
    }
  }

private:
  IVMultistageEnvelopeControl::Point PointOf(int i) { return mC.GetPoints()[static_cast<size_t>(i)]; }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(mRandom); }
  float Real(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(mRandom); }

  IVMultistageEnvelopeControl& mC;
  std::mt19937 mRandom;
};

// The main thread's envelope, edited by the control; each edit is posted whole to the engine.
struct EditedEnvelope
{
  explicit EditedEnvelope(EngineRig& rig) : mRig(rig)
  {
    mEnvelope.SetSampleRate(static_cast<float>(rig.Dsp().GetSampleRate()));
    mControl = MakeEditor(&mEnvelope);
    mControl->SetActionFunction(
        [this](iplug::igraphics::IControl*)
        {
          ++mPosted;
          mRig.Dsp().PostEnvelope(kEnvelope, mEnvelope);
        });
  }
  EngineRig& mRig;
  EnvelopeStages mEnvelope;
  std::unique_ptr<IVMultistageEnvelopeControl> mControl;
  int mPosted = 0;
};
} // namespace

TEST(EnvelopeEditHandOver, RandomEditsKeepAPlayableEnvelopeThatReachesTheEngineWhole)
{
  EngineRig rig(48000.0, 64);
  EditedEnvelope edited(rig);
  RandomUser user(*edited.mControl, 20261226);
  rig.NoteOn(60);
  for (int step = 0; step < 6000; ++step)
  {
    user.Act();
    ASSERT_TRUE(Playable(edited.mEnvelope)) << "step " << step;
    ASSERT_TRUE(PointsAreFresh(*edited.mControl)) << "step " << step;
    if (step % 3 == 0)
    {
      rig.RenderBlock();
      // Everything posted before the block is in force during it.
      ASSERT_TRUE(SameEnvelope(*rig.Patch().Envelope(kEnvelope), edited.mEnvelope)) << "step " << step;
    }
    if (step % 50 == 0) rig.NoteOn(48 + step % 24);
  }
  EXPECT_GT(edited.mPosted, 3000);
}

// The audio thread renders without pause while the main thread edits: under ThreadSanitizer this
// shows that no stage list is read while it changes.
TEST(EnvelopeEditHandOver, EditsWhileTheAudioThreadRenders)
{
  EngineRig rig(48000.0, 32);
  EditedEnvelope edited(rig);
  RandomUser user(*edited.mControl, 7);
  std::atomic<bool> stop{false};
  std::atomic<int> unplayable{0};
  std::thread audio(
      [&]
      {
        int blocks = 0;
        while (!stop.load(std::memory_order_acquire))
        {
          if (blocks++ % 20 == 0) rig.NoteOn(60 + blocks % 12);
          rig.RenderBlock();
          if (!Playable(*rig.Patch().Envelope(kEnvelope))) unplayable.fetch_add(1);
        }
      });
  for (int step = 0; step < 3000; ++step)
  {
    user.Act();
    if (step % 100 == 0) rig.Dsp().FlushPendingChanges();
  }
  stop.store(true, std::memory_order_release);
  audio.join();
  // Edits parked while the ring was full move in as the blocks make room, a full ring per block at
  // the least: even if the audio thread took none of them, these blocks take them all.
  const int blocks = edited.mPosted / EngineCommandQueue::kDefaultCapacity + 2;
  for (int i = 0; i < blocks; ++i)
  {
    rig.Dsp().FlushPendingChanges();
    rig.RenderBlock();
  }
  EXPECT_EQ(unplayable.load(), 0);
  EXPECT_TRUE(SameEnvelope(*rig.Patch().Envelope(kEnvelope), edited.mEnvelope));
}
