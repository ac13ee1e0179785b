#pragma once

#include "engine/patch/PatchOperator.h"
#include "engine/tables/TableLookup.h"
#include "engine/tables/WavetableSet.h"

#include <cmath>

// One operator's oscillator: reads a band-limited single-cycle table of its operator's waveform at a phase
// that the FM input moves. Phases, increments and FM inputs are in wavetable samples (8192 per cycle).
class WavetableOscillator
{
public:
  static constexpr int kTableSize = WavetableSet::kTableSize;

  explicit WavetableOscillator(const PatchOperator& patchOperator) : mOperator(&patchOperator) {}

  // A new note: phase and FM input back to 0.
  void Restart();
  // Once per rendering call. noteHz (the operator's note frequency, before ratio and offset) chooses the
  // octave table; the increment is (ratio x noteHz + offset) x tableStep (8192 / rate), kept within one
  // cycle (the table repeats, so the sound is the same). A frequency that is not finite reads octave 0 and
  // stands still.
  // inputsStand: the caller knows that tables, step, waveform, ratio and offset are those of the last
  // call.
  void SetFrequency(double noteHz, const WavetableSet& tables, float tableStep, bool inputsStand = false)
  {
    // Pitch inputs move far more rarely than every rendering call.
    const PatchOperator& op = *mOperator;
    const FrequencyInputs& last = mFrequencyInputs;
    if (inputsStand ||
        (&tables == last.mTables && tableStep == last.mTableStep && op.mWaveform == last.mWaveform &&
         op.mRatio == last.mRatio && op.mOffset == last.mOffset))
    {
      if (noteHz == last.mNoteHz) return;
      // A pitch that moves within its octave keeps the table: only the increment follows.
      if (mOctave > 0 && mOctave < WavetableSet::kMaxOctave && noteHz >= mOctaveLowHz &&
          noteHz < 2.0 * mOctaveLowHz)
      {
        mFrequencyInputs.mNoteHz = noteHz;
        mNoteFrequency = static_cast<float>(noteHz);
        mPhaseIncrement = IncrementFor(noteHz, tableStep);
        return;
      }
    }
    ApplyFrequency({noteHz, &tables, tableStep, op.mWaveform, op.mRatio, op.mOffset}, tables);
  }

  // One sample: the table at phase + FM input + phaseOffset, then the phase moves on by the increment.
  float Next(float phaseOffset)
  {
    const float value = Read(mPhase + mFmInput + phaseOffset);
    mPhase += mPhaseIncrement;
    if (mPhase >= float(kTableSize)) mPhase -= float(kTableSize);
    return value;
  }
  // Phase offset for the next sample, written by the algorithm after every sample.
  void SetFmInput(float fmInput) { mFmInput = fmInput; }
  // Takes back the phase and FM input of a sample loop that stepped a copy of them.
  void Resume(float phase, float fmInput)
  {
    mPhase = phase;
    mFmInput = fmInput;
  }

  const PatchOperator& Operator() const { return *mOperator; }
  float Phase() const { return mPhase; }
  float PhaseIncrement() const { return mPhaseIncrement; }
  float FmInput() const { return mFmInput; }
  float NoteFrequency() const { return mNoteFrequency; } // Hz
  int OctaveIndex() const { return mOctave; }
  // The table read: kTableSize samples and a guard sample equal to the first.
  const float* Table() const { return mTable; }
  // Its largest absolute value: readings between its samples stay within it, to rounding.
  float TablePeak() const { return mTablePeak; }

private:
  struct FrequencyInputs;
  void ApplyFrequency(const FrequencyInputs& inputs, const WavetableSet& tables);
  // (ratio x noteHz + offset) x tableStep, as the same step within one cycle.
  float IncrementFor(double noteHz, float tableStep) const
  {
    double increment = (double(mOperator->mRatio) * noteHz + mOperator->mOffset) * tableStep;
    // Any increment, huge or negative, becomes the same step within one cycle; one within it already is.
    if (!(increment >= 0.0 && increment < kTableSize))
    {
      increment -= kTableSize * std::floor(increment / kTableSize);
      if (!(increment >= 0.0 && increment < kTableSize)) increment = 0.0;
    }
    return static_cast<float>(increment);
  }

  // The table at any index, wrapped with floor arithmetic. Indexes of ordinary size take an integer
  // floor and a mask (the cycle is a power of two); huge and non-finite ones the general lookup.
  float Read(float index) const
  {
    if (index > -kFastRange && index < kFastRange)
    {
      int whole = static_cast<int>(index);
      whole -= index < float(whole);
      const float fraction = index - float(whole);
      const int j = whole & (kTableSize - 1);
      return mTable[j] + (mTable[j + 1] - mTable[j]) * fraction;
    }
    return ReadWrappedTable<kTableSize>(mTable, index);
  }

  static constexpr float kFastRange = 1 << 24; // floats above it have no fraction left

  // What the last SetFrequency was given: the same again leaves everything as it stands.
  struct FrequencyInputs
  {
    double mNoteHz = -1.0;
    const WavetableSet* mTables = nullptr;
    float mTableStep = 0.0f;
    int mWaveform = -1;
    float mRatio = 0.0f;
    float mOffset = 0.0f;
    bool operator==(const FrequencyInputs&) const = default;
  };
  FrequencyInputs mFrequencyInputs;

  const PatchOperator* mOperator;
  float mPhase = 0.0f;          // 0 <= phase < 8192
  float mPhaseIncrement = 0.0f; // per sample, 0 <= increment < 8192
  float mFmInput = 0.0f;
  float mNoteFrequency = 0.0f;
  int mOctave = 0;           // 0..12
  double mOctaveLowHz = 0.0; // where mOctave starts, 40 x 2^(mOctave - 1) Hz
  // Until the first SetFrequency the oscillator reads silence.
  const float* mTable = kSilence;
  float mTablePeak = 0.0f;

  static constexpr float kSilence[kTableSize + 1] = {};
};
