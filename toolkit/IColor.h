#pragma once

namespace iplug::igraphics
{

// A colour with 8-bit alpha, red, green and blue (0..255; A = 255 is opaque).
struct IColor
{
  int A = 255;
  int R = 0;
  int G = 0;
  int B = 0;

  constexpr IColor() = default;
  constexpr IColor(int a, int r, int g, int b) : A(a), R(r), G(g), B(b) {}

  constexpr bool operator==(const IColor& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  constexpr bool operator!=(const IColor& o) const { return !(*this == o); }

  // The same colour with alpha = opacity (0..1) x 255.
  IColor WithOpacity(float opacity) const;
  // The same colour with the given alpha, clamped to 0..255.
  IColor WithAlpha(int alpha) const;
  // Red, green and blue raised by amount (alpha kept), each clamped to 0..255.
  IColor WithAddedBrightness(int amount) const;
  // Each component moved from a towards b by t (0..1).
  static IColor LinearInterpolateBetween(const IColor& a, const IColor& b, float t);
  // Components as 0..1 for the renderer.
  float Af() const { return static_cast<float>(A) / 255.f; }
  float Rf() const { return static_cast<float>(R) / 255.f; }
  float Gf() const { return static_cast<float>(G) / 255.f; }
  float Bf() const { return static_cast<float>(B) / 255.f; }
};

inline constexpr IColor COLOR_TRANSPARENT(0, 0, 0, 0);
inline constexpr IColor COLOR_TRANSLUCENT(10, 0, 0, 0);
inline constexpr IColor COLOR_BLACK(255, 0, 0, 0);
inline constexpr IColor COLOR_WHITE(255, 255, 255, 255);
inline constexpr IColor COLOR_GRAY(255, 127, 127, 127);
inline constexpr IColor COLOR_LIGHT_GRAY(255, 240, 240, 240);
inline constexpr IColor COLOR_MID_GRAY(255, 200, 200, 200);
inline constexpr IColor COLOR_DARK_GRAY(255, 70, 70, 70);
inline constexpr IColor COLOR_RED(255, 255, 0, 0);
inline constexpr IColor COLOR_GREEN(255, 0, 255, 0);
inline constexpr IColor COLOR_BLUE(255, 0, 0, 255);
inline constexpr IColor COLOR_YELLOW(255, 255, 255, 0);
inline constexpr IColor COLOR_ORANGE(255, 255, 127, 0);

} // namespace iplug::igraphics
