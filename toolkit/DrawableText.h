#pragma once
#include <string>
#include <string_view>

namespace iplug::igraphics
{

// A text as cairo may be given it. cairo takes only UTF-8 of Unicode scalar values that are not
// noncharacters; anything else puts the context into an error state for good. Names from files,
// states and banks can hold any bytes, so every text passes here on its way to cairo: a valid text
// is used as it is (no copy), any other is copied with every invalid byte, and every noncharacter,
// as U+FFFD.
class DrawableText
{
public:
  explicit DrawableText(const char* text);
  DrawableText(const DrawableText&) = delete;
  DrawableText& operator=(const DrawableText&) = delete;

  const char* c_str() const { return mText; }

  // True when cairo takes the bytes as they are.
  static bool IsDrawable(std::string_view bytes);
  // The bytes with every invalid byte and every noncharacter replaced by U+FFFD.
  static std::string Repaired(std::string_view bytes);

private:
  std::string mRepaired;
  const char* mText;
};

} // namespace iplug::igraphics
