#include <gtest/gtest.h>

#include <map>
#include <random>

#include "controls/IVTWKeyboardControl.h"
#include "editor/Palette.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;

namespace
{

constexpr int kTag = 66;
const IRECT kBounds(88, 631, 641, 706);

IVTWKeyboardControl* MakeKeyboard(const IRECT& bounds = kBounds, int lo = 24, int hi = 84)
{
  return new IVTWKeyboardControl(bounds, lo, hi, IColor(255, 223, 223, 223), IColor(255, 0, 0, 0), COLOR_ACCENT,
                                 COLOR_FRAME_TITLE, IColor(255, 153, 153, 153));
}

struct KeyboardEditor : ControlsEditor
{
  IVTWKeyboardControl* keyboard;
  KeyboardEditor() : ControlsEditor(1011, 718) { keyboard = static_cast<IVTWKeyboardControl*>(g().AttachControl(MakeKeyboard(), kTag)); }
  float KeyX(int note) const
  {
    const int k = note - keyboard->GetLowestNote();
    const float w = keyboard->IsBlackKey(k) ? keyboard->BlackKeyWidth() : keyboard->GetKeyWidth();
    return keyboard->KeyPosition(k) + w / 2;
  }
  std::vector<std::string> Notes()
  {
    std::vector<std::string> out;
    for (const IMidiMsg& m : delegate.mMidi)
      out.push_back((m.mStatus == 0x90 ? "on " : m.mStatus == 0x80 ? "off " : "? ") + std::to_string(m.mData1) +
                    " " + std::to_string(m.mData2));
    delegate.mMidi.clear();
    return out;
  }
};

using Notes = std::vector<std::string>;

TEST(Keyboard, LaysOutTheLayoutsSixtyOneKeys)
{
  KeyboardEditor ed;
  IVTWKeyboardControl& kb = *ed.keyboard;
  ASSERT_EQ(kb.NKeys(), 61);
  int whites = 0;
  for (int k = 0; k < kb.NKeys(); ++k)
    whites += kb.IsBlackKey(k) ? 0 : 1;
  EXPECT_EQ(whites, 36);
  const float k = 553.f / 36.f;
  const float b = 0.6f * k;
  EXPECT_NEAR(kb.GetKeyWidth(), k, 1e-4);
  EXPECT_NEAR(kb.BlackKeyWidth(), 9.2167, 1e-3);
  EXPECT_NEAR(kb.KeyPosition(1), 88 + k - 7.f / 12.f * b, 1e-3); // note 25
  EXPECT_NEAR(kb.KeyPosition(1), 97.98, 0.01);
  EXPECT_NEAR(kb.KeyPosition(60 - 24), 88 + 21 * k, 1e-3); // "C3", the 22nd white key
  EXPECT_NEAR(kb.KeyPosition(60 - 24), 410.58, 0.01);
  EXPECT_NEAR(kb.KeyPosition(60) + k, 641, 1e-3); // the last white key ends at the right edge

  // Beside a black key at an end of the range, below the black keys, there is no key.
  KeyboardEditor ed2;
  ed2.keyboard->SetNoteRange(25, 35);
  const float right = ed2.keyboard->KeyPosition(0);
  EXPECT_EQ(ed2.keyboard->GetKeyAtPoint(88, 640), 0);       // the black key sticks out at the top
  EXPECT_EQ(ed2.keyboard->GetKeyAtPoint(right - 1, 700), -1); // below it nothing
}

TEST(Keyboard, VelocityGrowsDownTheKey)
{
  KeyboardEditor ed;
  IVTWKeyboardControl& kb = *ed.keyboard;
  const int white = 60 - 24, black = 61 - 24;
  struct Case
  {
    int key;
    float y;
    int velocity;
  };
  const Case cases[] = {{white, 631, 1},      {white, 600, 1},    {white, 702.25f, 127}, {white, 706, 127},
                        {white, 800, 127},    {black, 673.75f, 127}, {black, 640, 26},   {white, 650, 33}};
  for (const Case& c : cases)
    EXPECT_EQ(kb.VelocityAt(c.key, c.y), c.velocity) << c.key << " at " << c.y;
}

TEST(Keyboard, PressDragAndReleasePlayAGlissandoNewNoteFirst)
{
  KeyboardEditor ed;
  IGraphics& g = ed.g();
  g.OnMouseDown(ed.KeyX(60), 700, IMouseMod(true));
  EXPECT_EQ(ed.Notes(), (Notes{"on 60 " + std::to_string(ed.keyboard->VelocityAt(36, 700))}));
  g.OnMouseDrag(ed.KeyX(60) + 1, 701, IMouseMod(true)); // within the key: nothing
  EXPECT_TRUE(ed.Notes().empty());
  g.OnMouseDrag(ed.KeyX(62), 702.5f, IMouseMod(true));
  EXPECT_EQ(ed.Notes(), (Notes{"on 62 127", "off 60 0"}));
  EXPECT_FALSE(ed.keyboard->IsKeyPressed(36));
  EXPECT_TRUE(ed.keyboard->IsKeyPressed(38));
  g.OnMouseDrag(ed.KeyX(60), 702.5f, IMouseMod(true));
  EXPECT_EQ(ed.Notes(), (Notes{"on 60 127", "off 62 0"}));
  // Below the keyboard the key at its bottom edge plays, at full velocity.
  g.OnMouseDrag(ed.KeyX(64), 760, IMouseMod(true));
  EXPECT_EQ(ed.Notes(), (Notes{"on 64 127", "off 60 0"}));
  g.OnMouseUp(ed.KeyX(64), 760, IMouseMod(true));
  EXPECT_EQ(ed.Notes(), (Notes{"off 64 0"}));
  EXPECT_FALSE(ed.keyboard->IsKeyPressed(40));
  EXPECT_EQ(ed.keyboard->GetLastTouchedKey(), -1);

  // Quick repeated clicks each play the key.
  g.OnMouseDown(ed.KeyX(61), 640, IMouseMod(true));
  g.OnMouseUp(ed.KeyX(61), 640, IMouseMod(true));
  g.OnMouseDblClick(ed.KeyX(61), 640, IMouseMod(true));
  g.OnMouseUp(ed.KeyX(61), 640, IMouseMod(true));
  EXPECT_EQ(ed.Notes(), (Notes{"on 61 26", "off 61 0", "on 61 26", "off 61 0"}));
}

TEST(Keyboard, OctaveButtonsMoveTheRangeWithinItsEndsAndClearTheLitKeys)
{
  KeyboardEditor ed;
  const IActionFunction down = KeyboardOctaveDown(&ed.g(), kTag);
  const IActionFunction up = KeyboardOctaveUp(&ed.g(), kTag);
  ed.keyboard->OnMidi(IMidiMsg(0, 0x90, 60, 100));
  down(nullptr);
  EXPECT_FALSE(ed.keyboard->IsKeyPressed(60 - 24));
  const std::pair<int, int> downs[] = {{12, 72}, {0, 60}, {0, 60}};
  for (const auto& [lo, hi] : downs)
  {
    EXPECT_EQ(ed.keyboard->GetLowestNote(), lo);
    EXPECT_EQ(ed.keyboard->GetHighestNote(), hi);
    down(nullptr);
  }
  for (int i = 0; i < 5; ++i)
    up(nullptr);
  EXPECT_EQ(ed.keyboard->GetLowestNote(), 60);
  EXPECT_EQ(ed.keyboard->GetHighestNote(), 120);
  EXPECT_EQ(ed.keyboard->NKeys(), 61);
  // Without the keyboard the actions do nothing.
  KeyboardOctaveUp(&ed.g(), 99)(nullptr);
  KeyboardOctaveUp(nullptr, kTag)(nullptr);
}

TEST(Keyboard, IncomingNotesLightAndDarkenKeysOnAnyChannel)
{
  KeyboardEditor ed;
  IVTWKeyboardControl& kb = *ed.keyboard;
  kb.OnMidi(IMidiMsg(0, 0x93, 60, 90));
  kb.OnMidi(IMidiMsg(0, 0x90, 24, 1));
  kb.OnMidi(IMidiMsg(0, 0x90, 85, 100)); // outside the range
  kb.OnMidi(IMidiMsg(0, 0x90, 23, 100));
  EXPECT_TRUE(kb.IsKeyPressed(36));
  EXPECT_TRUE(kb.IsKeyPressed(0));
  kb.OnMidi(IMidiMsg(0, 0x9F, 60, 0)); // velocity 0 is a note-off
  EXPECT_FALSE(kb.IsKeyPressed(36));
  kb.OnMidi(IMidiMsg(0, 0x90, 61, 90));
  kb.OnMidi(IMidiMsg(0, 0x8A, 61, 64));
  EXPECT_FALSE(kb.IsKeyPressed(37));
  kb.OnMidi(IMidiMsg(0, 0x90, 70, 90));
  kb.OnMidi(IMidiMsg(0, 0xB5, 123, 0));
  for (int k = 0; k < kb.NKeys(); ++k)
    EXPECT_FALSE(kb.IsKeyPressed(k)) << k;
  EXPECT_TRUE(ed.Notes().empty()); // it never sends anything back
}

// Every way a gesture can end or be cut short, in random order: the notes sent always pair up, no
// note is started twice, and closing the editor ends the one still held.
TEST(Keyboard, RandomGesturesNeverLeaveANoteHanging)
{
  std::mt19937 rng(20261226);
  for (int round = 0; round < 200; ++round)
  {
    auto ed = std::make_unique<KeyboardEditor>();
    IGraphics& g = ed->g();
    std::uniform_real_distribution<float> x(60, 680), y(600, 740);
    std::map<int, int> sounding;
    auto follow = [&]
    {
      for (const IMidiMsg& m : ed->delegate.mMidi)
      {
        if (m.mStatus == 0x90)
        {
          ASSERT_GE(m.mData2, 1);
          ASSERT_EQ(sounding[m.mData1]++, 0) << "note " << int(m.mData1) << " started twice";
        }
        else if (m.mStatus == 0x80)
        {
          ASSERT_EQ(sounding[m.mData1]--, 1) << "note " << int(m.mData1) << " ended without a start";
        }
      }
      ed->delegate.mMidi.clear();
    };
    for (int step = 0; step < 40; ++step)
    {
      switch (rng() % 8)
      {
      case 0:
      case 1: // a press; without a release before it, the release was lost (focus or grab taken)
        g.OnMouseDown(x(rng), y(rng), IMouseMod(true));
        break;
      case 2:
      case 3:
        g.OnMouseDrag(x(rng), y(rng), IMouseMod(true));
        break;
      case 4:
        g.OnMouseUp(x(rng), y(rng), IMouseMod(true));
        break;
      case 5: // the pointer leaves the window
        ed->keyboard->OnMouseOut();
        g.OnMouseOut();
        break;
      case 6:
        (rng() % 2 ? KeyboardOctaveUp(&g, kTag) : KeyboardOctaveDown(&g, kTag))(nullptr);
        break;
      case 7: // the host plays and stops notes
        ed->keyboard->OnMidi(IMidiMsg(0, static_cast<uint8_t>(rng() % 2 ? 0x90 : 0x80), static_cast<uint8_t>(rng() % 128), 100));
        break;
      }
      follow();
      if (HasFatalFailure()) return;
    }
    ed->graphics.reset(); // the editor closes, whatever is held
    follow();
    for (const auto& [note, count] : sounding)
      ASSERT_EQ(count, 0) << "round " << round << ": note " << note << " hangs";
  }
}

TEST(Keyboard, DrawsKeysAndLitKeysAtBothScales)
{
  for (float scale : {1.f, 2.f})
  {
    ControlsEditor ed(580, 100, scale);
    ed.g().AttachPanelBackground(COLOR_FRAME_BODY);
    auto* kb = static_cast<IVTWKeyboardControl*>(ed.g().AttachControl(MakeKeyboard(IRECT(14, 12, 567, 87))));
    kb->OnMidi(IMidiMsg(0, 0x90, 60, 100));
    kb->OnMidi(IMidiMsg(0, 0x90, 61, 100));
    ed.window->RenderAll();
    const int s = static_cast<int>(scale);
    auto px = [&](float x, float y) { return ed.window->GetPixel(static_cast<int>(x * s), static_cast<int>(y * s)); };
    const float c3 = kb->KeyPosition(36), k = kb->GetKeyWidth(), d = kb->KeyPosition(38);
    EXPECT_EQ(px(d + k / 2, 80), IColor(255, 223, 223, 223)); // a white key
    const IColor lit = px(c3 + 2, 70);                        // accent at alpha 150 over white
    EXPECT_NEAR(lit.R, (138 * 150 + 223 * 105) / 255, 2);
    EXPECT_NEAR(lit.B, (255 * 150 + 223 * 105) / 255, 2);
    const float cs = kb->KeyPosition(37) + kb->BlackKeyWidth() / 2;
    const IColor rim = px(cs, 12 + 45 - 3); // the black strip at the bottom, lit at alpha 100
    EXPECT_NEAR(rim.R, 138 * 100 / 255, 2);
    EXPECT_NEAR(rim.B, 255 * 100 / 255, 2);
    ed.window->WritePNG(PicturePath("keyboard-x" + std::to_string(s) + ".png"));
  }
}

} // namespace
