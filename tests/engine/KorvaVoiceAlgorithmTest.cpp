#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// The sixteen algorithms as the patch documents them: "XY" = X modulates Y; the carriers.
struct AlgorithmRow
{
  std::vector<std::string> modulation;
  std::string carriers;
};
const AlgorithmRow kAlgorithms[16] = {
    {{"DC", "CB", "BA"}, "A"}, {{"DB", "CB", "BA"}, "A"},
    {{"DA", "CB", "BA"}, "A"}, {{"DC", "CA", "BA"}, "A"},
    {{"DC", "BA"}, "AC"},      {{"DA", "DB", "DC"}, "ABC"},
    {{"DC"}, "ABC"},           {{"DB", "DC", "BA", "CA"}, "A"},
    {{"BA", "CA", "DA"}, "A"}, {{"DB", "BA"}, "AC"},
    {{"CB", "BA"}, "AD"},      {{"DC", "CA", "CB"}, "AB"},
    {{"CA", "DA"}, "AB"},      {{"BA", "CA"}, "AD"},
    {{"DB", "DC"}, "ABC"},     {{}, "ABCD"},
};

int Op(char name)
{
  return name - 'A';
}

bool IsCarrier(const AlgorithmRow& row, int op)
{
  return row.carriers.find(char('A' + op)) != std::string::npos;
}

std::vector<int> ModulatorsOf(const AlgorithmRow& row, int target)
{
  std::vector<int> sources;
  for (const std::string& pair : row.modulation)
    if (Op(pair[1]) == target) sources.push_back(Op(pair[0]));
  return sources;
}

constexpr int kRate = 48000;
constexpr int kKey = 57; // 220 Hz
// Ratios chosen so that every first-order sideband lies at least 15 Hz from any other line of up to
// fourth order, far outside the window's main lobe.
constexpr float kRatios[kNumOperators] = {1.0f, 1.67f, 2.74f, 2.92f};
constexpr double kScale = 0.125;
constexpr size_t kFrom = 4800;
constexpr size_t kLength = 32768;

double OperatorHz(int op)
{
  return 220.0 * kRatios[op];
}

std::vector<double> RenderAlgorithm(int algorithm, double fmAmount, double feedback = 0.0)
{
  VoiceRig rig(kRate);
  PatchModel& patch = rig.Patch();
  for (int k = 0; k < kNumOperators; ++k)
  {
    patch.mOperators[k].mRatio = kRatios[k];
    patch.mOperators[k].mLevel = 1.0f;
  }
  patch.SetAlgorithm(algorithm);
  patch.mFMAmount = fmAmount;
  patch.mFeedback = feedback;
  rig.Voice().StartNote(kKey, 1.0);
  return rig.Render(int(kFrom + kLength));
}
} // namespace

// FM amount 0: every algorithm sounds exactly its carriers, each a line at its own frequency and 0.125,
// and nothing of the others.
TEST(KorvaVoiceAlgorithms, WithoutModulationOnlyTheCarriersSound)
{
  for (int a = 0; a < 16; ++a)
  {
    SCOPED_TRACE("algorithm " + std::to_string(a + 1));
    const std::vector<double> sound = RenderAlgorithm(a, 0.0);
    for (int k = 0; k < kNumOperators; ++k)
    {
      const double amplitude = LineAmplitude(sound, kRate, OperatorHz(k), kFrom, kLength);
      if (IsCarrier(kAlgorithms[a], k))
      {
        EXPECT_NEAR(amplitude, kScale, 0.01 * kScale) << "carrier " << char('A' + k);
        EXPECT_NEAR(LinePeakFrequency(sound, kRate, OperatorHz(k), kFrom, kLength), OperatorHz(k), 0.02)
            << "carrier " << char('A' + k);
      }
      else
      {
        EXPECT_LT(amplitude, 1e-4 * kScale) << "operator " << char('A' + k);
      }
    }
  }
}

// With modulation, sidebands f_c +- f_m appear around each carrier c for every operator m that modulates
// it; a carrier that nothing modulates stays a single line.
TEST(KorvaVoiceAlgorithms, WithModulationSidebandsAppearOnlyAroundModulatedCarriers)
{
  constexpr double kFmAmount = 0.016; // modulation index about 0.2 per path
  for (int a = 0; a < 16; ++a)
  {
    SCOPED_TRACE("algorithm " + std::to_string(a + 1));
    const AlgorithmRow& row = kAlgorithms[a];
    const std::vector<double> sound = RenderAlgorithm(a, kFmAmount);
    for (int c = 0; c < kNumOperators; ++c)
    {
      if (!IsCarrier(row, c)) continue;
      const std::vector<int> modulators = ModulatorsOf(row, c);
      for (int x = 0; x < kNumOperators; ++x)
      {
        if (x == c) continue;
        const bool modulates = std::find(modulators.begin(), modulators.end(), x) != modulators.end();
        for (double hz : {OperatorHz(c) + OperatorHz(x), std::fabs(OperatorHz(c) - OperatorHz(x))})
        {
          const double amplitude = LineAmplitude(sound, kRate, hz, kFrom, kLength);
          if (modulates)
          {
            EXPECT_GT(amplitude, 0.03 * kScale) << char('A' + x) << " on " << char('A' + c) << " at " << hz;
          }
          else if (modulators.empty())
          {
            EXPECT_LT(amplitude, 1e-4 * kScale) << char('A' + x) << " on " << char('A' + c) << " at " << hz;
          }
        }
      }
    }
  }
}

// D modulates itself by feedback x FM amount: its second harmonic appears only when both are on, and the
// other carriers stay pure.
TEST(KorvaVoiceAlgorithms, FeedbackAddsHarmonicsToOperatorDOnly)
{
  struct Case
  {
    double fmAmount;
    double feedback;
    bool harmonics;
  };
  const Case cases[] = {{1.0, 0.0, false}, {0.0, 1.0, false}, {1.0, 0.2, true}, {0.5, 1.0, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE("FM amount " + std::to_string(c.fmAmount) + ", feedback " + std::to_string(c.feedback));
    const std::vector<double> sound = RenderAlgorithm(15, c.fmAmount, c.feedback); // "16": all carriers
    const double second = LineAmplitude(sound, kRate, 2 * OperatorHz(kOpD), kFrom, kLength);
    if (c.harmonics)
    {
      EXPECT_GT(second, 0.05 * kScale);
    }
    else
    {
      EXPECT_LT(second, 1e-4 * kScale);
    }
    for (int k = kOpA; k < kOpD; ++k)
    {
      EXPECT_NEAR(LineAmplitude(sound, kRate, OperatorHz(k), kFrom, kLength), kScale, 0.01 * kScale);
      EXPECT_LT(LineAmplitude(sound, kRate, 2 * OperatorHz(k), kFrom, kLength), 1e-4 * kScale);
    }
  }
}
