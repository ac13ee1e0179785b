/*
 * Drives the pitch and modulation wheels with simulated mouse input, frame advances and MIDI
 * messages, then checks their values, the MIDI they send and the pixels they draw. WheelEditor
 * attaches one wheel of each kind; presses and drags go in through the graphics context, and
 * outgoing messages gather in the delegate. Sent() returns those messages and empties the list, so
 * an expectation covers just what was sent since the previous call. Frames() moves time on, which
 * lets the tests stop partway through the spring-back.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "controls/IVTWWheelControl.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;

namespace
{

const IRECT kPitchRect(12, 631, 32, 706);
const IRECT kModRect(40, 631, 60, 706);

struct WheelEditor : ControlsEditor
{
  IVTWWheelControl* pitch;
  IVTWWheelControl* mod;
  WheelEditor() : ControlsEditor(100, 718)
  {
    // The graphics context owns attached controls, so neither pointer may be used after
    // graphics.reset().
    pitch = static_cast<IVTWWheelControl*>(g().AttachControl(new IVTWWheelControl(kPitchRect), 64));
    // The extra argument 1 is the controller number this wheel sends and follows.
    mod = static_cast<IVTWWheelControl*>(g().AttachControl(new IVTWWheelControl(kModRect, 1), 65));
  }
  std::vector<std::array<int, 3>> Sent()
  {
    std::vector<std::array<int, 3>> out;
    for (const IMidiMsg& m : delegate.mMidi)
      out.push_back({m.mStatus, m.mData1, m.mData2});
    delegate.mMidi.clear();
    return out;
  }
  void Frames(int n, double ms = 10)
  {
    for (int i = 0; i < n; ++i)
      Advance(ms);
  }
};

using Sent = std::vector<std::array<int, 3>>;

TEST(Wheels, PitchWheelBendsFromEdgeToEdgeAndSendsTheCentreOnceAfterSpringingBack)
{
  WheelEditor ed;
  EXPECT_DOUBLE_EQ(ed.pitch->GetValue(), 0.5);
  EXPECT_DOUBLE_EQ(ed.mod->GetValue(), 0.0);
  IGraphics& g = ed.g();
  g.OnMouseDown(20, 631, IMouseMod(true)); // the top edge
  EXPECT_EQ(ed.Sent(), (Sent{{0xE0, 127, 127}}));
  // The 369 px of travel exceed the full range of 4 x 75 = 300 px, so the value has to clamp at 0.
  g.OnMouseDrag(20, 1000, IMouseMod(true)); // four wheel heights down: the bottom end
  EXPECT_EQ(ed.Sent(), (Sent{{0xE0, 0, 0}}));
  g.OnMouseUp(20, 1000, IMouseMod(true));
  ed.Frames(2, 20); // 40 ms: on its way back, nothing sent
  EXPECT_TRUE(ed.Sent().empty());
  EXPECT_GT(ed.pitch->GetValue(), 0.3);
  EXPECT_LT(ed.pitch->GetValue(), 0.5);
  ed.Frames(3, 20);
  // 64 is the high seven bits: 64 x 128 + 0 = 8192, the centre of the 14-bit range. One message is
  // expected for the whole return, not one per frame.
  EXPECT_EQ(ed.Sent(), (Sent{{0xE0, 0, 64}}));
  EXPECT_DOUBLE_EQ(ed.pitch->GetValue(), 0.5);
  EXPECT_FALSE(ed.pitch->GetAnimationFunction());

  g.OnMouseDown(20, 705.99f, IMouseMod(true)); // the bottom edge, rounded to 0.001
  EXPECT_EQ(ed.Sent(), (Sent{{0xE0, 0, 0}}));
  g.OnMouseUp(20, 705.99f, IMouseMod(true));
  // A press during the spring-back takes the wheel over; its release springs back again.
  ed.Frames(1, 20);
  g.OnMouseDown(20, 650, IMouseMod(true));
  ed.Frames(10, 20);
  // The single message comes from the press; a spring-back still running would have added a centre
  // message during these 200 ms.
  EXPECT_EQ(ed.Sent().size(), 1u);
  g.OnMouseUp(20, 650, IMouseMod(true));
  ed.Frames(10, 20);
  EXPECT_EQ(ed.Sent(), (Sent{{0xE0, 0, 64}}));
}

TEST(Wheels, ModulationWheelSendsItsControllerAndStays)
{
  WheelEditor ed;
  IGraphics& g = ed.g();
  g.OnMouseDown(50, 668.5f, IMouseMod(true)); // the middle: 0.5
  // 0.5 x 127 = 63.5 goes out as 63, so the value is truncated, not rounded; likewise 0.525 x 127
  // = 66.675 gives 66 below.
  EXPECT_EQ(ed.Sent(), (Sent{{0xB0, 1, 63}}));
  g.OnMouseDrag(50, 661, IMouseMod(true)); // up 7.5 px of 75 at gearing 4: +0.025
  EXPECT_EQ(ed.Sent(), (Sent{{0xB0, 1, 66}}));
  g.OnMouseUp(50, 661, IMouseMod(true));
  ed.Frames(10, 20);
  EXPECT_TRUE(ed.Sent().empty());
  EXPECT_NEAR(ed.mod->GetValue(), 0.525, 1e-9);
}

TEST(Wheels, FollowIncomingMessagesWithoutSendingBack)
{
  WheelEditor ed;
  // Its first data byte equals the wheel's controller number, so only the status byte tells the
  // two apart.
  ed.mod->OnMidi(IMidiMsg(0, 0x90, 1, 100)); // a note on key 1
  EXPECT_DOUBLE_EQ(ed.mod->GetValue(), 0.0);
  ed.mod->OnMidi(IMidiMsg(0, 0xB3, 2, 100)); // another controller
  EXPECT_DOUBLE_EQ(ed.mod->GetValue(), 0.0);
  // Channel 8 here and channel 12 for the bend below: the wheels follow any channel, though they
  // send on the first.
  ed.mod->OnMidi(IMidiMsg(0, 0xB7, 1, 127));
  EXPECT_DOUBLE_EQ(ed.mod->GetValue(), 1.0);
  ed.pitch->OnMidi(IMidiMsg(0, 0xB0, 1, 0));
  EXPECT_DOUBLE_EQ(ed.pitch->GetValue(), 0.5);
  ed.pitch->OnMidi(IMidiMsg(0, 0xEB, 0, 0));
  EXPECT_DOUBLE_EQ(ed.pitch->GetValue(), 0.0);
  ed.pitch->OnMidi(IMidiMsg(0, 0xE0, 0x7F, 0x7F));
  // The tolerance admits 16383 / 16384, about 0.99994.
  EXPECT_NEAR(ed.pitch->GetValue(), 1.0, 1e-4);
  EXPECT_TRUE(ed.Sent().empty());
}

TEST(Wheels, ClosingTheEditorMidBendSendsTheCentre)
{
  // Covers a wheel still held and one released with no frame run since.
  for (bool released : {false, true})
  {
    WheelEditor ed;
    ed.g().OnMouseDown(20, 640, IMouseMod(true));
    if (released) ed.g().OnMouseUp(20, 640, IMouseMod(true));
    // Drops the press's own message, leaving just what closing sends.
    ed.Sent();
    ed.graphics.reset();
    EXPECT_EQ(ed.Sent(), (Sent{{0xE0, 0, 64}})) << released;
  }
  WheelEditor ed; // a wheel back at the centre owes nothing
  ed.g().OnMouseDown(20, 640, IMouseMod(true));
  ed.g().OnMouseUp(20, 640, IMouseMod(true));
  ed.Frames(4, 20);
  ed.Sent();
  ed.graphics.reset();
  EXPECT_TRUE(ed.Sent().empty());
}

TEST(Wheels, PositionBandRollsWithTheValueAtBothScales)
{
  for (float scale : {1.f, 2.f})
  {
    const int s = static_cast<int>(scale);
    for (double v : {0.0, 0.5, 1.0})
    {
      ControlsEditor ed(72, 87, scale);
      ed.g().AttachPanelBackground(IColor(255, 102, 105, 105));
      auto* pitch = static_cast<IVTWWheelControl*>(ed.g().AttachControl(new IVTWWheelControl(IRECT(12, 6, 32, 81))));
      auto* mod = static_cast<IVTWWheelControl*>(ed.g().AttachControl(new IVTWWheelControl(IRECT(40, 6, 60, 81), 1)));
      pitch->SetValueFromDelegate(v);
      mod->SetValueFromDelegate(v);
      ed.window->RenderAll();
      float top = 0, bottom = 0;
      pitch->BandSpan(v, top, bottom);
      const IRECT r = pitch->InnerRect();
      EXPECT_NEAR(bottom - top, r.H() / 10, 1e-4);
      if (v == 0.0) { EXPECT_FLOAT_EQ(bottom, r.B); }
      if (v == 1.0) { EXPECT_FLOAT_EQ(top, r.T); }
      if (v == 0.5)
      {
        // From the shade colour at its top to 127 brighter at its bottom.
        for (int row = static_cast<int>(std::ceil(top * s)); row < static_cast<int>(bottom * s); ++row)
        {
          // Takes the row's centre back to unscaled units, then to its fraction of the band: 0 at
          // the top, 1 at the bottom.
          const float t = ((row + 0.5f) / s - top) / (bottom - top);
          EXPECT_NEAR(ed.window->GetPixel(22 * s, row).R, 127 * t, 8) << row;
        }
      }
      ed.window->WritePNG(PicturePath("wheels-" + std::to_string(static_cast<int>(v * 100)) + "-x" +
                                      std::to_string(s) + ".png"));
    }
  }
}

} // namespace
