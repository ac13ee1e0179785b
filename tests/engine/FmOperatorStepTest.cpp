#include "engine/voice/FmOperatorStep.h"
#include "engine/patch/PatchModel.h"
#include "engine/tables/SharedTableRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
constexpr int kRate = 48000;
constexpr int kChunk = 32;

// Four operators on different waveforms and ratios, as a note of 220 Hz sets them up.
struct OperatorRig
{
  explicit OperatorRig(const WavetableSet& tables)
      : oscillators{WavetableOscillator(ops[0]), WavetableOscillator(ops[1]), WavetableOscillator(ops[2]),
                    WavetableOscillator(ops[3])}
  {
    const int waveforms[kNumOperators] = {kWaveSaw, kWaveSquare, kWaveTxW3, kWaveSine};
    for (int k = 0; k < kNumOperators; ++k)
    {
      ops[k].mWaveform = waveforms[k];
      ops[k].mRatio = 1.0f + k;
      oscillators[k].SetFrequency(220.0, tables, 8192.0f / kRate);
    }
  }
  std::array<PatchOperator, kNumOperators> ops;
  std::array<WavetableOscillator, kNumOperators> oscillators;
};

// The routing a patch of this algorithm gives at FM amount `amount`, with D's feedback at `feedback`.
FmRouting RoutingOf(int algorithm, float amount, float feedback)
{
  PatchModel patch;
  patch.SetAlgorithm(algorithm);
  FmRouting routing;
  for (int t = 0; t < kNumOperators; ++t)
  {
    for (int s = t + 1; s < kNumOperators; ++s)
      routing.mCoefficient[t][s] = amount * patch.mModGains[s][t];
    routing.mMix[t] = patch.mOutputs[t].mMix;
    routing.mPhaseOffset[t] = 1000.0f * t;
  }
  routing.mCoefficient[kOpD][kOpD] = amount * patch.mModGains[kOpD][kOpD] * feedback;
  return routing;
}

// Amplitudes that rise past full scale (so the clamp acts), with operator C silent in every other chunk.
std::array<OperatorAmplitudes, kChunk> AmplitudesOf(int chunk)
{
  std::array<OperatorAmplitudes, kChunk> amplitude;
  for (int j = 0; j < kChunk; ++j)
    for (int k = 0; k < kNumOperators; ++k)
    {
      const float ramp = float(chunk * kChunk + j) / (8.0f * kChunk);
      amplitude[j].mOf[k] =
          (k == kOpC && chunk % 2 == 1) ? 0.0f : std::min(1.6f, 0.2f + ramp * (1.0f + 0.1f * k));
    }
  return amplitude;
}
} // namespace

// Every algorithm, strong FM and feedback, negative FM inputs, clamped and silent operators: the bounded
// form gives the general form's mixes and leaves the oscillators where the general form does.
TEST(FmOperatorStep, BoundedFormMatchesTheGeneralForm)
{
  const auto tables = SharedTableRegistry::AcquireWavetables(kRate);
  for (int algorithm = 0; algorithm < kNumAlgorithms; ++algorithm)
  {
    SCOPED_TRACE("algorithm " + std::to_string(algorithm + 1));
    OperatorRig general(*tables), bounded(*tables);
    const FmRouting routing = RoutingOf(algorithm, 0.3f, 0.5f);
    for (int chunk = 0; chunk < 12; ++chunk)
    {
      const auto amplitude = AmplitudesOf(chunk);
      GeneralFmStep generalStep(general.oscillators, routing);
      BoundedFmStep boundedStep(bounded.oscillators, routing, amplitude.data(), kChunk);
      ASSERT_TRUE(boundedStep.Covers());
      for (int j = 0; j < kChunk; ++j)
        ASSERT_NEAR(boundedStep.Next(amplitude[j]), generalStep.Next(amplitude[j]), 2e-4)
            << "chunk " << chunk << ", sample " << j;
      boundedStep.Store(bounded.oscillators);
      for (int k = 0; k < kNumOperators; ++k)
      {
        // The phases step alike, read or silent, so they stay in tune exactly.
        ASSERT_EQ(bounded.oscillators[k].Phase(), general.oscillators[k].Phase());
        ASSERT_NEAR(bounded.oscillators[k].FmInput(), general.oscillators[k].FmInput(), 2.0);
      }
    }
  }
}

// FM inputs below 0 read the cycle's end, as the floor wraps them, also across the saw's steep edge at 0.
TEST(FmOperatorStep, NegativeIndexesReadTheEndOfTheCycle)
{
  const auto tables = SharedTableRegistry::AcquireWavetables(kRate);
  FmRouting routing; // no modulation; A alone to the mix
  routing.mMix[kOpA] = 1.0f;
  OperatorAmplitudes amplitude;
  amplitude.mOf = {1.0f, 0.0f, 0.0f, 0.0f};
  for (float fmInput : {-0.5f, -3.25f, -2 * 8192.0f - 0.75f, -8191.5f, 0.25f})
  {
    OperatorRig general(*tables), bounded(*tables);
    for (OperatorRig* rig : {&general, &bounded})
    {
      rig->oscillators[kOpA].SetFrequency(0.0, *tables, 8192.0f / kRate); // standing at phase 0
      rig->oscillators[kOpA].SetFmInput(fmInput);
    }
    GeneralFmStep generalStep(general.oscillators, routing);
    BoundedFmStep boundedStep(bounded.oscillators, routing, &amplitude, 1);
    ASSERT_TRUE(boundedStep.Covers());
    EXPECT_NEAR(boundedStep.Next(amplitude), generalStep.Next(amplitude), 1e-6) << "FM input " << fmInput;
  }
}

// Indexes that could reach 2^23 table samples, or an amplitude that is not finite, leave the chunk to the
// general form, which reads any index.
TEST(FmOperatorStep, BoundedFormRefusesWhatItCannotReadExactly)
{
  const auto tables = SharedTableRegistry::AcquireWavetables(kRate);
  OperatorRig rig(*tables);
  const auto amplitude = AmplitudesOf(0);
  EXPECT_TRUE(BoundedFmStep(rig.oscillators, RoutingOf(0, 1.0f, 1.0f), amplitude.data(), kChunk).Covers());
  EXPECT_FALSE(BoundedFmStep(rig.oscillators, RoutingOf(0, 1.0f, 1e6f), amplitude.data(), kChunk).Covers());

  for (float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
  {
    auto damaged = amplitude;
    damaged[17].mOf[kOpB] = bad;
    EXPECT_FALSE(BoundedFmStep(rig.oscillators, RoutingOf(0, 1.0f, 1.0f), damaged.data(), kChunk).Covers());
  }

  // An FM input left from an earlier chunk counts as well.
  rig.oscillators[kOpA].SetFmInput(-1e8f);
  EXPECT_FALSE(BoundedFmStep(rig.oscillators, RoutingOf(0, 1.0f, 1.0f), amplitude.data(), kChunk).Covers());
}
