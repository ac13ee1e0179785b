#pragma once

#include <vector>

namespace iplug
{

enum ERoute
{
  kInput = 0,
  kOutput = 1
};

// One bus of a channel configuration.
struct IBusInfo
{
  static constexpr int kAnyChannels = -64; // "*": any number of channels

  ERoute mDirection = kInput;
  int mNChans = 0;

  IBusInfo(ERoute direction, int nChans) : mDirection(direction), mNChans(nChans) {}
  ERoute GetDirection() const { return mDirection; }
  int NChans() const { return mNChans; }
};

// One supported channel configuration: its input buses and its output buses.
struct IOConfig
{
  std::vector<IBusInfo> mBusInfo[2];

  void AddBusInfo(ERoute direction, int nChans) { mBusInfo[direction].emplace_back(direction, nChans); }
  int NBuses(ERoute direction) const { return static_cast<int>(mBusInfo[direction].size()); }
  // Null for a bus index that does not exist.
  const IBusInfo* GetBusInfo(ERoute direction, int index) const;
  // Channel count of a bus; 0 for a bus index that does not exist.
  int NChansOnBusSAFE(ERoute direction, int index) const;
  // Sum of the channel counts of that direction's buses (kAnyChannels included as it is).
  int GetTotalNChannels(ERoute direction) const;
};

} // namespace iplug
