#include "EngineRig.h"
#include "engine/patch/ParameterEnums.h"

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

// The voices in vector lanes against the same engine rendering them one by one (the scalar
// reference): every vector unit this processor runs, all sixteen algorithms with strong FM and D's
// feedback, every filter type, modulation of levels, phases, pitches, FM and the filter, and notes in
// their attack, sustain and release. The lanes repeat the scalar arithmetic in its order, so the mixes
// may differ only by single-precision rounding (kTolerance); phases and pitches must be exact.
namespace
{
constexpr double kTolerance = 1e-6;
constexpr int kBlocks = 40; // 40 x 256 samples: attacks, sustains and, after block 24, releases

struct LaneCase
{
  int mAlgorithm = 0;
  int mFilterType = kFilterLowpass24;
  double mFmAmount = 100.0;
  double mFeedback = 100.0;
  bool mModulated = true;
  bool mMono = false;       // monophonic, with glide and drift
  int mSwitchTo = -1;       // a filter type held from block 12 to block 20, over sounding notes
  bool mPatchMoves = false; // the routing, pitches, levels and filter move from block 14, over sounding notes
  bool mBypassed = false;   // "Lowpass 6" wide open (bypassed) but from block 10 to 20 and after block 28
  int mSilent = -1;         // this operator at level 0 in every voice
  bool mSomeBypassed = false; // "Lowpass 6" wide open for the loudest notes only (filter velocity)
};

std::string Describe(const LaneCase& c)
{
  return "algorithm " + std::to_string(c.mAlgorithm + 1) + ", filter type " + std::to_string(c.mFilterType) +
         ", FM " + std::to_string(c.mFmAmount) + ", feedback " + std::to_string(c.mFeedback);
}

void SetUpPatch(EngineRig& rig, const LaneCase& c)
{
  KorvaDSP<double>& dsp = rig.Dsp();
  dsp.SetParam(kParamAlgorithm, c.mAlgorithm);
  const double ratios[kNumOperators] = {1.0, 1.5, 2.01, 3.7};
  for (int op = 0; op < kNumOperators; ++op)
  {
    dsp.SetParam(op * kParamsPerOperator + kParamOpALevel, op == c.mSilent ? 0.0 : 100.0 - 5.0 * op);
    dsp.SetParam(op * kParamsPerOperator + kParamOpARatio, ratios[op]);
    dsp.SetParam(op * kParamsPerOperator + kParamOpAWaveform, (op * 4 + c.mAlgorithm) % kNumWaveforms);
    dsp.SetParam(op * kParamsPerOperator + kParamOpAVelocitySense, 0.3 * op);
  }
  dsp.SetParam(kParamFmAmount, c.mFmAmount);
  dsp.SetParam(kParamFeedback, c.mFeedback);
  dsp.SetParam(kParamFilterType, c.mFilterType);
  dsp.SetParam(kParamFilterCutoff, 1800.0);
  dsp.SetParam(kParamFilterResonance, 60.0);
  if (c.mMono)
  {
    dsp.SetParam(kParamMonophonic, 1.0);
    dsp.SetParam(kParamGlideTime, 80.0);
    dsp.SetParam(kParamPitchDrift, 0.5);
  }
  if (c.mSomeBypassed)
  {
    dsp.SetParam(kParamFilterCutoff, 20000.0);
    dsp.SetParam(kParamFilterResonance, 0.0);
    dsp.SetParam(kParamFilterVelocitySense, 100.0);
    dsp.SetParam(kParamMod1Source, kModSourceModEnv1);
    dsp.SetParam(kParamMod1Destination, kModDestCutoff);
    dsp.SetParam(kParamMod1Amount, 100.0);
  }
  if (!c.mModulated) return;
  const int routes[8][2] = {{kModSourceModEnv1, kModDestCutoff},   {kModSourceLfo1, kModDestOpBLevel},
                            {kModSourceLfo1, kModDestGlobalPitch}, {kModSourceLfo2, kModDestOpAPhase},
                            {kModSourceLfo2, kModDestFmAmount},    {kModSourceModEnv2, kModDestResonance},
                            {kModSourceLfo1, kModDestOpCPitch},    {kModSourceLfo2, kModDestOpDFeedback}};
  for (int s = 0; s < 8; ++s)
  {
    dsp.SetParam(kParamMod1Source + s * kParamsPerModSlot, routes[s][0]);
    dsp.SetParam(kParamMod1Destination + s * kParamsPerModSlot, routes[s][1]);
    dsp.SetParam(kParamMod1Amount + s * kParamsPerModSlot, 30.0);
  }
  dsp.SetParam(kParamLfo1Rate, 7.0);
  dsp.SetParam(kParamLfo2Rate, 3.0);
}

// Notes start at staggered offsets and velocities, some end, some start again on other voices.
void Play(EngineRig& rig, int block, int voices)
{
  if (block == 0)
    for (int v = 0; v < voices; ++v)
      rig.NoteOn(40 + 3 * v, 30 + 6 * v, (37 * v) % rig.BlockSize());
  if (block == 24)
    for (int v = 0; v < voices; v += 2)
      rig.NoteOff(40 + 3 * v, (11 * v) % rig.BlockSize());
  if (block == 30) rig.NoteOn(100, 90, 5);
}

struct Difference
{
  double mLargest = 0.0;
  bool mPhasesEqual = true;
  bool mPitchesEqual = true;
  bool mSilent = true; // the reference never sounded
};

using EForm = VoiceLaneRenderer::EForm;
constexpr EForm kOneByOne = EForm::kOneByOne;
constexpr EForm kVoiceLanes = EForm::kVoiceLanes;
constexpr EForm kOperatorLanes = EForm::kOperatorLanes;

// form: how the engine under test renders every count of voices (null: the form it chooses for each
// count); the reference renders one by one.
Difference CompareWithScalar(const LaneCase& c, int voices = 16, int engineVoices = 16,
                             const EForm* form = &kVoiceLanes)
{
  EngineRig lanes(48000.0, 256, engineVoices), scalar(48000.0, 256, engineVoices);
  lanes.Dsp().GetLaneRenderer().ForceForm(form);
  scalar.Dsp().GetLaneRenderer().ForceForm(&kOneByOne);
  SetUpPatch(lanes, c);
  SetUpPatch(scalar, c);
  Difference result;
  for (int block = 0; block < kBlocks; ++block)
  {
    Play(lanes, block, voices);
    Play(scalar, block, voices);
    if (c.mSwitchTo >= 0 && (block == 12 || block == 20))
      for (EngineRig* rig : {&lanes, &scalar})
        rig->Dsp().SetParam(kParamFilterType, block == 12 ? c.mSwitchTo : c.mFilterType);
    // One change a block, so that each is the only one of its piece.
    const std::pair<int, double> moves[] = {{kParamFmAmount, 0.5 * c.mFmAmount},
                                            {kParamFeedback, 20.0},
                                            {kParamsPerOperator + kParamOpARatio, 2.5},
                                            {kParamsPerOperator + kParamOpAOffset, 3.0},
                                            {2 * kParamsPerOperator + kParamOpALevel, 40.0},
                                            {3 * kParamsPerOperator + kParamOpAWaveform, 3.0},
                                            {kParamOpAPhase, 90.0},
                                            {kParamFilterCutoff, 900.0},
                                            {kParamFilterResonance, 20.0}};
    if (c.mBypassed && (block == 0 || block == 10 || block == 20 || block == 28))
      for (EngineRig* rig : {&lanes, &scalar})
      {
        rig->Dsp().SetParam(kParamFilterResonance, 0.0);
        rig->Dsp().SetParam(kParamFilterCutoff, (block == 0 || block == 20) ? 20000.0 : 2500.0);
      }
    if (c.mPatchMoves && block >= 14 && block < 14 + int(std::size(moves)))
      for (EngineRig* rig : {&lanes, &scalar})
        rig->Dsp().SetParam(moves[block - 14].first, moves[block - 14].second);
    lanes.RenderBlock();
    scalar.RenderBlock();
    for (int i = 0; i < lanes.BlockSize(); ++i)
      for (int ch = 0; ch < 2; ++ch)
      {
        const double reference = scalar.Outputs()[ch][i];
        result.mLargest = std::max(result.mLargest, std::fabs(lanes.Outputs()[ch][i] - reference));
        if (!(std::isfinite(lanes.Outputs()[ch][i]))) result.mLargest = INFINITY;
        if (reference != 0.0) result.mSilent = false;
      }
    for (int v = 0; v < lanes.Dsp().NVoices(); ++v)
      for (int k = 0; k < kNumOperators; ++k)
      {
        const WavetableOscillator& a = lanes.Dsp().GetVoice(v).Oscillator(k);
        const WavetableOscillator& b = scalar.Dsp().GetVoice(v).Oscillator(k);
        result.mPhasesEqual = result.mPhasesEqual && a.Phase() == b.Phase() && a.FmInput() == b.FmInput();
        result.mPitchesEqual = result.mPitchesEqual && a.NoteFrequency() == b.NoteFrequency() &&
                               a.PhaseIncrement() == b.PhaseIncrement();
      }
  }
  return result;
}

void ExpectLikeScalar(const LaneCase& c, int voices = 16, int engineVoices = 16,
                      const EForm* form = &kVoiceLanes)
{
  const Difference d = CompareWithScalar(c, voices, engineVoices, form);
  EXPECT_FALSE(d.mSilent) << Describe(c);
  EXPECT_LE(d.mLargest, kTolerance) << Describe(c);
  EXPECT_TRUE(d.mPhasesEqual) << Describe(c);
  EXPECT_TRUE(d.mPitchesEqual) << Describe(c);
}

// Runs body once per vector target the processor supports, each chosen as the dispatch would.
template <typename Body> void ForEachTarget(Body&& body)
{
  for (const int64_t target : hwy::SupportedAndGeneratedTargets())
  {
    hwy::SetSupportedTargetsForTest(target);
    const FmLaneKernel kernel = FmLaneKernel::ForThisCpu();
    SCOPED_TRACE(std::string("target ") + hwy::TargetName(target));
    EXPECT_STREQ(kernel.mTarget, hwy::TargetName(target));
    body(kernel);
  }
  hwy::SetSupportedTargetsForTest(0);
}
} // namespace

TEST(VoiceLanes, EveryAlgorithmWithStrongFmAndFeedbackMatchesTheScalarVoicesOnEveryTarget)
{
  ForEachTarget(
      [](const FmLaneKernel&)
      {
        for (int algorithm = 0; algorithm < kNumAlgorithms; ++algorithm)
          ExpectLikeScalar({algorithm, kFilterLowpass24, 100.0, 100.0, true});
      });
}

TEST(VoiceLanes, EveryFilterTypeMatchesTheScalarVoicesOnEveryTarget)
{
  ForEachTarget(
      [](const FmLaneKernel&)
      {
        for (int type = 0; type < kNumFilterTypes; ++type)
          ExpectLikeScalar({7, type, 80.0, 40.0, true});
        // The default filter, bypassed while it cannot change the sound.
        ExpectLikeScalar({0, kFilterLowpass6, 50.0, 0.0, false});
      });
}

// A type change goes on from the states the other design left, in the lanes as one by one.
TEST(VoiceLanes, FilterTypeChangesOverSoundingNotesMatchTheScalarVoices)
{
  ExpectLikeScalar({2, kFilterLowpass24, 100.0, 60.0, true, false, kFilterHighpass12});
  ExpectLikeScalar({2, kFilterBandpass12, 100.0, 60.0, true, false, kFilterFormantO});
}

// A held note's set-ups run again when the patch moves under it, in the lanes as one by one.
TEST(VoiceLanes, PatchChangesOverSoundingNotesMatchTheScalarVoices)
{
  for (const bool modulated : {false, true})
    for (const int type : {kFilterLowpass6, kFilterLowpass24, kFilterBandpass12, kFilterFormantA})
    {
      LaneCase c{5, type, 100.0, 60.0, modulated};
      c.mPatchMoves = true;
      ExpectLikeScalar(c);
    }
}

// Leaving the bypass, the ladder takes up the samples that passed, in the lanes as one by one; and
// lanes bypassed beside lanes in the ladder, in one chunk.
TEST(VoiceLanes, LeavingTheBypassOverSoundingNotesMatchesTheScalarVoices)
{
  LaneCase c{4, kFilterLowpass6, 80.0, 30.0, false};
  c.mBypassed = true;
  ExpectLikeScalar(c);
  LaneCase some{4, kFilterLowpass6, 80.0, 30.0, false};
  some.mSomeBypassed = true;
  ExpectLikeScalar(some);
}

// Two and three voices leave most of a vector's lanes empty; twenty fill one group of sixteen lanes
// and start a second.
TEST(VoiceLanes, PartlyFilledAndSeveralGroupsOfLanesMatchTheScalarVoices)
{
  ExpectLikeScalar({3, kFilterLowpass12, 100.0, 70.0, true}, 2);
  ExpectLikeScalar({3, kFilterLowpass12, 100.0, 70.0, true}, 3);
  ExpectLikeScalar({3, kFilterLowpass12, 100.0, 70.0, true}, 20, 20);
}

// An operator silent in every lane steps its phase without reading; the others sound as one by one.
TEST(VoiceLanes, AnOperatorSilentInEveryLaneMatchesTheScalarVoicesOnEveryTarget)
{
  ForEachTarget(
      [](const FmLaneKernel&)
      {
        for (const int algorithm : {4, 15}) // D to C and B to A, out A and C; all four out, no FM
          for (int silent = 0; silent < kNumOperators; ++silent)
          {
            LaneCase c{algorithm, kFilterLowpass24, 100.0, 60.0, false};
            c.mSilent = silent;
            ExpectLikeScalar(c);
          }
      });
}

// Monophonic notes move from voice to voice and the previous one releases on its own, with glide.
TEST(VoiceLanes, MonophonicNotesWithGlideMatchTheScalarVoices)
{
  ExpectLikeScalar({9, kFilterLowpass18, 90.0, 50.0, true, true}, 6);
}

// FM inputs beyond what the bounded step takes render that voice's chunk on its own, exactly as the
// scalar voices do, while the other lanes go on.
TEST(VoiceLanes, HugeFmInputsRenderThatChunkAloneAsTheScalarVoicesDo)
{
  EngineRig lanes, scalar;
  const EForm inLanes = EForm::kVoiceLanes;
  lanes.Dsp().GetLaneRenderer().ForceForm(&inLanes);
  scalar.Dsp().GetLaneRenderer().ForceForm(&kOneByOne);
  for (EngineRig* rig : {&lanes, &scalar})
  {
    SetUpPatch(*rig, {0, kFilterLowpass24, 100.0, 100.0, false});
    rig->Patch().mFMAmount = 1.0e4; // coefficients far beyond 2^23 wavetable samples
    for (int v = 0; v < 6; ++v)
      rig->NoteOn(50 + v, 100);
  }
  double largest = 0.0;
  bool sounded = false;
  for (int block = 0; block < 8; ++block)
  {
    lanes.RenderBlock();
    scalar.RenderBlock();
    for (int i = 0; i < lanes.BlockSize(); ++i)
    {
      ASSERT_TRUE(std::isfinite(lanes.Outputs()[0][i]));
      largest = std::max(largest, std::fabs(lanes.Outputs()[0][i] - scalar.Outputs()[0][i]));
      sounded = sounded || scalar.Outputs()[0][i] != 0.0;
    }
  }
  EXPECT_TRUE(sounded);
  EXPECT_LE(largest, kTolerance);
}

// A voice alone, its four operators side by side in one vector, gives the scalar voice's sound: every
// algorithm, every filter type, envelopes in every stage, mono with glide, on every target that has
// four-float vectors.
TEST(VoiceLanes, AVoiceWithItsOperatorsInLanesMatchesTheScalarVoiceOnEveryTarget)
{
  ForEachTarget(
      [](const FmLaneKernel& kernel)
      {
        if (!kernel.mRenderOperators) return;
        for (int algorithm = 0; algorithm < kNumAlgorithms; ++algorithm)
          ExpectLikeScalar({algorithm, kFilterLowpass24, 100.0, 100.0, true}, 16, 16, &kOperatorLanes);
        for (int type = 0; type < kNumFilterTypes; ++type)
          ExpectLikeScalar({7, type, 80.0, 40.0, true}, 2, 16, &kOperatorLanes);
        ExpectLikeScalar({0, kFilterLowpass6, 50.0, 0.0, false}, 1, 16, &kOperatorLanes);
        ExpectLikeScalar({2, kFilterLowpass24, 100.0, 60.0, true, false, kFilterHighpass12}, 3, 16,
                         &kOperatorLanes);
        ExpectLikeScalar({9, kFilterLowpass18, 90.0, 50.0, true, true}, 6, 16, &kOperatorLanes);
        LaneCase moving{5, kFilterLowpass24, 100.0, 60.0, true};
        moving.mPatchMoves = true;
        ExpectLikeScalar(moving, 1, 16, &kOperatorLanes);
      });
}

// The engine as it chooses: the form and width follow the voices as notes start and end (voice lanes
// hand their states back when one voice is left, and take them again), the same sound as one by one.
TEST(VoiceLanes, TheFormChosenForEachCountMatchesTheScalarVoices)
{
  for (int voices : {1, 2, 3, 5, 9, 16})
  {
    SCOPED_TRACE(voices);
    LaneCase moving{4, kFilterLowpass12, 100.0, 60.0, true};
    moving.mPatchMoves = true;
    ExpectLikeScalar(moving, voices, 16, nullptr);
  }
}

// Huge FM inputs: the operators in lanes hand that chunk to the scalar step, as the scalar voice does,
// while the other voices of the vector go on.
TEST(VoiceLanes, HugeFmInputsInOperatorLanesRenderAsTheScalarVoice)
{
  EngineRig lanes, scalar;
  const EForm inLanes = EForm::kOperatorLanes;
  lanes.Dsp().GetLaneRenderer().ForceForm(&inLanes);
  scalar.Dsp().GetLaneRenderer().ForceForm(&kOneByOne);
  for (EngineRig* rig : {&lanes, &scalar})
  {
    SetUpPatch(*rig, {0, kFilterLowpass24, 100.0, 100.0, false});
    rig->Patch().mFMAmount = 1.0e4;
    for (int v = 0; v < 3; ++v)
      rig->NoteOn(50 + v, 100);
  }
  bool sounded = false;
  for (int block = 0; block < 8; ++block)
  {
    lanes.RenderBlock();
    scalar.RenderBlock();
    for (int i = 0; i < lanes.BlockSize(); ++i)
    {
      ASSERT_EQ(lanes.Outputs()[0][i], scalar.Outputs()[0][i]) << block << " at " << i;
      sounded = sounded || scalar.Outputs()[0][i] != 0.0;
    }
  }
  EXPECT_TRUE(sounded);
}

// The form follows the number of voices: each count renders in a form the renderer has, in lanes no
// wider than it needs unless no narrower unit runs them.
TEST(VoiceLanes, TheFormFollowsTheNumberOfVoices)
{
  const VoiceSharedState shared;
  const VoiceLaneRenderer renderer(shared);
  ASSERT_GE(renderer.KernelCount(), 1);
  for (int count = 1; count <= VoiceLaneRenderer::kMaxLanes; ++count)
  {
    const VoiceLaneRenderer::Choice choice = renderer.ChoiceFor(count);
    ASSERT_GE(choice.mKernel, 0);
    ASSERT_LT(choice.mKernel, renderer.KernelCount());
    const FmLaneKernel& kernel = renderer.KernelAt(choice.mKernel);
    if (choice.mForm == EForm::kOperatorLanes)
    {
      ASSERT_NE(kernel.mRenderOperators, nullptr);
      EXPECT_GE(kernel.mOperatorVoices, count);
      EXPECT_LE(count, FmOperatorLanes::kMaxVoices);
      // Several voices share no vector wider than 256 bits: slower there than in voice lanes.
      if (count > 1)
      {
        EXPECT_LE(kernel.mWidth, 8) << count;
      }
    }
    if (choice.mForm != EForm::kVoiceLanes) continue;
    EXPECT_GE(kernel.mWidth, 2) << count;
    // The narrowest unit the voices fill, or the widest when none does.
    for (int other = 0; other < renderer.KernelCount(); ++other)
    {
      const int width = renderer.KernelAt(other).mWidth;
      if (width >= count)
      {
        EXPECT_GE(width, kernel.mWidth) << count;
      }
      if (kernel.mWidth < count)
      {
        EXPECT_LE(width, kernel.mWidth) << count;
      }
    }
  }
  EXPECT_EQ(renderer.ChoiceFor(40).mKernel, renderer.ChoiceFor(VoiceLaneRenderer::kMaxLanes).mKernel);
}

TEST(VoiceLanes, TheKernelNamesItsTargetAndWidth)
{
  const FmLaneKernel kernel = FmLaneKernel::ForThisCpu();
  EXPECT_GE(kernel.mWidth, 1);
  EXPECT_LE(kernel.mWidth, FmLaneBlock::kMaxLanes);
  EXPECT_STRNE(kernel.mTarget, "");
  for (const auto& amplitudeForms : kernel.mRender)
    for (const auto& ladderForms : amplitudeForms)
      for (const auto& stateVariableForms : ladderForms)
        for (FmLaneKernel::RenderFn render : stateVariableForms)
          EXPECT_NE(render, nullptr);
  EXPECT_NE(kernel.mSum, nullptr);
}
