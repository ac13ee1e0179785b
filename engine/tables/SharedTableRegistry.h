#pragma once

#include "engine/tables/LfoTables.h"
#include "engine/tables/WavetableSet.h"

#include <memory>

// Process-wide tables shared by every instance. A set lives as long as someone holds it, so no
// instance ever reads a table that another one freed. Call from construction or activation (main
// thread): a first request builds the tables and the registry takes a lock. Holders read the tables
// without any lock.
class SharedTableRegistry
{
public:
  // The wavetable set of this integer sample rate (Hz): the same set for every holder of the rate.
  static std::shared_ptr<const WavetableSet> AcquireWavetables(int sampleRate);
  // The one set of LFO and noise tables.
  static std::shared_ptr<const LfoTables> AcquireLfoTables();
};
