#include "engine/voice/LadderFilter.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
constexpr float kSaturationAt44k = 0.022045454f;
constexpr float kFeedbackScale = 3.5f;
constexpr float kCompensationScale = 3.5f * 0.45f;
} // namespace

void LadderFilter::SetSampleRate(float sampleRate)
{
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0f)) return;
  mRate = sampleRate;
  mInvRate = 1.0f / sampleRate;
  mSaturation = kSaturationAt44k * std::sqrt(44000.0f / sampleRate);
  mInvSaturation = 1.0f / mSaturation;
  mSaturationTerms = TermsOf(mSaturation, mInvSaturation);
  ++mRowsVersion;
  mCutoff = -1.0f;
}

void LadderFilter::SetOutput(int mode, float earlierWeight, float laterWeight)
{
  mMode = (mode >= kAfterStages34 && mode <= kAfterStage1) ? mode : kAfterStage1;
  mRowsStale = true;
  mEarlierWeight = earlierWeight;
  mLaterWeight = laterWeight;
}

void LadderFilter::SetUp(float cutoffHz, float resonance)
{
  const float feedback = kFeedbackScale * resonance;
  const float compensation = 1.0f + kCompensationScale * resonance;
  if (!(feedback == mFeedback && compensation == mCompensation)) mRowsStale = true;
  mFeedback = feedback;
  mCompensation = compensation;
  if (cutoffHz == mCutoff) return;
  mRowsStale = true;
  mCutoff = cutoffHz;
  const float g = std::tan(cutoffHz * mInvRate * std::numbers::pi_v<float>);
  mInvOnePlusG = 1.0f / (1.0f + g);
  mG = g * mInvOnePlusG;
  mG2 = mG * mG;
  mG3 = mG2 * mG;
  mG4 = mG2 * mG2;
}

void LadderFilter::Clear()
{
  mS1 = mS2 = mS3 = mS4 = 0.0f;
}

void LadderFilter::Process(float* x, int n)
{
  if (mRowsStale) BuildRows();
  Visit(
      [x, n](auto& kernel)
      {
        for (int i = 0; i < n; ++i)
          x[i] = kernel.Tick(x[i]);
      });
}

void LadderFilter::AdvanceStates(const float* x, int n)
{
  if (mRowsStale) BuildRows();
  Kernel<kAfterStage1> kernel(*this);
  for (int i = 0; i < n; ++i)
    kernel.Tick(x[i]);
  kernel.Store(*this);
}

// The ladder written out from the states: the feedback sum of the later states R, the input to the stages
// u = p x - f R - b s1, the stages y_k = G y_(k-1) + (1 - G) s_k; each state moves on to 2 y - s, the first
// one through atan(a w) / a. Expanded into rows, so that a sample is a few short sums instead of the
// stages one after another.
void LadderFilter::BuildRows()
{
  using Weights = std::array<double, 5>;
  const double G = mG, H = 1.0 - G, invOnePlusG = mInvOnePlusG;
  const double inputScale = 1.0 / (1.0 + double(mFeedback) * mG4);
  const double feedbackScale = mFeedback * inputScale;
  const Weights rest{0.0, 0.0, mG2 * invOnePlusG, G * invOnePlusG, invOnePlusG};
  Weights u{inputScale, -feedbackScale * mG3 * invOnePlusG, 0.0, 0.0, 0.0};
  for (int i = 2; i < 5; ++i)
    u[i] = -feedbackScale * rest[i];
  std::array<Weights, 5> y{}; // y[1..4]
  Weights previous = u;
  for (int k = 1; k <= 4; ++k)
  {
    for (int i = 0; i < 5; ++i)
      y[k][i] = G * previous[i] + (i == k ? H : 0.0);
    previous = y[k];
  }
  auto next = [&y](int k)
  {
    Row row;
    for (int i = 0; i < 5; ++i)
      row[i] = static_cast<float>(2.0 * y[k][i] - (i == k ? 1.0 : 0.0));
    return row;
  };
  mRows.mW = next(1);
  mRows.mS2 = next(2);
  mRows.mS3 = next(3);
  mRows.mS4 = next(4);
  const auto [earlier, later] = mMode == kAfterStage1     ? std::pair{1, 1}
                                : mMode == kAfterStages12 ? std::pair{1, 2}
                                : mMode == kAfterStages23 ? std::pair{2, 3}
                                                          : std::pair{3, 4};
  const double earlierWeight = mMode == kAfterStage1 ? 1.0 : mEarlierWeight;
  const double laterWeight = mMode == kAfterStage1 ? 0.0 : mLaterWeight;
  for (int i = 0; i < 5; ++i)
    mRows.mOutput[i] =
        static_cast<float>(mCompensation * (earlierWeight * y[earlier][i] + laterWeight * y[later][i]));
  mRowsStale = false;
  ++mRowsVersion;
}
