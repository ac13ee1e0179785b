/*
 * Stores a waveform's tables and finds them through an octave index, so that several octaves can
 * share one table. SetOctaves and SetSharedTable replace the whole contents and let Store complete
 * each table, which invalidates pointers Octave returned earlier. Octave and Peak clamp the
 * request to the built range.
 */
#include "engine/tables/BandLimitedWavetable.h"

#include <algorithm>
#include <cmath>
#include <utility>

double BandLimitedWavetable::OctaveUpperFrequency(int octave)
{
  return 40.0 * std::ldexp(1.0, octave);
}

void BandLimitedWavetable::SetOctaves(std::vector<std::vector<float>> octaveTables)
{
  mStorage = std::move(octaveTables);
  // Surplus tables are dropped because mStorageIndex has only kMaxOctaves entries.
  if (mStorage.size() > static_cast<size_t>(kMaxOctaves)) mStorage.resize(kMaxOctaves);
  mBuiltOctaves = static_cast<int>(mStorage.size());
  mStoragePeak.clear();
  for (int o = 0; o < mBuiltOctaves; ++o)
  {
    Store(mStorage[o]);
    mStorageIndex[o] = o;
  }
}

void BandLimitedWavetable::SetSharedTable(std::vector<float> table, int octaveCount)
{
  mStorage.clear();
  mStorage.push_back(std::move(table));
  mStoragePeak.clear();
  Store(mStorage[0]);
  mBuiltOctaves = std::clamp(octaveCount, 1, kMaxOctaves);
  // Every octave maps to the single stored table.
  mStorageIndex.fill(0);
}

const float* BandLimitedWavetable::Octave(int octave) const
{
  if (mBuiltOctaves == 0) return nullptr;
  const int o = std::clamp(octave, 0, mBuiltOctaves - 1);
  return mStorage[mStorageIndex[o]].data();
}

float BandLimitedWavetable::Peak(int octave) const
{
  if (mBuiltOctaves == 0) return 0.0f;
  return mStoragePeak[mStorageIndex[std::clamp(octave, 0, mBuiltOctaves - 1)]];
}

void BandLimitedWavetable::Store(std::vector<float>& table)
{
  float peak = 0.0f;
  for (float v : table)
    peak = std::max(peak, std::fabs(v));
  mStoragePeak.push_back(peak);
  // Resizing first makes table[0] valid even for an empty input, which becomes all zeros; a longer
  // input is cut.
  table.resize(kTableSize + 1);
  table[kTableSize] = table[0];
  // Exactly the table and its guard: an address checker then catches any read past the guard.
  table.shrink_to_fit();
}
