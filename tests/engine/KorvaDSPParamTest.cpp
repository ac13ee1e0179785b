/*
 * Sets parameters by index on a running engine and reads back what they became: patch fields,
 * smoother targets, effect settings, and MIDI and voice allocator state. SetParam and ApplyTempo
 * act at once, so most checks follow the call directly; a block is rendered where a change travels
 * through a queue, as with MPE off and SetTempo. The fixture gives each of its tests a new rig, so
 * settings do not carry over from one test to the next, while the construction test builds a bare
 * engine of its own.
 */
#include "EngineRig.h"

#include "engine/patch/ParameterEnums.h"
#include "engine/patch/TempoDivisions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
constexpr int kDivision1_8 = 6;    // "1/8" of the delay divisions
constexpr int kDivision2_1 = 13;   // "2/1"
// The two division tables run in opposite directions, so the same note value has different
// indexes: "1/8" is 9 here but 6 for the delay.
constexpr int kLfoDivision1_8 = 9; // "1/8" of the LFO divisions (factor 2)

// Member order matters: mDsp and mPatch are references obtained from mRig, so mRig has to be
// declared, and so constructed, before them.
class KorvaDSPParams : public ::testing::Test
{
protected:
  EngineRig mRig;
  KorvaDSP<double>& mDsp = mRig.Dsp();
  PatchModel& mPatch = mRig.Patch();
};
} // namespace

TEST_F(KorvaDSPParams, OperatorLevelSpansZeroToMinus74DbAndSetsTheSmootherTarget)
{
  struct Case
  {
    double value;
    float level;
    float tolerance;
  };
  // The exponent is -3.75 + 0.0375 x value: 1 gives -3.7125 (-74.25 dB), 50 gives -1.875
  // (0.013335) and 100 gives 0, a level of 1. Value 0 leaves this curve and must be true silence,
  // hence its zero tolerance.
  const Case cases[] = {{0.0, 0.0f, 0.0f},
                        {1.0, std::pow(10.0f, -3.7125f), 1e-9f},
                        {50.0, 0.013335f, 1e-6f},
                        {100.0, 1.0f, 0.0f}};
  for (const Case& c : cases)
  {
    mDsp.SetParam(kParamOpBLevel, c.value);
    EXPECT_NEAR(mPatch.mOperators[kOpB].mLevel, c.level, c.tolerance) << c.value;
    // Smoother row 0 belongs to the output gain, so the operators start at row 1.
    EXPECT_EQ(mDsp.GetSmoothTarget(1 + kOpB), double(mPatch.mOperators[kOpB].mLevel));
  }
  mDsp.SetParam(kParamOpBLevel, 0.0);
  EXPECT_EQ(mPatch.mOperators[kOpB].mLevel, 0.0f); // exactly
  mDsp.SetParam(kParamOpDLevel, 100.0);
  EXPECT_EQ(mPatch.mOperators[kOpD].mLevel, 1.0f); // exactly
}

TEST_F(KorvaDSPParams, OperatorRowsReachOnlyTheirOperator)
{
  mDsp.SetParam(kParamOpCRatio, 2.5);
  mDsp.SetParam(kParamOpCOffset, 100.0);
  mDsp.SetParam(kParamOpCPhase, 90.0);
  mDsp.SetParam(kParamOpCVelocityToFrequency, 50.0);
  mDsp.SetParam(kParamOpCInverseWaveform, 1.0);
  const PatchOperator& c = mPatch.mOperators[kOpC];
  EXPECT_EQ(c.mRatio, 2.5f);
  // Ratio and offset feed one step: (2 x 2.5 + 1) x 8192 / 408 is about 120.47.
  EXPECT_FLOAT_EQ(c.mPreviewStep, (2.0f * 2.5f + 1.0f) * 8192.0f / 408.0f);
  // The phase is stored negated: 90 degrees becomes about -8192.
  EXPECT_FLOAT_EQ(c.mPhase, 90.0f * -91.02222f);
  EXPECT_FLOAT_EQ(c.mVelToFreq, 12.0f);
  // Inverting the waveform flips the sign of the operator's output row; it is not stored with the
  // operator's own settings.
  EXPECT_EQ(mPatch.mOutputs[kOpC].mSign, -1.0f);
  // Operator A still holds ratio 1 and sign +1, so the writes above did not spill into another
  // row.
  EXPECT_EQ(mPatch.mOperators[kOpA].mRatio, 1.0f);
  EXPECT_EQ(mPatch.mOutputs[kOpA].mSign, 1.0f);
}

TEST_F(KorvaDSPParams, GainTargetIsTenToTheDecibelsOverTwenty)
{
  // -70 / 20 gives the exponent -3.5 and 24 / 20 gives 1.2, a gain of about 15.85. The tolerances
  // differ because the two results are so far apart in size.
  mDsp.SetParam(kParamGain, -70.0);
  EXPECT_NEAR(mDsp.GetSmoothTarget(0), std::pow(10.0, -3.5), 1e-15);
  mDsp.SetParam(kParamGain, 24.0);
  EXPECT_NEAR(mDsp.GetSmoothTarget(0), std::pow(10.0, 1.2), 1e-12);
}

// The formant position follows the cutoff only while a formant type is set.
TEST_F(KorvaDSPParams, FilterCutoffMovesTheFormantOnlyForFormantTypes)
{
  mDsp.SetParam(kParamFilterType, kFilterLowpass12);
  mDsp.SetParam(kParamFilterCutoff, 20000.0);
  EXPECT_EQ(mPatch.mFilterType, kFilterLowpass12);
  EXPECT_EQ(mPatch.mCutoff, 20000.0);
  EXPECT_EQ(mDsp.GetVoiceSettings().mFormantShift, 0.0f);
  mDsp.SetParam(kParamFilterType, kFilterFormantE);
  mDsp.SetParam(kParamFilterCutoff, 30.0);
  EXPECT_FLOAT_EQ(mDsp.GetVoiceSettings().mFormantShift, -0.4985f);
  // Resonance is not linear: 49 is stored as 0.7, the square root of 0.49.
  mDsp.SetParam(kParamFilterResonance, 49.0);
  EXPECT_DOUBLE_EQ(mPatch.mResonance, 0.7);
}

// A free rate set while synced waits until sync goes off; the tempo moves only the synced rate.
TEST_F(KorvaDSPParams, LfoSwitchesBetweenSyncedAndFreeRates)
{
  ASSERT_TRUE(mPatch.mLfo[0].mSync);
  // Factor 2 at 120 BPM is 2 x 120 / 60 = 4 Hz, the rate that must survive the free-rate change to
  // 3 Hz below.
  mDsp.SetParam(kParamLfo1RateSynced, kLfoDivision1_8);
  EXPECT_DOUBLE_EQ(mPatch.mLfo[0].mRateHz, 2.0 * 120.0 / 60.0);
  mDsp.SetParam(kParamLfo1Rate, 3.0);
  EXPECT_DOUBLE_EQ(mPatch.mLfo[0].mRateHz, 4.0);
  mDsp.SetParam(kParamLfo1Sync, 0.0);
  EXPECT_DOUBLE_EQ(mPatch.mLfo[0].mRateHz, 3.0);
  mDsp.ApplyTempo(90.0);
  EXPECT_DOUBLE_EQ(mPatch.mLfo[0].mRateHz, 3.0);
  mDsp.SetParam(kParamLfo1Sync, 1.0);
  EXPECT_DOUBLE_EQ(mPatch.mLfo[0].mRateHz, 2.0 * 90.0 / 60.0);
  // LFO 2 keeps its own values.
  EXPECT_DOUBLE_EQ(mPatch.mLfo[1].mRateHz,
                   kLfoDivisionFactors[int(mRig.Default(kParamLfo2RateSynced))] * 1.5);
}

TEST_F(KorvaDSPParams, MpeOffQueuesSixControllersAndEndsMpeModeAtTheNextBlock)
{
  mRig.RenderBlock(); // the activation pass's own "MPE" off
  // The queue has to be empty here, or the count of six further down would include messages that
  // the switch-off did not send.
  ASSERT_EQ(mDsp.GetMidiSynth().QueuedMessages(), 0);
  mDsp.SetParam(kParamMpe, 1.0);
  EXPECT_TRUE(mDsp.GetMidiSynth().IsMPEMode());
  EXPECT_TRUE(mDsp.GetMidiInput().IsMPE());
  EXPECT_EQ(mDsp.GetMidiInput().GetMPEBendFactor(), 6.0f);
  EXPECT_EQ(mDsp.GetMidiSynth().GetLowerZoneSize(), 16);

  // The MIDI input leaves MPE at once, while the synth is told through queued messages. Its mode
  // and zone sizes are therefore checked after the next block has consumed them.
  mDsp.SetParam(kParamMpe, 0.0);
  EXPECT_FALSE(mDsp.GetMidiInput().IsMPE());
  EXPECT_EQ(mDsp.GetMidiInput().GetMPEBendFactor(), 1.0f);
  EXPECT_EQ(mDsp.GetMidiSynth().QueuedMessages(), 6);
  mRig.RenderBlock();
  EXPECT_FALSE(mDsp.GetMidiSynth().IsMPEMode());
  EXPECT_EQ(mDsp.GetMidiSynth().GetLowerZoneSize(), 0);
  EXPECT_EQ(mDsp.GetMidiSynth().GetUpperZoneSize(), 0);
}

TEST_F(KorvaDSPParams, PitchBendRangeIsPassedInTwelfths)
{
  // 12 semitones x 12 = 144. Channels 0 and 15 are checked because the range must reach both ends
  // of the channel list.
  mDsp.SetParam(kParamPitchBendRange, 12.0);
  EXPECT_EQ(mDsp.GetMidiSynth().GetChannelState(0).mPitchBendRange, 144);
  EXPECT_EQ(mDsp.GetMidiSynth().GetChannelState(15).mPitchBendRange, 144);
}

TEST(KorvaDSPConstruction, SixteenVoicesInZoneZeroAndTwoSemitonesOfBend)
{
  // No rig, Reset or SetParam is involved, so these are the constructor's own values. The bend
  // range of 24 is two semitones in twelfths, and the gain target is 0 until a gain is set.
  PatchModel patch;
  KorvaDSP<double> dsp(16, &patch);
  EXPECT_EQ(dsp.NVoices(), 16);
  EXPECT_EQ(dsp.GetMidiSynth().GetVoiceAllocator().NVoices(), 16);
  for (int v = 0; v < 16; ++v)
  {
    EXPECT_EQ(dsp.GetVoice(v).VoiceIndex(), v);
    EXPECT_EQ(dsp.GetMidiSynth().GetVoiceAllocator().GetVoice(v)->GetZone(), 0);
  }
  EXPECT_EQ(dsp.GetMidiSynth().GetChannelState(3).mPitchBendRange, 24);
  EXPECT_EQ(dsp.GetSmoothTarget(0), 0.0);
  EXPECT_EQ(dsp.GetTempo(), 120.0);
}

TEST_F(KorvaDSPParams, ReverbMixZeroSwitchesTheReverbOff)
{
  mDsp.SetParam(kParamReverbMix, 1.0);
  EXPECT_TRUE(mPatch.mReverbOn);
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mReverb.mWet, 0.01);
  mDsp.SetParam(kParamReverbMix, 0.0);
  EXPECT_FALSE(mPatch.mReverbOn);
  EXPECT_EQ(mDsp.GetEffects().mReverb.mDry, 1.0);
  // More damping means a lower frequency: 0 gives 18000 Hz and 100 gives 250 Hz.
  mDsp.SetParam(kParamReverbDamping, 0.0);
  EXPECT_NEAR(mDsp.GetEffects().mReverb.mDampingHz, 18000.0, 0.01);
  mDsp.SetParam(kParamReverbDamping, 100.0);
  EXPECT_NEAR(mDsp.GetEffects().mReverb.mDampingHz, 250.0, 0.001);
  // Even full reflection keeps 16 x gain at 0.96, below 1, which makes the gain itself 0.06.
  mDsp.SetParam(kParamReverbReflection, 100.0);
  EXPECT_NEAR(16.0 * mDsp.GetEffects().mReverb.mReflectionGain, 0.96, 1e-12);
}

TEST_F(KorvaDSPParams, MonophonicModeKeepsTheRouting)
{
  // A non-default algorithm and an inverted output are set first, so that a mode switch falling
  // back to default routing could show up in the comparison.
  mDsp.SetParam(kParamAlgorithm, 4.0);
  mDsp.SetParam(kParamOpDInverseWaveform, 1.0);
  const auto gains = mPatch.mModGains;
  const auto outputs = mPatch.mOutputs;
  mDsp.SetParam(kParamMonophonic, 1.0);
  EXPECT_TRUE(mPatch.mMono);
  EXPECT_EQ(mDsp.GetMidiSynth().GetVoiceAllocator().GetMode(), iplug::VoiceAllocator::kMonophonic);
  EXPECT_EQ(mPatch.mModGains, gains);
  for (int k = 0; k < kNumOperators; ++k)
    EXPECT_EQ(mPatch.mOutputs[k].mMix, outputs[k].mMix);
  mDsp.SetParam(kParamMonophonic, 0.0);
  EXPECT_EQ(mDsp.GetMidiSynth().GetVoiceAllocator().GetMode(), iplug::VoiceAllocator::kPolyphonic);
}

// "1/8" at 120 BPM is 250 ms; sync off returns to the parameter's own milliseconds.
TEST_F(KorvaDSPParams, DelaySyncFollowsDivisionAndTempoAndReturnsToTheFreeTime)
{
  // The free time is set ahead of the synced steps and has to be remembered through them. The
  // division has factor 2, so 120 BPM gives 1000 / (2 x 2) = 250 ms and 90 BPM gives 1000 / (2 x
  // 1.5) = 333.3 ms.
  mDsp.SetParam(kParamDelayTime, 300.0);
  mDsp.SetParam(kParamDelaySync, 1.0);
  mDsp.SetParam(kParamDelayTimeSynced, kDivision1_8);
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mDelay.mTimeMs, 250.0);
  mDsp.ApplyTempo(90.0);
  EXPECT_NEAR(mDsp.GetEffects().mDelay.mTimeMs, 1000.0 / 3.0, 1e-9);
  mDsp.SetParam(kParamDelaySync, 0.0);
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mDelay.mTimeMs, 300.0);
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mDelay.mPingPongMs, 300.0);
}

// "2/1" at slow tempos asks for more than the 5-second lines hold; ping-pong line B runs at twice A.
TEST_F(KorvaDSPParams, DelayTimeIsClampedToTheDelayBuffers)
{
  mDsp.SetParam(kParamDelaySync, 1.0);
  mDsp.SetParam(kParamDelayTimeSynced, kDivision2_1);
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mDelay.mTimeMs, 4000.0); // 120 BPM: fits the mono line
  // The limit lies just under 5 seconds; one sample at 48 kHz is about 0.02 ms. Because line B
  // needs twice the time of A, the 4000 ms that fit the mono line are cut to half the limit for
  // ping-pong.
  const double maxMs = mDsp.MaxDelayTimeMs();
  EXPECT_LT(maxMs, 5000.0);
  EXPECT_GT(maxMs, 4999.9);
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mDelay.mPingPongMs, 0.5 * maxMs);
  mDsp.ApplyTempo(30.0); // 16 s asked
  EXPECT_DOUBLE_EQ(mDsp.GetEffects().mDelay.mTimeMs, maxMs);
  // At every rate, line B's 2 x A samples stay below the line's length.
  for (double rate : {22050.0, 44100.0, 96000.0, 192000.0})
  {
    // The tempo of 30 still asks for 16 s, so the limit is in force at each rate. At 22050 Hz a
    // line holds 110250 samples and the longest delay allowed is 110249.
    mRig.Reset(rate, 64);
    const double samplesB = 2.0 * mDsp.GetEffects().mDelay.mPingPongMs * rate / 1000.0;
    EXPECT_LE(std::floor(samplesB), std::floor(rate * 5.0) - 1.0) << rate;
    EXPECT_LE(std::floor(mDsp.GetEffects().mDelay.mTimeMs * rate / 1000.0), std::floor(rate * 5.0) - 1.0);
  }
}

TEST_F(KorvaDSPParams, UnknownIndexesNonFiniteValuesAndBadTemposChangeNothing)
{
  const PatchModel before = mPatch;
  // These are the nearest indexes outside the valid range, one at each end.
  mDsp.SetParam(-1, 1.0);
  mDsp.SetParam(kNumParams, 1.0);
  mDsp.SetParam(kParamTranspose, std::numeric_limits<double>::quiet_NaN());
  mDsp.SetParam(kParamAlgorithm, std::numeric_limits<double>::infinity());
  EXPECT_EQ(mPatch.mTranspose, before.mTranspose);
  EXPECT_EQ(mPatch.mAlgorithm, before.mAlgorithm);
  // Huge values are clamped before they become integers.
  mDsp.SetParam(kParamTranspose, 1e300);
  EXPECT_EQ(mPatch.mTranspose, std::numeric_limits<int>::max());
  mDsp.SetParam(kParamLfo1RateSynced, -1e300);
  mDsp.SetParam(kParamDelayTimeSynced, 1e300);

  for (double bpm :
       {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
  {
    // Both routes are tried: ApplyTempo acts directly, while SetTempo posts the value, which is
    // why a block must run before the tempo is read.
    mDsp.ApplyTempo(bpm);
    mDsp.SetTempo(bpm);
    mRig.RenderBlock();
    EXPECT_EQ(mDsp.GetTempo(), 120.0);
  }
}

TEST_F(KorvaDSPParams, EffectRowsStoreTheirConvertedSettings)
{
  mDsp.SetParam(kParamChorusStage2, 1.0);
  mDsp.SetParam(kParamChorusDepth, 100.0);
  mDsp.SetParam(kParamDistortionGain, 12.0);
  mDsp.SetParam(kParamDistortionMaxVolume, 0.0);
  mDsp.SetParam(kParamDistortionMix, 25.0);
  mDsp.SetParam(kParamDelayPingPongWidth, 40.0);
  mDsp.SetParam(kParamReverbPredelay, 200.0);
  const GlobalEffectSettings& fx = mDsp.GetEffects();
  EXPECT_FALSE(fx.mChorus.mOn[0]);
  EXPECT_TRUE(fx.mChorus.mOn[1]);
  // At full depth the sweep is 1.0 plus or minus 0.9, so it peaks at 1.9 times the base delay.
  EXPECT_DOUBLE_EQ(fx.mChorus.mCentre, 1.0);
  EXPECT_DOUBLE_EQ(fx.mChorus.mDepth, 0.9);
  // Drive doubles per 6 dB, so 12 dB is exactly 4. The output gain's rule, 10^(dB / 20), would
  // give about 3.98.
  EXPECT_DOUBLE_EQ(fx.mDistortion.mDrive, 4.0);
  EXPECT_DOUBLE_EQ(fx.mDistortion.mInvDrive, 0.25);
  EXPECT_DOUBLE_EQ(fx.mDistortion.mThreshold, 1.0);
  EXPECT_DOUBLE_EQ(fx.mDistortion.mDry, 0.75);
  EXPECT_DOUBLE_EQ(fx.mDelay.mWidth, 0.4);
  // Width and mono share add up to 1: a width of 40 leaves 0.6 for the mono line.
  EXPECT_DOUBLE_EQ(fx.mDelay.mMonoShare, 0.6);
  EXPECT_DOUBLE_EQ(fx.mReverb.mPredelayFraction, 1.0);
}
