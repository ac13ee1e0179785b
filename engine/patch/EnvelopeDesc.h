#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One stage as files and the state store it.
struct EnvelopeStageDesc
{
  double mStart = 0.0;  // level 0..1
  double mEnd = 0.0;    // level 0..1
  double mTimeMs = 0.0; // duration in milliseconds
};

// One envelope as files and the state store it. A description made for reading starts like this.
struct EnvelopeDesc
{
  std::string mName; // files leave it empty
  bool mLoop = false;
  bool mSustain = false;
  int32_t mSustainIndex = 2;
  std::vector<EnvelopeStageDesc> mStages;
};
