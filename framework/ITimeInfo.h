#pragma once

namespace iplug
{

// The host's transport for the current block. Positions are -1 when the host gives none.
struct ITimeInfo
{
  double mTempo = 120.0; // beats per minute
  double mSamplePos = -1.0;
  double mPPQPos = -1.0;     // quarter notes
  double mLastBar = -1.0;    // start of the current bar, quarter notes
  double mCycleStart = -1.0; // loop start, quarter notes
  double mCycleEnd = -1.0;   // loop end, quarter notes
  int mNumerator = 4;
  int mDenominator = 4;
  bool mTransportIsRunning = false;
  bool mTransportLoopEnabled = false;
};

} // namespace iplug
