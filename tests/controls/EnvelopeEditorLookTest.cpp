// The envelope editor drawn headless at scales 1 and 2 with the editor's own fonts and images; the
// pictures are written beside the test for looking at them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "EnvelopeEditorFixture.h"
#include "GridLabelInk.h"
#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "tests/toolkit/TestSupport.h"

using namespace controls_test;

namespace
{
// Pictures go beside the test program, never into the folder the tests were started from.
std::string PictureFolder()
{
  std::error_code error;
  const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
  return error ? std::string() : exe.parent_path().string() + "/";
}

struct Look
{
  // Sustain and loop on, the sustain point at 2, so both dotted lines show.
  explicit Look(float scale)
      : Look(scale,
             MakeEnvelope({{0.0, 1.0, 120.0}, {1.0, 0.6, 250.0}, {0.6, 0.8, 400.0}, {0.8, 0.0, 500.0}}))
  {
  }
  Look(float scale, EnvelopeStages stages, bool fit = false)
      : ed(500, 330, scale), envelope(std::move(stages))
  {
    EditorResources::Register();
    ed.g().LoadFont(FONT_ROBOTO, "Roboto-Regular.ttf");
    const auto svg = [&](const char* name) { return ed.g().LoadSVG(name); };
    envelope.mLoop = true;
    const EnvelopeEditorColors& c = ENVELOPE_EDITOR_COLORS[0];
    control = new IVMultistageEnvelopeControl(
        kEditorRect, &envelope,
        {svg("button_sus_off_yellow_26x14.svg"), svg("button_sus_on_yellow_26x14.svg")},
        {svg("button_loop_off_yellow_26x14.svg"), svg("button_loop_on_yellow_26x14.svg")}, c.curve,
        c.valueText, c.valueBackground, c.labelText, c.labelBackground, c.background, c.grid, c.sustainFrame);
    ed.g().AttachControl(control);
    if (fit) control->RebuildAndFit();
    ed.window->RenderAll();
  }
  IColor At(float x, float y) const
  {
    const float s = ed.graphics->GetTotalScale();
    return ed.window->GetPixel(static_cast<int>(x * s), static_cast<int>(y * s));
  }
  toolkit_test::HeadlessEditor ed;
  EnvelopeStages envelope;
  IVMultistageEnvelopeControl* control = nullptr;
};

bool Near(const IColor& a, const IColor& b, int tolerance = 6)
{
  return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance &&
         std::abs(a.B - b.B) <= tolerance;
}
} // namespace

TEST(EnvelopeEditorLook, DrawsTheStepsAtBothScales)
{
  for (const float scale : {1.f, 2.f})
  {
    SCOPED_TRACE(scale);
    Look look(scale);
    const auto& p = look.control->GetPoints();
    const IRECT plot = look.control->GetPlotRECT();
    const IColor background(255, 30, 30, 30);
    EXPECT_TRUE(Near(look.At(21.f, 199.f), background)) << "margin";
    // Point 1 is selected: filled with the curve colour; point 3 is not: background inside a frame.
    EXPECT_TRUE(Near(look.At(p[1].x + 0.5f, p[1].y + 2.5f), COLOR_OP_A));
    EXPECT_TRUE(Near(look.At(p[3].x + 1.5f, p[3].y + 1.5f), background));
    const IColor frame = look.At(p[3].x - 4.8f, p[3].y + 1.5f);
    // At scale 1 the frame's half-pixel line spreads over two pixels.
    EXPECT_TRUE(Near(frame, COLOR_OP_A, scale == 1.f ? 80 : 6)) << int(frame.R) << " " << int(frame.G);
    // Below the curve the area is the curve colour at a fifth over the background; above it nothing.
    const float midX = 0.5f * (p[2].x + p[3].x);
    const IColor area = look.At(midX + 3.f, plot.B - 12.f);
    EXPECT_TRUE(Near(area, IColor(255, 30 + (250 - 30) / 5, 30 + (255 - 30) / 5, 30 + (175 - 30) / 5), 8))
        << int(area.R) << " " << int(area.G) << " " << int(area.B);
    EXPECT_TRUE(Near(look.At(midX, plot.T + 3.f), background));
    // Info box: the label rows and value rows in their own backgrounds.
    const IColor label = look.At(kEditorRect.R - 3.f, plot.T + 1.f);
    EXPECT_TRUE(Near(label, IColor(255, 20, 20, 20))) << int(label.R) << " " << int(label.G);
    EXPECT_TRUE(Near(look.At(kEditorRect.R - 3.f, plot.T + 17.f), IColor(255, 25, 25, 25)));
    // The plot's frame in the grid colour, inside the plot (whole device pixels at scale 2).
    if (scale == 2.f)
    {
      EXPECT_TRUE(Near(look.At(plot.L + 330.f, plot.B - 0.5f), IColor(255, 102, 102, 102)));
    }

    const std::string name = "envelope-editor-" + std::to_string(static_cast<int>(scale)) + "x.png";
    EXPECT_TRUE(look.ed.window->WritePNG(PictureFolder() + name));
  }
}

// The time readout of stages up to the longest a drag makes, in the editor's font: every pixel of it
// inside its row (the selected point 1 shows stage 0).
TEST(EnvelopeEditorLook, TimeReadoutStaysInItsRow)
{
  for (const float scale : {1.f, 2.f})
    for (const double ms : {999.0, 1000.0, 1113.0, 2888.0, 4444.0, 5000.0})
    {
      SCOPED_TRACE(testing::Message() << scale << "x " << ms << " ms");
      Look look(scale, MakeEnvelope({{0.0, 1.0, ms}, {1.0, 0.5, 100.0}, {0.5, 0.0, 100.0}}), true);
      const IRECT row = look.control->GetInfoRowRECT(3);
      const int s = static_cast<int>(scale);
      int left = 1 << 20, right = -1;
      for (int y = static_cast<int>(row.T * scale) + 1; y < static_cast<int>(row.B * scale) - 1; ++y)
        for (int x = static_cast<int>((row.L - 12.f) * scale); x < static_cast<int>(kEditorRect.R * scale);
             ++x)
        {
          const IColor c = look.ed.window->GetPixel(x, y);
          if (std::max({c.R, c.G, c.B}) - std::min({c.R, c.G, c.B}) <= 20) continue; // greys
          left = std::min(left, x);
          right = std::max(right, x);
        }
      ASSERT_GE(right, 0) << "the readout is drawn";
      EXPECT_GE(left, static_cast<int>(row.L) * s);
      EXPECT_LT(right, static_cast<int>(row.R) * s);
    }
}

// From the most zoomed out to beyond the drag's range, scrolled or not: the time labels stand apart
// ("1000ms" and longer are wider than the 40 pixels the labels once kept between them).
TEST(EnvelopeEditorLook, GridLabelsNeverMeet)
{
  for (const float scale : {1.f, 2.f})
  {
    Look look(scale, MakeEnvelope({{0.0, 1.0, 3000.0}, {1.0, 0.5, 5000.0}, {0.5, 0.0, 5000.0}}));
    look.envelope.mSustain = false; // the sustain point's frame is drawn in a grey like the labels'
    const IRECT plot = look.control->GetPlotRECT();
    std::vector<float> zooms = {0.2f, 0.21f, 0.1f, 0.05f};
    for (float zoom = 0.015f; zoom < 8.f; zoom *= 1.17f)
      zooms.push_back(zoom);
    int withTwoLabels = 0;
    for (const float zoom : zooms)
      for (const float scroll : {0.f, 37.f})
      {
        SCOPED_TRACE(testing::Message() << scale << "x zoom " << zoom << " scroll " << scroll);
        look.control->SetView({zoom, scroll});
        look.ed.window->RenderAll();
        const auto pixel = [&](int x, int y)
        {
          const IColor c = look.ed.window->GetPixel(x, y);
          return static_cast<uint32_t>(c.R) << 16 | static_cast<uint32_t>(c.G) << 8 |
                 static_cast<uint32_t>(c.B);
        };
        const std::vector<grid_label_ink::Run> runs =
            grid_label_ink::LabelRuns(pixel, plot.L + 2.f, plot.R - 2.f, plot.MH(), scale);
        withTwoLabels += runs.size() >= 2;
        for (size_t i = 0; i < runs.size(); ++i)
        {
          EXPECT_LE(runs[i].right - runs[i].left, grid_label_ink::kMaxLabelWidth) << i;
          if (i > 0)
          {
            EXPECT_GE(runs[i].left - runs[i - 1].right, grid_label_ink::kMinLabelGap) << i;
          }
        }
      }
    // Beyond about 2 pixels per ms no second line falls within the plot.
    EXPECT_GT(withTwoLabels, static_cast<int>(zooms.size()));
  }
}
