#pragma once

#include "framework/FixedText.h"
#include "framework/IByteChunk.h"

namespace iplug
{

// One preset slot: a name and the serialised state.
struct IPreset
{
  static constexpr int kMaxNameLength = 256; // bytes, NUL included

  bool mInitialized = false;
  char mName[kMaxNameLength] = "empty";
  IByteChunk mChunk;

  // Longer names are cut at a UTF-8 character boundary; null gives "".
  void SetName(const char* name) { CopyFixedText(mName, sizeof(mName), name); }
};

} // namespace iplug
