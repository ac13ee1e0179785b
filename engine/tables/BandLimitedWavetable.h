#pragma once

#include <array>
#include <vector>

// One operator waveform as single-cycle tables, one per octave: 8192 samples plus a guard sample equal
// to the first, so interpolation can read index + 1 without wrapping. Octave o serves oscillators
// up to 40 x 2^o Hz.
class BandLimitedWavetable
{
public:
  static constexpr int kTableSize = 8192; // wavetable samples per cycle
  static constexpr int kMaxOctaves = 13;

  // The octave's upper frequency in Hz: 40 x 2^octave.
  static double OctaveUpperFrequency(int octave);

  // Octave tables of a waveform defined by its harmonics; table o holds kTableSize values.
  void SetOctaves(std::vector<std::vector<float>> octaveTables);
  // One table used for every octave up to octaveCount (time-domain waveforms).
  void SetSharedTable(std::vector<float> table, int octaveCount);

  int BuiltOctaves() const { return mBuiltOctaves; }
  // kTableSize + 1 samples. Octaves above the highest built one read the highest built one;
  // negative octaves read octave 0. Null only while nothing is built.
  const float* Octave(int octave) const;
  // The largest absolute value of that octave's table (0 while nothing is built).
  float Peak(int octave) const;

private:
  // Adds the guard sample and notes the table's peak.
  void Store(std::vector<float>& table);

  std::vector<std::vector<float>> mStorage;
  std::vector<float> mStoragePeak; // per stored table
  std::array<int, kMaxOctaves> mStorageIndex{};
  int mBuiltOctaves = 0;
};
