#pragma once

#include <optional>
#include <string>
#include <vector>

// The copy items of the envelope menus. Envelopes 0..3 are operators A..D, 4 and 5 the modulation
// envelopes. An operator owns seven tags from 7 k: one per other envelope in ascending order, then
// "all Op Envelopes" (its three sister operators) and "all Mod Envelopes"; a modulation envelope owns
// six (28..33, 34..39): one per other envelope, then "all Op Envelopes" (A..D).
struct EnvelopeCopyItem
{
  int mTag = -1;
  int mSource = 0;
  std::vector<int> mTargets;
  std::string mText; // "Copy A to Op Env B", "Copy Mod 1 to all Op Envelopes", ...
};

// The items of one source in tag order; none for a source outside 0..5.
std::vector<EnvelopeCopyItem> EnvelopeCopyItemsOf(int source);
// The item with this tag (0..39), or nothing.
std::optional<EnvelopeCopyItem> EnvelopeCopyItemOfTag(int tag);
