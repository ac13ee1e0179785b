/*
 * Turns each entry of the engine's algorithm table into one SVG picture. Diagram first lets Place
 * fix all box positions, with Row giving each operator's height and Spread its horizontal place
 * within a row, and then draws from that Layout. Placing runs from the bottom row upwards, because
 * a modulator is centred over targets that must already have their place. Drawing runs from lines
 * to boxes, since later shapes cover earlier ones. Nothing is kept from one diagram to the next.
 */
#include "resources/generator/AlgorithmDiagrams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "editor/Palette.h"
#include "engine/patch/FmAlgorithm.h"
#include "resources/generator/SvgImage.h"

namespace
{
constexpr int kDiagramWidth = 64;
constexpr int kDiagramHeight = 70;
constexpr float kBoxW = 13.f;
constexpr float kBoxH = 10.f;
constexpr float kMaxRowStep = 20.f;
constexpr float kLoopSpace = 4.5f;  // above the top row, for D's feedback loop
constexpr float kCarrierDrop = 6.f; // from the bottom row to the output bar
constexpr float kOutputTail = 4.f;  // the output's stem below the bar
// With boxes 13 wide this leaves a gap of 3. Four in a row span 3 * 16 + 13 = 61 of the 64 units,
// so a wider spacing would push a full row out of the picture.
constexpr float kSpacing = 16.f;    // between box centres in a row
const IColor kLineColour(255, 200, 200, 200);
const IColor kLabelColour = COLOR_FRAME_TITLE;

// Mixed anchors: cx is the horizontal centre, top the upper edge. SVG's y grows downwards, so the
// lower edge is top + kBoxH.
struct Box
{
  float cx = 0.f;
  float top = 0.f;
};

// Row 0 holds the operators that modulate nothing; a modulator sits one row above its highest target.
int Row(const FmAlgorithm& alg, int op, int depth = 0)
{
  int row = 0;
  // Ends the recursion even if a table entry held a cycle between operators; without a cycle this
  // depth is not reached.
  if (depth > kNumOperators) return row;
  // The longest path down counts: in a chain D to C to B to A, D gets row 3 even if it also
  // modulates A directly. Self-modulation is skipped, as it would recurse into the same operator.
  for (int t = 0; t < kNumOperators; ++t)
    if (t != op && alg.Modulates(op, t)) row = std::max(row, 1 + Row(alg, t, depth + 1));
  return row;
}

// Places a row's operators near their wanted centres, at least kSpacing apart and inside the picture.
void Spread(std::vector<std::pair<float, int>>& wanted, std::array<Box, kNumOperators>& boxes, float top)
{
  // Sorting by wish lets one pass from left to right push each box clear of its neighbour. The
  // list must not be empty: the mean divides by its size, and front() and back() are read.
  std::sort(wanted.begin(), wanted.end());
  std::vector<float> x;
  for (auto& [w, op] : wanted)
    x.push_back(x.empty() ? w : std::max(w, x.back() + kSpacing));
  // Centre the group on the mean of its wishes, then keep it inside.
  float wantMean = 0.f, haveMean = 0.f;
  for (size_t i = 0; i < x.size(); ++i)
  {
    wantMean += wanted[i].first;
    haveMean += x[i];
  }
  // Pushing only moves boxes right, so the group is shifted back. Wishes of 32.01 and 32.02 become
  // 32.01 and 48.01, and the shift of -7.995 gives 24.015 and 40.015, evenly about the target.
  const float shift = (wantMean - haveMean) / static_cast<float>(x.size());
  // Limits for box centres, 7.5 to 56.5, which keep a margin of 1 beside the outermost boxes.
  const float lo = kBoxW / 2.f + 1.f, hi = kDiagramWidth - kBoxW / 2.f - 1.f;
  float adjust = 0.f;
  if (x.front() + shift < lo) adjust = lo - (x.front() + shift);
  if (x.back() + shift > hi) adjust = hi - (x.back() + shift);
  for (size_t i = 0; i < x.size(); ++i)
    boxes[wanted[i].second] = {x[i] + shift + adjust, top};
}

struct Layout
{
  std::array<Box, kNumOperators> boxes{};
  float outputY = 0.f;
};

// Rows as far apart as the height allows (at most kMaxRowStep), the whole drawing centred vertically.
Layout Place(const FmAlgorithm& alg)
{
  std::array<int, kNumOperators> rows{};
  int topRow = 0;
  for (int op = 0; op < kNumOperators; ++op)
    topRow = std::max(topRow, rows[op] = Row(alg, op));
  const float fixed = kLoopSpace + kBoxH + kCarrierDrop + kOutputTail;
  // The fixed parts take 24.5, which leaves 44.5 for the steps. Three steps get 14.83 each; one or
  // two stay at the limit of 20. A single row needs no step, and the test also avoids dividing by
  // zero.
  const float step =
      topRow > 0 ? std::min(kMaxRowStep, (kDiagramHeight - 1.f - fixed) / static_cast<float>(topRow)) : 0.f;
  const float contentH = fixed + step * static_cast<float>(topRow);
  const float y0 = (kDiagramHeight - contentH) / 2.f;
  const float bottomRowTop = y0 + kLoopSpace + step * static_cast<float>(topRow);
  Layout layout;
  layout.outputY = bottomRowTop + kBoxH + kCarrierDrop;
  std::array<Box, kNumOperators>& boxes = layout.boxes;
  for (int r = 0; r <= topRow; ++r)
  {
    const float top = bottomRowTop - step * static_cast<float>(r);
    std::vector<std::pair<float, int>> wanted;
    int inRow = 0;
    // Counted before placing, because centring needs the row's full size: three operators in row 0
    // land on 16, 32 and 48.
    for (int op = 0; op < kNumOperators; ++op)
      inRow += rows[op] == r;
    int i = 0;
    for (int op = 0; op < kNumOperators; ++op)
    {
      if (rows[op] != r) continue;
      float w = kDiagramWidth / 2.f + (static_cast<float>(i++) - (inRow - 1) / 2.f) * kSpacing;
      if (r > 0)
      {
        float sum = 0.f;
        int n = 0;
        // The targets' centres are final here, as each target lies in a lower row and the outer
        // loop has already spread it.
        for (int t = 0; t < kNumOperators; ++t)
          if (t != op && alg.Modulates(op, t))
          {
            sum += boxes[t].cx;
            ++n;
          }
        // The small offset per operator keeps modulators of the same target in operator order when
        // Spread sorts them.
        if (n > 0) w = sum / static_cast<float>(n) + 0.01f * static_cast<float>(op);
      }
      wanted.push_back({w, op});
    }
    if (!wanted.empty()) Spread(wanted, boxes, top);
  }
  return layout;
}

void Arrow(SvgImage& svg, SvgImage::Point from, SvgImage::Point to)
{
  const float dx = to.x - from.x, dy = to.y - from.y;
  const float len = std::sqrt(dx * dx + dy * dy);
  // Too short to show, and a length of zero would divide by zero below.
  if (len < 1.f) return;
  const float ux = dx / len, uy = dy / len;
  const float headLength = 3.5f, half = 1.8f;
  // The line ends at the base of the head, so its stroke does not blunt the tip. For an arrow
  // straight down to (32, 40) the base is (32, 36.5) and the head's corners lie at x 30.2 and
  // 33.8.
  const SvgImage::Point base{to.x - ux * headLength, to.y - uy * headLength};
  svg.Line(from, base, kLineColour, 1.f);
  std::string head = "M";
  head += SvgImage::Num(to.x) + " " + SvgImage::Num(to.y);
  head += "L" + SvgImage::Num(base.x - uy * half) + " " + SvgImage::Num(base.y + ux * half);
  head += "L" + SvgImage::Num(base.x + uy * half) + " " + SvgImage::Num(base.y - ux * half) + "Z";
  svg.Path(head, kLineColour);
}

std::string Diagram(const FmAlgorithm& alg, const GlyphOutliner& font)
{
  SvgImage svg(kDiagramWidth, kDiagramHeight);
  const Layout layout = Place(alg);
  const auto& boxes = layout.boxes;
  const float outputY = layout.outputY;

  // Output bar under the carriers.
  float minX = kDiagramWidth, maxX = 0.f;
  for (int op = 0; op < kNumOperators; ++op)
    if (alg.IsCarrier(op))
    {
      minX = std::min(minX, boxes[op].cx);
      maxX = std::max(maxX, boxes[op].cx);
      svg.Line({boxes[op].cx, boxes[op].top + kBoxH}, {boxes[op].cx, outputY}, kLineColour, 1.f);
    }
  // Reaching 4 past the outer carriers gives even a single carrier a visible bar, 8 wide.
  svg.Line({minX - 4.f, outputY}, {maxX + 4.f, outputY}, COLOR_ACCENT, 2.f);
  const float stemX = (minX + maxX) / 2.f;
  svg.Line({stemX, outputY}, {stemX, outputY + kOutputTail}, COLOR_ACCENT, 1.f);

  for (int s = 0; s < kNumOperators; ++s)
    for (int t = 0; t < kNumOperators; ++t)
      if (s != t && alg.Modulates(s, t))
        Arrow(svg, {boxes[s].cx, boxes[s].top + kBoxH}, {boxes[t].cx, boxes[t].top});

  // D feeds back into itself in every algorithm: a loop over its box.
  const Box& d = boxes[kOpD];
  // The loop rises 3.5 above the box, within the 4.5 that kLoopSpace reserves even when D is in
  // the top row.
  const float l = d.cx - 3.5f, r = d.cx + 3.5f, y = d.top - 3.5f;
  svg.StrokePath("M" + SvgImage::Num(r) + " " + SvgImage::Num(d.top) + "L" + SvgImage::Num(r) + " " +
                     SvgImage::Num(y) + "L" + SvgImage::Num(l) + " " + SvgImage::Num(y) + "L" +
                     SvgImage::Num(l) + " " + SvgImage::Num(d.top - 2.f),
                 kLineColour, 1.f);
  // The head is 2.6 high while the line stops 2 above the box, so the two overlap by 0.6 and show
  // no gap.
  svg.Path("M" + SvgImage::Num(l) + " " + SvgImage::Num(d.top) + "L" + SvgImage::Num(l - 1.8f) + " " +
               SvgImage::Num(d.top - 2.6f) + "L" + SvgImage::Num(l + 1.8f) + " " +
               SvgImage::Num(d.top - 2.6f) + "Z",
           kLineColour);

  const float size = 9.5f;
  const float cap = font.CapHeight(size);
  // Boxes come last, so they cover any line that runs beneath them.
  for (int op = 0; op < kNumOperators; ++op)
  {
    const Box& b = boxes[op];
    svg.Rect(b.cx - kBoxW / 2.f, b.top, kBoxW, kBoxH, OPERATOR_COLORS[op], 1.5f);
    const std::string letter(1, static_cast<char>('A' + op));
    const float w = font.Measure(letter, size);
    // Centres the capital's height in the box: a cap height of 7 puts the baseline 8.5 below the
    // top, with 1.5 free on either side.
    svg.Path(font.PathData(letter, size, b.cx - w / 2.f, b.top + (kBoxH + cap) / 2.f), kLabelColour);
  }
  return svg.Document();
}
} // namespace

void AddAlgorithmDiagrams(ImageList& images, const GlyphOutliner& labelFont)
{
  for (int a = 0; a < kNumAlgorithms; ++a)
  {
    char name[32];
    // File names count from 1, so table index 0 becomes fm_alg_01.svg.
    std::snprintf(name, sizeof name, "fm_alg_%02d.svg", a + 1);
    images.push_back({name, Diagram(kFmAlgorithms[a], labelFont)});
  }
}
