#pragma once

#include "engine/tables/BandLimitedWavetable.h"
#include "engine/patch/EngineEnums.h"

#include <array>

// The band-limited tables of all fifteen operator waveforms for one integer sample rate. Built once
// (construction does all synthesis), read-only afterwards; instances share sets through
// SharedTableRegistry.
class WavetableSet
{
public:
  static constexpr int kTableSize = BandLimitedWavetable::kTableSize; // wavetable samples per cycle
  static constexpr int kMaxOctave = BandLimitedWavetable::kMaxOctaves - 1;

  // Builds every table for the rate (Hz); takes tens of milliseconds: never on the audio thread.
  explicit WavetableSet(int sampleRate);

  // Harmonics allowed in octave o: n_0 = trunc(rate / 60 + 0.5) (at least 1), halved o times.
  static int HarmonicBudget(int sampleRate, int octave);
  // Octave tables built per waveform: floor(log2(n_0)) + 1, at most 13.
  static int OctaveCount(int sampleRate);
  // Octave an oscillator of this frequency (Hz) reads: 0 below 40 Hz, else the number of doublings
  // of 40 Hz not above it, at most 12. Non-finite or negative frequencies read octave 0.
  static int OctaveForFrequency(double hz);

  int SampleRate() const { return mSampleRate; }
  // A waveform outside EWaveform reads "Sine".
  const BandLimitedWavetable& Waveform(int waveform) const;
  // kTableSize + 1 samples; never null. Octaves above the highest built one read the highest built one.
  const float* Table(int waveform, int octave) const { return Waveform(waveform).Octave(octave); }
  // The largest absolute value in that table.
  float Peak(int waveform, int octave) const { return Waveform(waveform).Peak(octave); }

private:
  int mSampleRate;
  std::array<BandLimitedWavetable, kNumWaveforms> mWaveforms;
};
