#pragma once
#include <vector>

#include "toolkit/IControl.h"

namespace iplug
{
struct IMidiMsg;
}

namespace iplug::igraphics
{

// A piano keyboard that plays the synthesizer with the mouse: a press sends a note-on whose
// velocity grows with how far down the key it lands, dragging glides from key to key (the new
// note starts before the old one ends) and the release ends the note. Keys light up for the notes
// the editor receives. No parameter; the notes go out on channel 1 through the editor's MIDI path.
// No note is left hanging: a press while a lost release still holds a key, a mouse-out, a change of
// range and the control's destruction (the editor closing) each end the held note.
class IVTWKeyboardControl : public IControl
{
public:
  static constexpr float kBlackWidthRatio = 0.6f;
  static constexpr float kBlackHeightRatio = 0.6f;
  static constexpr float kBlackPressedAlpha = 100.f;
  static constexpr int kWhitePressedAlpha = 150;

  IVTWKeyboardControl(const IRECT& bounds, int lowestNote, int highestNote, const IColor& whiteColor,
                      const IColor& blackColor, const IColor& pressedColor, const IColor& frameColor,
                      const IColor& separatorColor);
  ~IVTWKeyboardControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDrag(float x, float y, float dX, float dY, const IMouseMod& mod) override;
  void OnMouseOver(float x, float y, const IMouseMod& mod) override {}
  void OnMouseOut() override;
  void OnResize() override;
  void OnMidi(const IMidiMsg& msg) override;
  void Draw(IGraphics& g) override;

  // Both notes 0..127 (the smaller becomes the lowest); anything else is not applied. Ends the held
  // note and clears the lit keys.
  void SetNoteRange(int lowest, int highest);
  // Key positions, widths and black flags from the range and the current bounds.
  void RebuildKeyRects();
  // The key under the point (a point outside finds the key at the nearest edge), or -1.
  int GetKeyAtPoint(float x, float y) const;
  // MIDI velocity 1..127 of a key touched at the pointer's height.
  int VelocityAt(int key, float y) const;

  int GetLowestNote() const { return mLowest; }
  int GetHighestNote() const { return mHighest; }
  int NKeys() const { return mHighest - mLowest + 1; }
  bool IsBlackKey(int key) const { return mIsBlack[static_cast<size_t>(key)] != 0; }
  bool IsKeyPressed(int key) const { return mPressed[static_cast<size_t>(key)] != 0; }
  float KeyPosition(int key) const { return mKeyPositions[static_cast<size_t>(key)]; }
  float GetKeyWidth() const { return mKeyWidth; }
  float BlackKeyWidth() const;
  int GetLastTouchedKey() const { return mLastTouchedKey; }
  // The note the mouse holds sounding, or -1.
  int GetHeldNote() const { return mHeldNote; }

private:
  void SendNoteOn(int key, float y);
  void ReleaseHeldNote();
  void DrawBlackKey(IGraphics& g, const IColor& color, const IRECT& r);

  IColor mWhiteColor;
  IColor mBlackColor;
  IColor mPressedColor;
  IColor mFrameColor;
  IColor mSeparatorColor;
  float mKeyWidth = 0.f;
  int mLastTouchedKey = -1;
  int mHeldNote = -1; // kept as a note, so that its note-off is right after the range moved
  int mLowest = 0;
  int mHighest = 0;
  std::vector<unsigned char> mIsBlack;
  std::vector<unsigned char> mPressed;
  std::vector<float> mKeyPositions;
  IRECT mKeyRectsBounds; // the bounds the key positions were computed for
};

// The octave buttons' actions: shift the keyboard found by its tag in the editor by an octave,
// within 0..60 and 60..120 for a 61-key range. Nothing at the ends or without the keyboard.
IActionFunction KeyboardOctaveDown(IGraphics* pGraphics, int keyboardTag);
IActionFunction KeyboardOctaveUp(IGraphics* pGraphics, int keyboardTag);

} // namespace iplug::igraphics
