#pragma once
#include "toolkit/ISliderControlBase.h"

namespace iplug
{
struct IMidiMsg;
}

namespace iplug::igraphics
{

// A wheel that plays MIDI into the plug-in as a hardware controller would: the pitch wheel (no
// controller) sends pitch bend and springs back to the centre in 50 ms when released; any other
// wheel sends its controller and stays where it is left. Both follow the matching messages that
// reach the editor, without sending anything back. No parameter: what it makes is MIDI only, on
// channel 1. Every press holds the wheel, the second of a double click too, and a wheel sends a
// message only when it differs from the last one it sent.
class IWheelControl : public ISliderControlBase
{
public:
  static constexpr int kPitchBend = -1;
  static constexpr double kSpringBackMs = 50.0;

  // cc: the controller number, or kPitchBend.
  IWheelControl(const IRECT& bounds, int cc = kPitchBend);
  // A pitch wheel that sent a bend away from the centre sends the centre before it goes, so that
  // closing the editor mid-gesture leaves no note bent.
  ~IWheelControl() override;

  void OnMouseDown(float x, float y, const IMouseMod& mod) override;
  void OnMouseUp(float x, float y, const IMouseMod& mod) override;
  void OnMouseDblClick(float x, float y, const IMouseMod& mod) override;
  void OnMidi(const IMidiMsg& msg) override;

  // The message for the current value.
  IMidiMsg MakeWheelMidi() const;
  // The action of every user change: the message, unless the last one sent was the same.
  void SendWheelMidi();
  bool IsPitchWheel() const { return mCC == kPitchBend; }
  int GetCC() const { return mCC; }

private:
  void SpringBack(double releasedValue);
  void Send(const IMidiMsg& msg);

  static constexpr int kNothingSent = -1;

  int mCC;
  // The data bytes of the last message sent (data 1 | data 2 << 7); forgotten when a message from
  // the host moves the wheel, since the plug-in then plays the host's value.
  int mLastSent = kNothingSent;
  bool mOwesCentre = false; // a pitch bend off the centre was sent and not yet taken back
};

} // namespace iplug::igraphics
