#include <gtest/gtest.h>

#include <cmath>

#include "controls/IWaveformPanelControl.h"
#include "controls/Waveform.h"
#include "editor/Palette.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/PatchModelParams.h"
#include "engine/tables/SharedTableRegistry.h"
#include "tests/controls/ControlsFixture.h"

using namespace controls_test;

namespace
{

constexpr int kN = 408;
constexpr double kPi = 3.14159265358979323846;

// A patch from plain parameter values: operator A at level 100 and every other parameter at its
// model default, then the given changes in order.
std::unique_ptr<PatchModel> MakePatch(std::initializer_list<std::pair<int, double>> changes)
{
  auto patch = std::make_unique<PatchModel>();
  patch_params::SetPatchModelParam(*patch, kParamOpALevel, 100);
  for (const auto& [index, value] : changes)
    EXPECT_TRUE(patch_params::SetPatchModelParam(*patch, index, value)) << index;
  return patch;
}

int Op(int op, int param)
{
  return op * kParamsPerOperator + param;
}

// The preview's points straight from its description: each operator reads its table at FM input +
// phase + phase offset (single precision, as the patch holds them), then steps; the FM inputs for the
// next point come from this point's outputs in double precision and are kept in single precision.
std::vector<double> Reference(const PatchModel& p, std::array<double, 4> fmIn)
{
  const auto tables = SharedTableRegistry::AcquireWavetables(48000);
  std::vector<double> out(kN);
  std::array<float, 4> phase{};
  double peak = 0;
  for (int i = 0; i < kN; ++i)
  {
    std::array<double, 4> o{};
    for (int k = 0; k < 4; ++k)
    {
      const PatchOperator& op = p.mOperators[k];
      float pos = std::fmod(float(fmIn[k]) + phase[k] + op.mPhase, 8192.0f);
      if (pos < 0) pos += 8192.0f;
      phase[k] = std::fmod(phase[k] + op.mPreviewStep, 8192.0f);
      const float* t = tables->Table(op.mWaveform, 0);
      const int j = static_cast<int>(pos);
      o[k] = (t[j] + (t[j + 1] - t[j]) * (pos - j)) * op.mLevel;
    }
    const auto& g = p.mModGains;
    fmIn = {float((g[1][0] * o[1] + g[2][0] * o[2] + g[3][0] * o[3]) * p.mFMAmount),
            float((g[2][1] * o[2] + g[3][1] * o[3]) * p.mFMAmount), float(g[3][2] * o[3] * p.mFMAmount),
            float(g[3][3] * o[3] * p.mFeedback * p.mFMAmount)};
    for (int k = 0; k < 4; ++k)
      out[i] += p.mOutputs[k].mMix * o[k];
    peak = std::max(peak, std::abs(out[i]));
  }
  if (peak > 0)
    for (double& v : out)
      v /= peak;
  return out;
}

TEST(Waveform, PointsFollowTheFormulaForATableOfPatches)
{
  struct Case
  {
    const char* name;
    std::initializer_list<std::pair<int, double>> params;
  };
  const Case cases[] = {
      {"sine", {}},
      {"saw at ratio 3", {{Op(0, kParamOpAWaveform), 1}, {Op(0, kParamOpARatio), 3}}},
      {"B into A, algorithm 1",
       {{Op(1, kParamOpALevel), 80}, {Op(1, kParamOpARatio), 2}, {kParamFmAmount, 30}}},
      {"D into C into B into A with feedback",
       {{Op(1, kParamOpALevel), 90}, {Op(2, kParamOpALevel), 90}, {Op(3, kParamOpALevel), 95},
        {Op(3, kParamOpARatio), 0.5}, {kParamFeedback, 70}, {kParamFmAmount, 50}}},
      {"four carriers, phases and offsets, algorithm 16",
       {{kParamAlgorithm, 15}, {Op(1, kParamOpALevel), 100}, {Op(2, kParamOpALevel), 90},
        {Op(3, kParamOpALevel), 80}, {Op(1, kParamOpAPhase), 90}, {Op(2, kParamOpAOffset), 250},
        {Op(3, kParamOpAWaveform), 2}, {Op(3, kParamOpARatio), 4}}},
      {"inverted modulator, algorithm 9",
       {{kParamAlgorithm, 8}, {Op(1, kParamOpALevel), 100}, {Op(1, kParamOpAInverseWaveform), 1},
        {Op(2, kParamOpALevel), 70}, {Op(2, kParamOpAWaveform), 5}, {kParamFmAmount, 100}}},
  };
  for (const Case& c : cases)
  {
    auto patch = MakePatch(c.params);
    Waveform preview(patch.get(), kN);
    // What the first render carried over into the second.
    std::array<double, 4> carried{};
    for (int k = 0; k < 4; ++k)
      carried[k] = patch->mOperators[k].mPreviewFmInput;
    preview.Render();
    const std::vector<double> want = Reference(*patch, carried);
    double peak = 0;
    for (int i = 0; i < kN; ++i)
    {
      ASSERT_NEAR(preview.Buffer()[i], want[i], 2e-3) << c.name << " point " << i;
      peak = std::max(peak, std::abs(preview.Buffer()[i]));
    }
    EXPECT_DOUBLE_EQ(peak, 1.0) << c.name;
  }
}

// Zero crossings from below to above across the picture.
int RisingCrossings(const Waveform& w)
{
  int n = 0;
  for (int i = 1; i < w.Count(); ++i)
    n += w.Buffer()[i - 1] < 0 && w.Buffer()[i] >= 0;
  return n;
}

TEST(Waveform, RatioOneShowsTwoCyclesAndAHundredHertzOfOffsetAddsOne)
{
  auto patch = MakePatch({});
  Waveform preview(patch.get(), kN);
  for (int i = 0; i < kN; ++i)
    ASSERT_NEAR(preview.Buffer()[i], std::sin(2 * kPi * 2 * i / kN), 2e-3) << i;
  EXPECT_EQ(RisingCrossings(preview), 1); // the second cycle's start; the first starts at point 0

  patch_params::SetPatchModelParam(*patch, kParamOpAOffset, 100);
  preview.Render();
  for (int i = 0; i < kN; ++i)
    ASSERT_NEAR(preview.Buffer()[i], std::sin(2 * kPi * 3 * i / kN), 2e-3) << i;

  // An inverted carrier turns the picture over.
  patch_params::SetPatchModelParam(*patch, kParamOpAInverseWaveform, 1);
  preview.Render();
  EXPECT_NEAR(preview.Buffer()[kN / 12], -1.0, 1e-3);
}

TEST(Waveform, SilentPatchLeavesAFlatLineAndRendersAgainCarryOnlyTheFmInputs)
{
  auto silent = MakePatch({{kParamOpALevel, 0}});
  Waveform flat(silent.get(), kN);
  for (int i = 0; i < kN; ++i)
    ASSERT_EQ(flat.Buffer()[i], 0.0);

  auto fm = MakePatch({{Op(1, kParamOpALevel), 100}, {Op(1, kParamOpARatio), 3}, {kParamFmAmount, 80}});
  Waveform preview(fm.get(), kN); // rendered once by its constructor
  const std::vector<double> first(preview.Buffer(), preview.Buffer() + kN);
  preview.Render();
  const std::vector<double> second(preview.Buffer(), preview.Buffer() + kN);
  preview.Render();
  EXPECT_NE(first[0], second[0]); // the first point had no FM input the first time
  EXPECT_EQ(std::vector<double>(preview.Buffer(), preview.Buffer() + kN), second);
  EXPECT_EQ(fm->mOperators[0].mPreviewWidth, kN);
}

TEST(WaveformPanel, DrawsTheCurveOverTheCentreCrossAtBothScales)
{
  auto patch = MakePatch({{Op(1, kParamOpALevel), 70}, {Op(1, kParamOpARatio), 2}, {kParamFmAmount, 40}});
  Waveform preview(patch.get(), kN);
  auto silent = MakePatch({{kParamOpALevel, 0}});
  Waveform flat(silent.get(), kN);
  for (float scale : {1.f, 2.f})
  {
    ControlsEditor ed(428, 252, scale);
    ed.g().AttachPanelBackground(COLOR_FRAME_BODY);
    const IRECT r(10, 10, 418, 126), r2(10, 136, 418, 252 - 10);
    auto* panel = static_cast<IWaveformPanelControl*>(ed.g().AttachControl(new IWaveformPanelControl(
        r, COLOR_CONTROL_BG, COLOR_FRAME_TITLE, COLOR_WAVEFORM_FILL, COLOR_ACCENT, preview.Buffer(), kN, 0.2f)));
    ed.g().AttachControl(new IWaveformPanelControl(r2, COLOR_CONTROL_BG, COLOR_FRAME_TITLE, COLOR_WAVEFORM_FILL,
                                                   COLOR_ACCENT, flat.Buffer(), kN, 0.2f));
    ed.window->RenderAll();
    const int s = static_cast<int>(scale);
    auto px = [&](float x, float y) { return ed.window->GetPixel(static_cast<int>(x * s), static_cast<int>(y * s)); };
    EXPECT_FLOAT_EQ(panel->PointY(0), 68);
    // Inside the fill, between the centre and the curve: the accent at alpha 51 over the ground.
    int i = 0;
    while (i < kN && preview.Buffer()[i] < 0.6)
      ++i;
    const IColor fill = px(10.5f + i, 68 - 10);
    EXPECT_NEAR(fill.B, (255 * 51 + 30 * 204) / 255, 3);
    EXPECT_EQ(px(12, 12), COLOR_CONTROL_BG);
    // The silent preview is a flat line on the centre, in the curve's colour.
    const IColor line = px(100.5f, r2.MH());
    EXPECT_GT(line.B, 200);
    EXPECT_EQ(px(100.5f, r2.MH() - 8), COLOR_CONTROL_BG);
    ed.window->WritePNG(PicturePath("waveform-x" + std::to_string(s) + ".png"));
  }
}

} // namespace
