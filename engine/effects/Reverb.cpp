#include "engine/effects/Reverb.h"

#include "engine/effects/DelayTap.h"
#include "engine/effects/ZeroedBuffers.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPredelaySeconds = 0.2;
constexpr int32_t kPredelaySpare = 5;
constexpr double kInverseReferenceRate = 0.000022675736961451248; // 1 / 44100

int32_t PredelayLengthFor(int32_t rate)
{
  return static_cast<int32_t>(kPredelaySeconds * rate) + kPredelaySpare;
}
} // namespace

template <typename Cell> BasicReverb<Cell>::BasicReverb(uint64_t noiseSeed)
{
  mLineCells.assign(size_t(kLayouts[1].mEnd), Cell(0));
  mPredelay.assign(2 * size_t(mPredelayLength), Cell(0));

  RandomGenerator random(noiseSeed);
  for (uint32_t& state : mNoise)
    state = DrawNoiseState(random);
  for (SVFilter& filter : mDamping)
    filter.SetSampleRate(44100.0);
}

template <typename Cell> uint32_t BasicReverb<Cell>::DrawNoiseState(RandomGenerator& random)
{
  // xorshift stays at 0 for ever: draw again until the state is not 0.
  uint32_t state = 0;
  while (state == 0)
    state = uint32_t(0) - random.NextUnsigned();
  return state;
}

template <typename Cell> int32_t BasicReverb<Cell>::LineLength(int network, int stage, int position) const
{
  return kLayouts[size_t(network & 1)].mLength[size_t((stage & 3) * kStages + (position & 3))];
}

template <typename Cell> void BasicReverb<Cell>::SetSampleRate(int32_t rate)
{
  rate = std::clamp<int32_t>(rate, 1, DelayTap::kMaxRate);
  ResetZeroed(2 * size_t(PredelayLengthFor(rate)), mPredelay);
  mRateFactor = rate * kInverseReferenceRate;
  mPredelayLength = PredelayLengthFor(rate);
  // The shared index must point into the new buffers, which may be shorter than the old ones.
  mPredelayIndex = 1;
  // A tick per 1 / step samples, about 22 to 44 kHz of ticks at any rate.
  const double ticksPerSample = std::min(1.0, std::max(0.0005, 0.8 / mRateFactor));
  mTickStep = 1.0 / double(std::max(1, static_cast<int>(1.0 / ticksPerSample)));
  UpdatePredelayTicks();
  for (SVFilter& filter : mDamping)
    filter.SetSampleRate(double(rate));
}

template <typename Cell> void BasicReverb<Cell>::SetPredelay(double fraction)
{
  mPredelayFraction = std::isfinite(fraction) ? fraction : 0.0;
  UpdatePredelayTicks();
}

template <typename Cell> void BasicReverb<Cell>::UpdatePredelayTicks()
{
  // The index never reaches the length: at most length - 1 ticks.
  const double ticks =
      std::clamp(mPredelayLength * mPredelayFraction * mTickStep, 0.0, double(mPredelayLength - 1));
  mPredelayTicks = static_cast<int32_t>(ticks);
}

template <typename Cell> void BasicReverb<Cell>::SetDamping(double hz)
{
  mDampingHz = hz;
  for (SVFilter& filter : mDamping)
    filter.SetCutoff(hz);
}

template <typename Cell> void BasicReverb<Cell>::ClearLines()
{
  std::fill(mLineCells.begin(), mLineCells.end(), Cell(0));
  // As if the group's ticks so far had been written and then cleared: they write zeros, the ticks
  // still to come read zeros, and only the next tick's feedback is the one already mixed.
  const size_t done = size_t(mGroupTick);
  std::fill(mGroup.mInputs.begin(), mGroup.mInputs.begin() + long(2 * done), Cell(0));
  std::fill(mGroup.mOutputs.begin() + long(2 * done), mGroup.mOutputs.end(), Cell(0));
  for (std::array<std::array<Cell, kGroup + 1>, kLanes>& network : mGroup.mFeedback)
    for (std::array<Cell, kGroup + 1>& feedback : network)
      for (size_t i = 0; i < feedback.size(); ++i)
        if (i != done) feedback[i] = Cell(0);
}

template class BasicReverb<float>;
template class BasicReverb<double>;
