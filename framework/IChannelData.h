#pragma once

#include <vector>

namespace iplug
{

// One audio channel of the processor: where its pointer-array element is, the host's 32-bit
// buffer for it, and a scratch buffer of block-size samples that a disconnected or converted
// channel is pointed at.
struct IChannelData
{
  bool mConnected = false;
  double** mData = nullptr;        // this channel's element in its pointer array
  float* mIncomingData = nullptr;  // the host's 32-bit buffer (32-bit hosts), null when absent
  std::vector<double> mScratchBuf; // block-size samples, zeroed when resized
};

} // namespace iplug
