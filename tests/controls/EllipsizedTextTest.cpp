/*
 * Shortens one name with two- and three-byte characters at widths from zero up to its full width
 * in steps of 1, measuring each result with the same text preset.
 */
#include <gtest/gtest.h>

#include "controls/EllipsizedText.h"
#include "editor/TextStyles.h"
#include "storage/Utf8Text.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;

namespace
{

// U+2026 is three bytes in UTF-8, which is the 3 cut from the end of the shown text below.
constexpr const char* kEllipsis = "\xE2\x80\xA6";

float Width(IGraphics& g, const std::string& s)
{
  IRECT r;
  return g.MeasureText(TEXT_PRESET_NAME, s.c_str(), r);
}

TEST(EllipsizedText, FitsTheWidthOnWholeCharactersAtAnyWidth)
{
  ControlsEditor ed;
  IGraphics& g = ed.g();
  // The literal is split after \x9F because a hex escape would take the following "e" as another
  // digit.
  const std::string name = "Gr\xC3\xBC\xC3\x9F"
                           "e aus K\xC3\xB6ln \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC Analogue Brass";
  EXPECT_EQ(EllipsizedText(g, TEXT_PRESET_NAME, name, Width(g, name)), name);
  for (float width = 0.f; width < Width(g, name); width += 1.f)
  {
    const std::string shown = EllipsizedText(g, TEXT_PRESET_NAME, name, width);
    SCOPED_TRACE(shown + " at " + std::to_string(width));
    EXPECT_LE(Width(g, shown), width);
    EXPECT_EQ(storage::ValidUtf8(shown), shown);
    // An empty result has no ellipsis to cut off, and size() - 3 would wrap around.
    if (shown.empty()) continue;
    // What is kept is the name's start, without trailing spaces, and the ellipsis ends it.
    const std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_EQ(shown.substr(kept.size()), kEllipsis);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0);
    EXPECT_TRUE(kept.empty() || kept.back() != ' ');
  }
  EXPECT_EQ(EllipsizedText(g, TEXT_PRESET_NAME, name, 0.f), "");
  EXPECT_EQ(EllipsizedText(g, TEXT_PRESET_NAME, "", 0.f), "");
}

} // namespace
