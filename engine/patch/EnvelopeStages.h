#pragma once

#include "engine/patch/EnvelopeDesc.h"
#include "engine/patch/EnvelopeStage.h"

#include <array>
#include <cstdint>
#include <optional>

// One multistage envelope as the engine runs it. Stages are held by value in a fixed array, so that
// copying an envelope (every note does) never allocates.
class EnvelopeStages
{
public:
  static constexpr int kMaxStages = 16;

  // The default envelope: 0 -> 1 in 100 samples, hold 13230 samples, 1 -> 0 in 200 samples at
  // 44100 Hz; sustain on at index 2, loop off.
  EnvelopeStages();
  // Copies keep every stage value but start each stage at position 0.
  EnvelopeStages(const EnvelopeStages& other);
  EnvelopeStages& operator=(const EnvelopeStages& other);

  // Replaces the stages with count default stages (0 -> 1, 100 samples); flags, index and rates stay.
  // A count outside 1..kMaxStages changes nothing and returns false.
  bool ResetStages(int count);
  // Removes every stage.
  void Clear();

  // An envelope from a description at sample rate sr (Hz). No envelope for a description without
  // stages or with more than kMaxStages. Levels are clamped to 0..1, times go through the length rule.
  // A rate that is not finite and above 0 counts as 44100 Hz.
  static std::optional<EnvelopeStages> BuildFromDesc(const EnvelopeDesc& desc, float sampleRate);
  // The description with the kept times, so a save after a load gives back the same milliseconds.
  EnvelopeDesc ToDesc() const;

  // Sets the rate (Hz) the lengths count in and rebuilds every length from its kept time; a rate that
  // is not finite and above 0 changes nothing.
  void SetSampleRate(float sampleRate);

  // Editing as the envelope editor does it; each is a no-op (false) for an index out of its range.
  // Splits stage i (0..n-1) at timeMs from its start, the new point at level; never past kMaxStages.
  bool InsertPoint(int stage, float level, float timeMs);
  // Merges the stages around point i (1..n-1) into one; only while there are at least 4 stages.
  bool RemovePoint(int point);
  // Moves the end of stage i (0..n-2) and the start of stage i + 1 to level.
  bool SetPointLevel(int stage, float level);

  int StageCount() const { return mStageCount; }
  bool HasStage(int index) const { return index >= 0 && index < mStageCount; }
  // Index must name a stage (HasStage).
  EnvelopeStage& Stage(int index) { return mStages[index]; }
  const EnvelopeStage& Stage(int index) const { return mStages[index]; }

  bool mSustain = true;
  bool mLoop = false;
  int32_t mSustainIndex = 2; // the stage the release starts with; may name no stage
  float mSampleRate = 44100.0f;
  float mRateFactor = 1.0f; // mSampleRate / 44100

private:
  void AppendStage(float start, float end, int lengthSamples);

  std::array<EnvelopeStage, kMaxStages> mStages{};
  int mStageCount = 0;
};
