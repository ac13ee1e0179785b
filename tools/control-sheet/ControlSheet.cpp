// Writes the control sheet: every registered row of controls, drawn at scale 1 and below it at
// scale 2, on the editor's section colour. Usage: korva-control-sheet <output.png> [scale ...]
#include "tools/control-sheet/ControlSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "editor/EditorResources.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/KorvaParameters.h"
#include "tests/framework/HeadlessEditorDelegate.h"
#include "toolkit/IGraphics.h"
#include "toolkit/ITextControl.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace control_sheet
{

namespace
{
constexpr float kPad = 14.f;
constexpr float kTitleHeight = 22.f;
constexpr float kCaptionHeight = 18.f;

// Registrars are built during static initialisation, in no fixed order between source files. The
// function-local static makes sure the map exists when the first of them calls. A multimap lets
// registrars share an order number; those keep the order in which they were added.
std::multimap<int, RowsFunction>& Registry()
{
  static std::multimap<int, RowsFunction> registry;
  return registry;
}

// Points into Layout::rows, so the rows must not be changed, reallocated or destroyed while cells
// are in use. Moving a Layout keeps the pointers valid; in a copy they would still point into the
// original.
struct PlacedCell
{
  const Cell* cell;
  IRECT bounds;
};

struct Layout
{
  std::vector<Row> rows;
  std::vector<std::pair<std::string, IRECT>> texts; // titles and captions
  std::vector<PlacedCell> cells;
  int width = 0;
  int height = 0;
};

Layout MakeLayout()
{
  Layout layout;
  // All rows are collected before the loop below takes addresses of their cells, since a growing
  // vector would move them.
  for (const auto& [order, rows] : Registry())
    for (Row& row : rows())
      layout.rows.push_back(std::move(row));
  float y = kPad;
  float width = 0.f;
  for (const Row& row : layout.rows)
  {
    layout.texts.emplace_back(row.title, IRECT(kPad, y, kPad + 600.f, y + kTitleHeight));
    y += kTitleHeight;
    float x = kPad;
    float rowHeight = 0.f;
    for (const Cell& cell : row.cells)
    {
      // Narrow controls get a slot of 70 so that the caption has room, and are centred in it. A 20
      // wide control at x = 14 sits at 39 to 59, its caption spans 10 to 88, and the next slot
      // starts at 98.
      const float w = std::max(cell.width, 70.f);
      const IRECT bounds = IRECT::MakeXYWH(x + 0.5f * (w - cell.width), y, cell.width, cell.height);
      layout.cells.push_back({&cell, bounds});
      layout.texts.emplace_back(cell.caption, IRECT(x - 4.f, y + cell.height + 2.f, x + w + 4.f,
                                                    y + cell.height + 2.f + kCaptionHeight));
      rowHeight = std::max(rowHeight, cell.height + 2.f + kCaptionHeight);
      x += w + kPad;
    }
    // x already includes the padding after the last cell, which becomes the right margin.
    width = std::max(width, x);
    y += rowHeight + kPad;
  }
  layout.width = static_cast<int>(std::ceil(std::max(width, 400.f)));
  layout.height = static_cast<int>(std::ceil(y));
  return layout;
}

// An editor with the plug-in's parameters that draws the sheet; nothing goes anywhere.
class SheetEditor final : public framework_test::HeadlessEditorDelegate
{
public:
  // Parameters and layout function must be in place before OpenWindow, during which Build fills
  // mControls. The layout is kept by reference and has to outlive the editor.
  SheetEditor(const Layout& layout, float scale)
      : HeadlessEditorDelegate(kNumParams, layout.width, layout.height, scale), mLayout(layout)
  {
    DeclareKorvaParameters([this](int i) { return GetParam(i); });
    SetLayoutFunction([this](IGraphics* g) { Build(*g); });
    OpenWindow(nullptr);
    // After the opening, which sends every parameter's own value to the controls.
    for (size_t i = 0; i < mControls.size(); ++i)
    {
      const PlacedCell& placed = mLayout.cells[i];
      // Entries without a control stay in mControls, so that index i means the same cell in both
      // lists.
      if (!mControls[i]) continue;
      if (placed.cell->prepare) placed.cell->prepare(*mControls[i]);
      if (placed.cell->hover) mControls[i]->OnMouseOver(placed.bounds.MW(), placed.bounds.MH(), {});
    }
  }
  ~SheetEditor() override { CloseWindow(); }

  // The caller does not release the surface; main paints it while the editor still exists.
  cairo_surface_t* Render()
  {
    Window().RenderAll();
    return static_cast<cairo_surface_t*>(Window().GetNativeHandle());
  }

private:
  void Build(IGraphics& g)
  {
    EditorResources::Register();
    for (const EditorFont& font : EDITOR_FONTS)
      if (!g.LoadFont(font.id, font.file)) std::fprintf(stderr, "font does not load: %s\n", font.file);
    g.AttachPanelBackground(COLOR_FRAME_BODY);
    for (const auto& [text, bounds] : mLayout.texts)
      g.AttachControl(new ITextControl(bounds, text.c_str(), TEXT_LABEL, COLOR_TRANSPARENT));
    // Only the cells' controls are recorded, not the background or the texts, which keeps
    // mControls parallel to mLayout.cells.
    for (const PlacedCell& placed : mLayout.cells)
      mControls.push_back(g.AttachControl(placed.cell->make(placed.bounds)));
  }

  const Layout& mLayout;
  std::vector<IControl*> mControls;
};
} // namespace

// Stores the function without calling it. The rows are built when main calls MakeLayout, after
// static initialisation has reached the styles and tables they use.
Registrar::Registrar(int order, RowsFunction rows)
{
  Registry().emplace(order, std::move(rows));
}

std::function<void(IControl&)> AtValue(double normalized)
{
  return [normalized](IControl& c) { c.SetValueFromDelegate(normalized); };
}

std::function<void(IControl&)> Disabled(double normalized)
{
  return [normalized](IControl& c)
  {
    c.SetValueFromDelegate(normalized);
    c.SetDisabled(true);
  };
}

} // namespace control_sheet

int main(int argc, char** argv)
{
  using namespace control_sheet;
  const std::string outPath = argc > 1 ? argv[1] : "control-sheet.png";
  // Further arguments choose other scales than 1 and 2 (the editor offers 0.8 to 2.0).
  std::vector<float> scales;
  for (int i = 2; i < argc; ++i)
    if (const float s = std::strtof(argv[i], nullptr); s >= 0.5f && s <= 4.f) scales.push_back(s);
  if (scales.empty()) scales = {1.f, 2.f};
  const Layout layout = MakeLayout();

  int w = 0, h = 0;
  // The scales are stacked: the sheet is as wide as the widest and as high as all together. A 400
  // x 300 layout at 1 and 2 needs 800 x 900.
  for (float s : scales)
  {
    w = std::max(w, static_cast<int>(std::ceil(layout.width * s)));
    h += static_cast<int>(std::ceil(layout.height * s));
  }
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_paint(cr);
  double y = 0.0;
  for (float s : scales)
  {
    // A new editor for each scale, with its own controls brought into their states again.
    SheetEditor editor(layout, s);
    cairo_set_source_surface(cr, editor.Render(), 0, y);
    cairo_paint(cr);
    // Rounded up exactly as in the height sum above, so the parts neither overlap nor run off the
    // sheet. A height of 301 at scale 0.8 takes 241 pixels.
    y += std::ceil(layout.height * s);
  }
  cairo_destroy(cr);
  const bool ok = cairo_surface_write_to_png(sheet, outPath.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(sheet);
  if (!ok)
  {
    std::fprintf(stderr, "cannot write %s\n", outPath.c_str());
    return 1;
  }
  std::printf("%s: %zu rows at %zu scales\n", outPath.c_str(), layout.rows.size(), scales.size());
  return 0;
}
