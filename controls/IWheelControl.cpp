/*
 * Turns a slider's value into pitch bend or controller messages and incoming messages back into a
 * value. User changes run the action function, which builds the message, drops repeats and hands
 * it to the delegate. Host messages and the frames of the spring-back only repaint, so they send
 * nothing.
 */
#include "controls/IWheelControl.h"

#include <algorithm>

#include "framework/IMidiMsg.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IGraphicsDelegate.h"

namespace iplug::igraphics
{

namespace
{
constexpr int kBendCentre = 8192;
}

// Any negative cc makes a pitch wheel, which starts at the centre; a controller wheel starts at 0.
IWheelControl::IWheelControl(const IRECT& bounds, int cc)
    : ISliderControlBase(bounds, kNoParameter, nullptr, EDirection::Vertical, DEFAULT_GEARING),
      mCC(cc < 0 ? kPitchBend : cc)
{
  SetActionFunction([this](IControl*) { SendWheelMidi(); });
  SetWantsMidi(true);
  SetValue(IsPitchWheel() ? 0.5 : 0.0);
}

IWheelControl::~IWheelControl()
{
  // Built by hand because the value may still be off centre; 8192 splits into data bytes 0 and 64.
  if (mOwesCentre) Send(IMidiMsg(0, 0xE0, kBendCentre & 0x7F, kBendCentre >> 7));
}

IMidiMsg IWheelControl::MakeWheelMidi() const
{
  const double v = GetValue();
  if (IsPitchWheel())
  {
    // 0.5 gives 8192, while 1.0 would give 16384, one past the 14-bit range, and is cut to 16383.
    const int b = std::min(std::max(static_cast<int>((v * 2.0 - 1.0) * 8192.0), -8192) + 8192, 16383);
    return IMidiMsg(0, 0xE0, static_cast<uint8_t>(b & 0x7F), static_cast<uint8_t>(b >> 7));
  }
  // The cast truncates: 0.5 gives 63, and 127 needs the full 1.0.
  return IMidiMsg(0, 0xB0, static_cast<uint8_t>(mCC & 0x7F), static_cast<uint8_t>(v * 127.0));
}

void IWheelControl::Send(const IMidiMsg& msg)
{
  if (IGraphicsDelegate* delegate = GetDelegate()) delegate->SendMidiMsgFromUI(msg);
}

void IWheelControl::SendWheelMidi()
{
  const IMidiMsg msg = MakeWheelMidi();
  const int data = msg.mData1 | (msg.mData2 << 7);
  // Data is never negative, so kNothingSent matches no message and the next one always goes out.
  if (data == mLastSent) return;
  mLastSent = data;
  if (IsPitchWheel()) mOwesCentre = data != kBendCentre;
  Send(msg);
}

void IWheelControl::OnMouseDown(float x, float y, const IMouseMod& mod)
{
  // A press takes the wheel from a spring-back still on its way.
  SetAnimation(nullptr, 0.0);
  ISliderControlBase::OnMouseDown(x, y, mod);
}

void IWheelControl::OnMouseDblClick(float x, float y, const IMouseMod& mod)
{
  // A quick second press holds the wheel as the first did.
  OnMouseDown(x, y, mod);
}

void IWheelControl::OnMouseUp(float x, float y, const IMouseMod& mod)
{
  if (IsPitchWheel()) SpringBack(GetValue());
  ISliderControlBase::OnMouseUp(x, y, mod);
}

// Glides linearly from u to the centre: from 0.9, half way gives 0.7. Only the last step runs the
// action, so the receiver gets one jump to the centre.
void IWheelControl::SpringBack(double u)
{
  SetAnimation(
      [this, u](IControl*)
      {
        const double p = GetAnimationProgress();
        if (p > 1.0)
        {
          SetValue(0.5);
          mLastSent = kNothingSent; // the centre, sent once, whatever went before
          SetDirty(true);
          OnEndAnimation();
          return;
        }
        SetValue(u + (0.5 - u) * std::clamp(p, 0.0, 1.0));
        SetDirty(false);
      },
      kSpringBackMs);
}

void IWheelControl::OnMidi(const IMidiMsg& msg)
{
  if (IsPitchWheel())
  {
    if ((msg.mStatus & 0xF0) != 0xE0) return;
    // Inverts MakeWheelMidi: bytes 0 and 64 give 8192 and so 0.5. The status mask above ignores
    // the channel.
    SetValue(((msg.mData2 * 128 + msg.mData1 - 8192) / 8192.0 + 1.0) * 0.5);
  }
  else
  {
    if ((msg.mStatus & 0xF0) != 0xB0 || msg.mData1 != mCC) return;
    SetValue(msg.mData2 / 127.0);
  }
  mLastSent = kNothingSent;
  SetDirty(false);
}

} // namespace iplug::igraphics
