/*
 * Draws one cycle of the operator waveforms, and the LFO shapes, as small SVG line pictures.
 * AddWaveformImages picks a table, Resample or SampleAndHoldSteps turns it into kPoints + 1
 * values, and Picture plots these across the image. The result goes into the caller's list under a
 * name built from the shape word, the colour word and the inversion, behind whatever the list
 * already holds.
 */
#include "resources/generator/WaveformImages.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "editor/Palette.h"
#include "engine/tables/LfoTables.h"
#include "engine/RandomGenerator.h"
#include "engine/tables/WavetableSet.h"
#include "resources/generator/SvgImage.h"

namespace
{
constexpr int kWaveformWidth = 80;
constexpr int kWaveformHeight = 30;
constexpr float kMarginX = 3.f;
constexpr float kAmplitude = 11.5f; // pixels from the centre line to a peak
constexpr int kPoints = 240;        // three per pixel: steep edges stay steep

// The order must follow the waveform indexes, since the word at w names the picture of table w. If
// kNumWaveforms grows without a new word here, the entry is null and building the file name from
// it is undefined.
constexpr std::array<const char*, kNumWaveforms> kShapeWords = {"sine", "saw", "square", "tri",  "tx2",
                                                                "tx3",  "tx4", "tx5",    "tx6",  "tx7",
                                                                "tx8",  "tx9", "tx10",   "tx11", "tx12"};
constexpr std::array<const char*, kNumLfoWaveforms> kLfoWords = {"sine", "saw", "square",
                                                                 "tri",  "sh",  "perlin"};

// One cycle of samples, read at kPoints evenly spaced positions and scaled to a peak of 1.
std::vector<float> Resample(const float* table, int size, int span)
{
  std::vector<float> v(kPoints + 1);
  for (int i = 0; i <= kPoints; ++i)
  {
    // With a span of 1000, point 120 reads sample 500. The last point reads index span, so when
    // span equals size the table needs one readable value after its size samples.
    const int idx = std::min(size, static_cast<int>(static_cast<long>(i) * span / kPoints));
    v[i] = table[idx];
  }
  float peak = 0.f;
  for (float s : v)
    peak = std::max(peak, std::fabs(s));
  // Scaling by the peak of the values read gives quiet and loud tables the same height; a silent
  // one stays flat instead of being divided by zero.
  if (peak > 0.f)
    for (float& s : v)
      s /= peak;
  return v;
}

std::string Picture(const std::vector<float>& samples, const IColor& colour, bool inverted)
{
  SvgImage svg(kWaveformWidth, kWaveformHeight);
  const float mid = kWaveformHeight / 2.f;
  svg.Line({kMarginX, mid}, {kWaveformWidth - kMarginX, mid}, colour.WithOpacity(0.25f), 0.5f);
  std::vector<SvgImage::Point> pts;
  pts.reserve(samples.size());
  // The 241 values have 240 gaps over 80 - 6 = 74 pixels, about 0.31 pixels each, so the curve
  // runs from x = 3 to x = 77.
  const float step = (kWaveformWidth - 2.f * kMarginX) / static_cast<float>(samples.size() - 1);
  for (size_t i = 0; i < samples.size(); ++i)
  {
    const float s = inverted ? -samples[i] : samples[i];
    // SVG's y grows downwards, so positive samples are subtracted: a peak of 1 lies at 15 - 11.5 =
    // 3.5.
    pts.push_back({kMarginX + step * static_cast<float>(i), mid - s * kAmplitude});
  }
  svg.Polyline(pts, colour, 1.5f);
  return svg.Document();
}

// The size is spelled out here and must be changed together with kWaveformWidth and
// kWaveformHeight.
std::string Suffix()
{
  return "_80x30.svg";
}

// Sample-and-hold: held random steps from the engine's generator with a fixed seed.
std::vector<float> SampleAndHoldSteps()
{
  // The fixed seed makes the picture come out the same on every run.
  RandomGenerator random(20261221);
  constexpr int kSteps = 8;
  std::array<float, kSteps> levels{};
  for (float& l : levels)
    l = random.NextBipolar();
  std::vector<float> v(kPoints + 1);
  // Each level holds for 240 / 8 = 30 points; the last point, 240, would give step 8 and is kept
  // at 7. These values skip Resample, so they are not scaled to a peak of 1.
  for (int i = 0; i <= kPoints; ++i)
    v[i] = levels[std::min(kSteps - 1, i * kSteps / kPoints)];
  return v;
}
} // namespace

void AddWaveformImages(ImageList& images)
{
  const WavetableSet tables(44100);
  for (int op = 0; op < 4; ++op)
  {
    const std::string word = OPERATOR_COLOR_WORDS[op];
    for (int inverted = 0; inverted < 2; ++inverted)
      for (int w = 0; w < kNumWaveforms; ++w)
      {
        const auto samples = Resample(tables.Table(w, 0), WavetableSet::kTableSize, WavetableSet::kTableSize);
        const std::string name =
            std::string("wave_") + kShapeWords[w] + "_" + word + (inverted ? "_inv" : "") + Suffix();
        images.push_back({name, Picture(samples, OPERATOR_COLORS[op], inverted != 0)});
      }
  }

  const LfoTables lfo;
  for (int w = 0; w < kNumLfoWaveforms; ++w)
  {
    // The noise is scaled to the peak of the stretch shown, not of the whole table.
    std::vector<float> samples;
    if (w <= kLfoTriangle)
      samples = Resample(lfo.Shape(w), LfoTables::kShapeSize, LfoTables::kShapeSize);
    else if (w == kLfoSampleAndHold)
      samples = SampleAndHoldSteps();
    else // a stretch of the noise table: about four of its noise periods
      samples = Resample(lfo.Noise(), LfoTables::kNoiseSize, LfoTables::kNoiseSize * 2 / 5);
    images.push_back({std::string("wave_") + kLfoWords[w] + Suffix(), Picture(samples, COLOR_ACCENT, false)});
  }
}
