/*
 * Looks up the buses of a configuration by direction and index, with bounds checks, and adds up
 * channels per direction.
 */
#include "framework/IOConfig.h"

#include <cstddef>

namespace iplug
{

const IBusInfo* IOConfig::GetBusInfo(ERoute direction, int index) const
{
  if (index < 0 || index >= NBuses(direction)) return nullptr;
  // The pointer leads into the vector, so a later AddBusInfo can invalidate it.
  return &mBusInfo[direction][static_cast<std::size_t>(index)];
}

int IOConfig::NChansOnBusSAFE(ERoute direction, int index) const
{
  const IBusInfo* pBus = GetBusInfo(direction, index);
  return pBus ? pBus->NChans() : 0;
}

int IOConfig::GetTotalNChannels(ERoute direction) const
{
  int total = 0;
  for (const IBusInfo& bus : mBusInfo[direction])
    total += bus.NChans();
  return total;
}

} // namespace iplug
