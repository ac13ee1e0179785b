#pragma once

namespace iplug::igraphics
{

// Buttons and modifier keys of a mouse event: left, right, shift, control, alt.
struct IMouseMod
{
  bool L = false;
  bool R = false;
  bool S = false;
  bool C = false;
  bool A = false;

  constexpr IMouseMod() = default;
  constexpr IMouseMod(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a)
  {
  }
  // Shift or Ctrl: the fine-adjustment modifiers of drags and the wheel.
  constexpr bool Fine() const { return S || C; }
};

} // namespace iplug::igraphics
