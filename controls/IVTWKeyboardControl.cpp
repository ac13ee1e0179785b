/*
 * Lays out piano keys for a range of MIDI notes, draws them and turns mouse presses into note
 * messages. SetNoteRange stores the range, clears mPressed and has RebuildKeyRects compute the
 * positions that both hit testing and drawing read, so the per-key vectors match NKeys(). Keys are
 * counted from 0 at mLowest. The mouse handlers find the key, light it and call SendNoteOn, which
 * records the note in mHeldNote for the later note-off. OnMidi only changes the lights and sends
 * nothing. The functions at the end shift the range by an octave.
 */
#include "controls/IVTWKeyboardControl.h"

#include <algorithm>

#include "framework/IMidiMsg.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IGraphicsDelegate.h"

namespace iplug::igraphics
{

namespace
{

bool IsBlackNote(int note)
{
  switch (note % 12)
  {
  case 1:
  case 3:
  case 6:
  case 8:
  case 10:
    return true;
  default:
    return false;
  }
}

// The part of a black key's width left of the boundary between the white keys it sits on.
float BlackOffset(int note)
{
  // For note 61 the remainder is 1, so 7/12 of the key lies over the white key to its left: 35 of
  // 60 pixels, with 25 over the one to its right.
  switch (note % 12)
  {
  case 1:
    return 7.f / 12.f;
  case 3:
    return 5.f / 12.f;
  case 6:
    return 8.f / 12.f;
  case 8:
    return 6.f / 12.f;
  case 10:
    return 4.f / 12.f;
  default:
    return 0.f;
  }
}

constexpr int kMiddleC = 60;

} // namespace

IVTWKeyboardControl::IVTWKeyboardControl(const IRECT& bounds, int lowestNote, int highestNote,
                                         const IColor& whiteColor, const IColor& blackColor,
                                         const IColor& pressedColor, const IColor& frameColor,
                                         const IColor& separatorColor)
    : IControl(bounds), mWhiteColor(whiteColor), mBlackColor(blackColor), mPressedColor(pressedColor),
      mFrameColor(frameColor), mSeparatorColor(separatorColor)
{
  mText = DEFAULT_TEXT.WithFGColor(frameColor);
  SetMouseDblAsSingleClick(true);
  SetWantsMidi(true);
  SetNoteRange(lowestNote, highestNote);
  // mPressed is still empty only if the range was refused, since an accepted one holds at least
  // one key.
  if (mPressed.empty()) SetNoteRange(0, 0); // a refused range still leaves a keyboard
}

IVTWKeyboardControl::~IVTWKeyboardControl()
{
  ReleaseHeldNote();
}

void IVTWKeyboardControl::SetNoteRange(int lowest, int highest)
{
  if (lowest < 0 || highest < 0 || lowest > 127 || highest > 127) return;
  // Must come before mLowest changes, because the held note is mapped to its lit key through the
  // old range.
  ReleaseHeldNote();
  mLowest = std::min(lowest, highest);
  mHighest = std::max(lowest, highest);
  mPressed.assign(static_cast<size_t>(NKeys()), 0);
  RebuildKeyRects();
  SetDirty(false);
}

float IVTWKeyboardControl::BlackKeyWidth() const
{
  // A keyboard of one black key fills the whole width; this has to agree with the width
  // RebuildKeyRects uses when there are no white keys.
  return NKeys() == 1 ? mKeyWidth : kBlackWidthRatio * mKeyWidth;
}

void IVTWKeyboardControl::RebuildKeyRects()
{
  const IRECT& b = GetRECT();
  const int n = NKeys();
  mIsBlack.assign(static_cast<size_t>(n), 0);
  mKeyPositions.assign(static_cast<size_t>(n), b.L);
  int whites = 0;
  for (int k = 0; k < n; ++k)
  {
    mIsBlack[static_cast<size_t>(k)] = IsBlackNote(mLowest + k) ? 1 : 0;
    whites += mIsBlack[static_cast<size_t>(k)] ? 0 : 1;
  }
  // A black key at either end sticks out past the outermost white key, by e of its width on the
  // left and f on the right. For notes 60 to 61 in 125 pixels, f is 5/12, so the white key is 125
  // / 1.25 = 100 wide and the black one, 60 wide, runs from 65 to 125.
  const float e = BlackOffset(mLowest);
  const float f = IsBlackNote(mHighest) && mHighest != mLowest ? 1.f - BlackOffset(mHighest) : 0.f;
  // No two neighbouring notes are both black, so a range without white keys is a single black key,
  // which takes the full width.
  mKeyWidth = whites > 0 ? b.W() / (static_cast<float>(whites) + kBlackWidthRatio * (e + f)) : b.W();
  const float bw = whites > 0 ? kBlackWidthRatio * mKeyWidth : mKeyWidth;
  // edge is the boundary where the next white key starts, and black keys are placed around it. For
  // notes 60 to 64 in 300 pixels, white keys are 100 wide and start at 0, 100 and 200; the black
  // ones start at 100 - 35 = 65 and 200 - 25 = 175.
  float edge = IsBlackNote(mLowest) ? b.L + e * bw : b.L + mKeyWidth;
  for (int k = 1; k < n; ++k)
  {
    const int note = mLowest + k;
    if (IsBlackNote(note))
      mKeyPositions[static_cast<size_t>(k)] = edge - BlackOffset(note) * bw;
    else
    {
      mKeyPositions[static_cast<size_t>(k)] = edge;
      edge += mKeyWidth;
    }
  }
  mKeyRectsBounds = b;
  SetDirty(false);
}

int IVTWKeyboardControl::GetKeyAtPoint(float x, float y) const
{
  const IRECT& b = GetRECT();
  // The upper limit is kept from falling below the lower one, which std::clamp requires, even for
  // bounds under 4 pixels.
  x = std::clamp(x, b.L + 2.f, std::max(b.L + 2.f, b.R - 2.f));
  y = std::clamp(y, b.T + 2.f, std::max(b.T + 2.f, b.B - 2.f));
  const int n = NKeys();
  const float bw = BlackKeyWidth();
  // Black keys lie over the white ones, so they are tried first within their height; between them
  // the search falls through to the white keys.
  if (y < b.T + kBlackHeightRatio * b.H())
  {
    for (int k = 0; k < n; ++k)
      if (IsBlackKey(k) && KeyPosition(k) <= x && x < KeyPosition(k) + bw) return k;
  }
  for (int k = 0; k < n; ++k)
    if (!IsBlackKey(k) && KeyPosition(k) <= x && x < KeyPosition(k) + mKeyWidth) return k;
  // Reached, for example, below a black key at the left end, where no white key lies.
  return -1;
}

int IVTWKeyboardControl::VelocityAt(int key, float y) const
{
  const IRECT& b = GetRECT();
  float h = b.H();
  if (key >= 0 && key < NKeys() && IsBlackKey(key)) h *= kBlackHeightRatio;
  // Full velocity is reached at 95% of the key's height. On a white key 100 pixels high, 47.5
  // pixels down gives 0.5 and velocity 63, and anything from 95 down gives 127.
  const float v = h > 0.f ? std::clamp((y - b.T) / (h * 0.95f), 1.f / 127.f, 1.f) : 1.f;
  // Rounding could bring the smallest value just under 1, and a note-on with velocity 0 means a
  // note-off in MIDI.
  return std::max(1, static_cast<int>(v * 127.f));
}

void IVTWKeyboardControl::SendNoteOn(int key, float y)
{
  const int note = mLowest + key;
  if (IGraphicsDelegate* d = GetDelegate())
    d->SendMidiMsgFromUI(IMidiMsg(0, 0x90, static_cast<uint8_t>(note), static_cast<uint8_t>(VelocityAt(key, y))));
  mHeldNote = note;
}

void IVTWKeyboardControl::ReleaseHeldNote()
{
  if (mHeldNote >= 0)
  {
    if (IGraphicsDelegate* d = GetDelegate()) d->SendMidiMsgFromUI(IMidiMsg(0, 0x80, static_cast<uint8_t>(mHeldNote), 0));
    const int key = mHeldNote - mLowest;
    if (key >= 0 && key < NKeys()) mPressed[static_cast<size_t>(key)] = 0;
  }
  mHeldNote = -1;
  mLastTouchedKey = -1;
  SetDirty(false);
}

void IVTWKeyboardControl::OnMouseDown(float x, float y, const IMouseMod&)
{
  const int key = GetKeyAtPoint(x, y);
  if (key < 0) return;
  // A key still held here lost its release (a grab taken away): it ends before the new press.
  if (key != mLastTouchedKey && mHeldNote >= 0) ReleaseHeldNote();
  // Read after the release above, which resets mLastTouchedKey to -1. Pressing the key that is
  // still held therefore sends no second note-on, while any other key does.
  const int previous = mLastTouchedKey;
  mLastTouchedKey = key;
  mPressed[static_cast<size_t>(key)] = 1;
  SetDirty(false);
  if (key != previous) SendNoteOn(key, y);
}

void IVTWKeyboardControl::OnMouseDrag(float x, float y, float, float, const IMouseMod&)
{
  const int key = GetKeyAtPoint(x, y);
  // Moving within one key neither repeats the note nor changes its velocity.
  if (key == mLastTouchedKey)
  {
    SetDirty(false);
    return;
  }
  // Saved first, because SendNoteOn overwrites mHeldNote before the old note is ended below.
  const int previousNote = mHeldNote;
  if (key >= 0)
  {
    mPressed[static_cast<size_t>(key)] = 1;
    SendNoteOn(key, y);
  }
  else
  {
    // The pointer is over no key: the old note still gets its note-off below, but nothing replaces
    // it.
    mHeldNote = -1;
  }
  if (previousNote >= 0)
  {
    if (IGraphicsDelegate* d = GetDelegate())
      d->SendMidiMsgFromUI(IMidiMsg(0, 0x80, static_cast<uint8_t>(previousNote), 0));
    const int previousKey = previousNote - mLowest;
    if (previousKey >= 0 && previousKey < NKeys() && previousKey != key)
      mPressed[static_cast<size_t>(previousKey)] = 0;
  }
  mLastTouchedKey = key;
  SetDirty(false);
}

void IVTWKeyboardControl::OnMouseUp(float, float, const IMouseMod&)
{
  ReleaseHeldNote();
}

void IVTWKeyboardControl::OnMouseOut()
{
  // The pointer left with a key still held (its release will not come here): the note ends now.
  if (mHeldNote >= 0) ReleaseHeldNote();
  IControl::OnMouseOut();
}

void IVTWKeyboardControl::OnResize()
{
  const IRECT& b = GetRECT();
  const IRECT& b0 = mKeyRectsBounds;
  if (b == b0) return;
  // Without an earlier width there is no ratio to scale by, so the layout is computed afresh.
  if (b0.W() <= 0.f)
  {
    RebuildKeyRects();
    return;
  }
  const float c = b.W() / b0.W();
  mKeyWidth *= c;
  // Positions scale about the left edge, as the whole layout is proportional to the width: a key
  // at 65 of 300 pixels moves to 130 of 600. Heights are not stored but read from the bounds when
  // needed.
  for (float& p : mKeyPositions)
    p = b.L + (p - b0.L) * c;
  mKeyRectsBounds = b;
  SetDirty(false);
}

void IVTWKeyboardControl::OnMidi(const IMidiMsg& msg)
{
  // The channel bits are masked off, so notes of every channel light the keys.
  const int status = msg.mStatus & 0xF0;
  const int key = msg.mData1 - mLowest;
  const bool inRange = msg.mData1 >= mLowest && msg.mData1 <= mHighest;
  if (status == 0x80 && inRange)
    mPressed[static_cast<size_t>(key)] = 0;
  else if (status == 0x90 && inRange)
    mPressed[static_cast<size_t>(key)] = msg.mData2 > 0 ? 1 : 0;
  else if (status == 0xB0 && msg.mData1 == 123)
    std::fill(mPressed.begin(), mPressed.end(), 0);
  SetDirty(false);
}

void IVTWKeyboardControl::DrawBlackKey(IGraphics& g, const IColor& color, const IRECT& r)
{
  g.FillRect(color, r);
  // The gradient covers an inner panel, leaving a rim of the key colour 2 pixels wide at the sides
  // and 7 at the bottom.
  g.PathMoveTo(r.L + 2.f, r.T);
  g.PathLineTo(r.L + 2.f, r.B - 7.f);
  g.PathLineTo(r.R - 2.f, r.B - 7.f);
  g.PathLineTo(r.R - 2.f, r.T);
  g.PathClose();
  const float cx = ((r.L + 1.f) + (r.R - 1.f)) / 2.f;
  g.PathFill(IPattern::CreateLinearGradient(cx, r.T, cx, r.B - 7.f,
                                            {{IColor(255, 0, 0, 0), 0.f}, {IColor(255, 102, 102, 102), 0.3f}}));
}

void IVTWKeyboardControl::Draw(IGraphics& g)
{
  const IRECT& b = GetRECT();
  const int n = NKeys();
  const float k = mKeyWidth;
  const float bw = BlackKeyWidth();
  const float bh = kBlackHeightRatio * b.H();
  g.DrawRect(mFrameColor, b);
  // White keys are all drawn before the black ones, which overlap the white keys on both sides.
  for (int i = 0; i < n; ++i)
  {
    if (IsBlackKey(i)) continue;
    const float x = KeyPosition(i);
    const IRECT key(x, b.T, x + k, b.B);
    g.FillRect(mWhiteColor, key);
    if (IsKeyPressed(i)) g.FillRect(mPressedColor.WithAlpha(kWhitePressedAlpha), key);
    if (i > 0) g.DrawLine(mSeparatorColor, x, b.T, x, b.B);
    // Each white key draws the line at its left, so the last one needs its right line drawn here
    // when a black key ends the range.
    if (i == n - 2 && IsBlackKey(n - 1)) g.DrawLine(mSeparatorColor, x + k, b.T, x + k, b.B);
    if (mLowest + i == kMiddleC) g.DrawText(mText, "C3", IRECT(x, b.B - 12.f, x + k, b.B));
  }
  for (int i = 0; i < n; ++i)
  {
    if (!IsBlackKey(i)) continue;
    const float x = KeyPosition(i);
    const IRECT key(x, b.T, x + bw, b.T + bh);
    DrawBlackKey(g, mBlackColor, key);
    if (IsKeyPressed(i)) g.FillRect(mPressedColor.WithAlpha(static_cast<int>(kBlackPressedAlpha)), key);
  }
}

namespace
{

IActionFunction OctaveShift(IGraphics* pGraphics, int keyboardTag, int semitones)
{
  return [pGraphics, keyboardTag, semitones](IControl*)
  {
    if (!pGraphics) return;
    // Looked up at each call, so the action does nothing when the tag is absent or belongs to
    // another kind of control.
    auto* keyboard = dynamic_cast<IVTWKeyboardControl*>(pGraphics->GetControlWithTag(keyboardTag));
    if (!keyboard) return;
    // Lowest note 12 may still move down to 0, but 11 would become -1. Upwards, highest note 108
    // moves to 120 and anything above it stays.
    if (semitones < 0 && keyboard->GetLowestNote() <= 11) return;
    if (semitones > 0 && keyboard->GetHighestNote() > 108) return;
    keyboard->SetNoteRange(keyboard->GetLowestNote() + semitones, keyboard->GetHighestNote() + semitones);
    keyboard->SetDirty(false);
  };
}

} // namespace

IActionFunction KeyboardOctaveDown(IGraphics* pGraphics, int keyboardTag)
{
  return OctaveShift(pGraphics, keyboardTag, -12);
}

IActionFunction KeyboardOctaveUp(IGraphics* pGraphics, int keyboardTag)
{
  return OctaveShift(pGraphics, keyboardTag, 12);
}

} // namespace iplug::igraphics
