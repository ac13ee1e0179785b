#include "engine/voice/WavetableOscillator.h"

#include <cmath>

void WavetableOscillator::Restart()
{
  mPhase = 0.0f;
  mFmInput = 0.0f;
}

void WavetableOscillator::ApplyFrequency(const FrequencyInputs& inputs, const WavetableSet& tables)
{
  const double noteHz = inputs.mNoteHz;
  const float tableStep = inputs.mTableStep;
  // A pitch that moves within its octave keeps the table.
  const bool sameTable =
      inputs.mTables == mFrequencyInputs.mTables && inputs.mWaveform == mFrequencyInputs.mWaveform;
  mFrequencyInputs = inputs;
  mNoteFrequency = static_cast<float>(noteHz);
  // The octave stands while the pitch stays between its bounds (40 x 2^(o - 1) and 40 x 2^o Hz).
  const bool withinOctave = mOctave > 0 && mOctave < WavetableSet::kMaxOctave && noteHz >= mOctaveLowHz &&
                            noteHz < 2.0 * mOctaveLowHz;
  const int octave = withinOctave ? mOctave : WavetableSet::OctaveForFrequency(noteHz);
  if (!sameTable || octave != mOctave)
  {
    mOctave = octave;
    mOctaveLowHz = 20.0 * std::ldexp(1.0, octave);
    const float* table = tables.Table(mOperator->mWaveform, mOctave);
    mTable = table ? table : kSilence;
    mTablePeak = table ? tables.Peak(mOperator->mWaveform, mOctave) : 0.0f;
  }
  mPhaseIncrement = IncrementFor(noteHz, tableStep);
}
