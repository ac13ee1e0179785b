#include "engine/voice/WavetableOscillator.h"

#include <cmath>

void WavetableOscillator::Restart()
{
  mPhase = 0.0f;
  mFmInput = 0.0f;
}

void WavetableOscillator::SetFrequency(double noteHz, const WavetableSet& tables, float tableStep)
{
  // Pitch inputs move far more rarely than every rendering call.
  const FrequencyInputs inputs{noteHz,  &tables, tableStep, mOperator->mWaveform, mOperator->mRatio,
                               mOperator->mOffset};
  if (inputs == mFrequencyInputs) return;
  mFrequencyInputs = inputs;
  mNoteFrequency = static_cast<float>(noteHz);
  mOctave = WavetableSet::OctaveForFrequency(noteHz);
  const float* table = tables.Table(mOperator->mWaveform, mOctave);
  mTable = table ? table : kSilence;
  mTablePeak = table ? tables.Peak(mOperator->mWaveform, mOctave) : 0.0f;
  double increment = (double(mOperator->mRatio) * noteHz + mOperator->mOffset) * tableStep;
  // Any increment, huge or negative, becomes the same step within one cycle.
  increment -= kTableSize * std::floor(increment / kTableSize);
  if (!(increment >= 0.0 && increment < kTableSize)) increment = 0.0;
  mPhaseIncrement = static_cast<float>(increment);
}
