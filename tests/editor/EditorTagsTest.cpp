/*
 * Pins the numbers the editor relies on: control tags, menu tags, interface scales and window
 * sizes. The expected values are literals, so renumbering a constant fails here even where the
 * code using it still compiles. For control tags the test goes beyond its table: it rebuilds the
 * operator tags from offset plus base and gathers the results in one set to find collisions. The
 * tests share no state and can run in any order.
 */
#include <gtest/gtest.h>

#include <set>

#include "editor/EditorSizes.h"
#include "editor/EditorTags.h"

namespace
{
struct TagRow
{
  int value;
  int expected;
  const char* name;
};

TEST(EditorTags, ControlTagsAreTheTabledNumbers)
{
  const TagRow rows[] = {
      {kCtrlTagOperatorTabs, 1, "OperatorTabs"},
      {kCtrlTagOpWaveform, 2, "OpWaveform"},
      {kCtrlTagOpInverse, 3, "OpInverse"},
      {kCtrlTagOpRatio, 4, "OpRatio"},
      {kCtrlTagOpOffset, 5, "OpOffset"},
      {kCtrlTagOpPhase, 6, "OpPhase"},
      {kCtrlTagOpVelFreq, 7, "OpVelFreq"},
      {kCtrlTagOpVelSens, 8, "OpVelSens"},
      {kCtrlTagOpLevel, 9, "OpLevel"},
      {kCtrlTagEnvOpA, 10, "EnvOpA"},
      {kCtrlTagEnvOpB, 19, "EnvOpB"},
      {kCtrlTagEnvOpC, 28, "EnvOpC"},
      {kCtrlTagEnvOpD, 37, "EnvOpD"},
      {kCtrlTagOperatorLink, 38, "OperatorLink"},
      {kCtrlTagAlgorithm, 39, "Algorithm"},
      {kCtrlTagFeedback, 40, "Feedback"},
      {kCtrlTagFMAmount, 41, "FMAmount"},
      {kCtrlTagCutoff, 42, "Cutoff"},
      {kCtrlTagResonance, 43, "Resonance"},
      {kCtrlTagFilterVelSens, 44, "FilterVelSens"},
      {kCtrlTagModEnvTabs, 46, "ModEnvTabs"},
      {kCtrlTagEnvMod1, 47, "EnvMod1"},
      {kCtrlTagEnvMod2, 48, "EnvMod2"},
      {kCtrlTagLfoTabs, 49, "LfoTabs"},
      {kCtrlTagLfo1Sync, 50, "Lfo1Sync"},
      {kCtrlTagLfo1Free, 51, "Lfo1Free"},
      {kCtrlTagLfo1RateSync, 52, "Lfo1RateSync"},
      {kCtrlTagLfo1Rate, 53, "Lfo1Rate"},
      {kCtrlTagLfo1Delay, 54, "Lfo1Delay"},
      {kCtrlTagLfo2RateSync, 57, "Lfo2RateSync"},
      {kCtrlTagLfo2Rate, 58, "Lfo2Rate"},
      {kCtrlTagModMatrixTabs, 60, "ModMatrixTabs"},
      {kCtrlTagWaveformPanel, 61, "WaveformPanel"},
      {kCtrlTagDelayTime, 62, "DelayTime"},
      {kCtrlTagDelayTimeSync, 63, "DelayTimeSync"},
      {kCtrlTagPitchWheel, 64, "PitchWheel"},
      {kCtrlTagModWheel, 65, "ModWheel"},
      {kCtrlTagKeyboard, 66, "Keyboard"},
      {kCtrlTagTranspose, 67, "Transpose"},
      {kCtrlTagPBRange, 68, "PBRange"},
      {kCtrlTagDelayReverbTabs, 69, "DelayReverbTabs"},
      {kCtrlTagReflect, 70, "Reflect"},
  };
  for (const TagRow& r : rows)
    EXPECT_EQ(r.value, r.expected) << r.name;

  // Every tag of the operator block, for every operator, is unique, and none is one of the numbers
  // given to no control or reaches the preset manager's own buttons.
  std::set<int> used;
  const std::set<int> operatorBlock = {2, 3, 4, 5, 6, 7, 8, 9, 10, 19, 28, 37};
  for (const TagRow& r : rows)
  {
    // The table names these operator tags, but the loop over k below inserts the same numbers as
    // offset plus base. Skipping them here keeps that second insertion from counting as a
    // duplicate.
    if (operatorBlock.count(r.expected) > 0) continue;
    EXPECT_TRUE(used.insert(r.value).second) << r.name;
  }
  // Operators sit nine tags apart: offsets 2 to 10 on bases 0, 9, 18 and 27 fill 2 to 37 without a
  // gap, ending just below OperatorLink at 38.
  for (int k = 0; k < 4; ++k)
  {
    EXPECT_EQ(kCtrlTagOpBase[k], kCtrlTagOpStride * k);
    for (int tag = kCtrlTagOpWaveform; tag <= kCtrlTagEnvOpA; ++tag)
      EXPECT_TRUE(used.insert(tag + kCtrlTagOpBase[k]).second) << tag + kCtrlTagOpBase[k];
  }
  EXPECT_EQ(kCtrlTagOpWaveform + kCtrlTagOpBase[3], 29);
  // The separately named envelope tags must agree with the base rule: EnvOpC is 10 + 18 = 28.
  const int envelopeTags[] = {kCtrlTagEnvOpA, kCtrlTagEnvOpB, kCtrlTagEnvOpC, kCtrlTagEnvOpD};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(envelopeTags[k], kCtrlTagEnvOpA + kCtrlTagOpBase[k]);
  for (int unused : {0, 45, 55, 56, 59})
    EXPECT_EQ(used.count(unused), 0u) << unused;
  // The set is ordered, so rbegin is the highest tag in use.
  EXPECT_LT(*used.rbegin(), 1001);
}

TEST(EditorTags, MenuTagsAndScales)
{
  EXPECT_EQ(kMainMenuInitPreset, 0);
  EXPECT_EQ(kMainMenuImportSysex, 2);
  EXPECT_EQ(kMainMenuSavePreset, 4);
  EXPECT_EQ(kMainMenuToggleKeyboard, 8);
  EXPECT_EQ(kMainMenuUserManual, 9);
  const int sizeTags[] = {kMainMenuUISize80,  kMainMenuUISize90,  kMainMenuUISize100, kMainMenuUISize110,
                          kMainMenuUISize125, kMainMenuUISize150, kMainMenuUISize175, kMainMenuUISize200};
  const float scales[] = {0.8f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 1.75f, 2.0f};
  // ASSERT stops the test here, because with fewer scales the loop below would read past the end.
  ASSERT_EQ(UISizeScales.size(), 8u);
  for (int i = 0; i < 8; ++i)
  {
    // Size tags must be consecutive, since a tag minus kMainMenuUISize80 is the index into
    // UISizeScales: tag 14 for 125 % gives index 4, scale 1.25.
    EXPECT_EQ(sizeTags[i], 10 + i);
    EXPECT_EQ(UISizeScales[sizeTags[i] - kMainMenuUISize80], scales[i]) << i; // exact: the menu compares so
  }

  struct EnvelopeRow
  {
    int firstCopy, lastCopy, save, load;
  };
  // Operator envelopes have seven copy items and modulation envelopes six, so copies take 4 * 7 +
  // 2 * 6 = 40 tags, 0 to 39. Saves follow from 40 and loads from 46. The loop runs to
  // kNumEnvelopes, so this table needs a row for each envelope.
  const EnvelopeRow envelopes[] = {{0, 6, 40, 46},   {7, 13, 41, 47},  {14, 20, 42, 48},
                                   {21, 27, 43, 49}, {28, 33, 44, 50}, {34, 39, 45, 51}};
  for (int k = 0; k < EnvelopeMenuTags::kNumEnvelopes; ++k)
  {
    EXPECT_EQ(EnvelopeMenuTags::FirstCopy(k), envelopes[k].firstCopy) << k;
    EXPECT_EQ(EnvelopeMenuTags::FirstCopy(k) + EnvelopeMenuTags::CopyCount(k) - 1, envelopes[k].lastCopy)
        << k;
    EXPECT_EQ(EnvelopeMenuTags::Save(k), envelopes[k].save) << k;
    EXPECT_EQ(EnvelopeMenuTags::Load(k), envelopes[k].load) << k;
  }
}

TEST(EditorTags, EditorSizes)
{
  EXPECT_EQ(kEditorWidth, 1011);
  EXPECT_EQ(kEditorHeightWithKeyboard, 718);
  EXPECT_EQ(kEditorHeightWithoutKeyboard, 631);
  EXPECT_EQ(kEditorFPS, 60);
  EXPECT_EQ(kEditorInitialScale, 1.0f);
  // The limits are a third and three times the unscaled size with keyboard; 718 / 3 is 239.33, cut
  // to 239.
  EXPECT_EQ(kEditorMinWidth, 337);
  EXPECT_EQ(kEditorMaxWidth, 3033);
  EXPECT_EQ(kEditorMinHeight, 239);
  EXPECT_EQ(kEditorMaxHeight, 2154);
  EXPECT_EQ(kEditorMinUserScale, UISizeScales.front());
  EXPECT_EQ(kEditorMaxUserScale, UISizeScales.back());
}
} // namespace
