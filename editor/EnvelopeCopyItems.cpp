/*
 * Builds the copy items of the envelope menus and finds the item that belongs to a chosen tag.
 * Both directions use the same builder, so the order in which it adds items fixes what each tag
 * means and must agree with the counts in EnvelopeMenuTags.
 */
#include "editor/EnvelopeCopyItems.h"

#include "editor/EditorTags.h"
#include "engine/patch/FmAlgorithm.h"

namespace
{
std::string NameOf(int envelope)
{
  // Envelope 2 gives "C"; envelope 5 gives 5 - 4 + 1, so "Mod 2".
  return envelope < kNumOperators ? std::string(1, static_cast<char>('A' + envelope))
                                  : "Mod " + std::to_string(envelope - kNumOperators + 1);
}

std::string TargetText(int envelope)
{
  return envelope < kNumOperators ? "Op Env " + NameOf(envelope)
                                  : "Mod Env " + std::to_string(envelope - kNumOperators + 1);
}
} // namespace

std::vector<EnvelopeCopyItem> EnvelopeCopyItemsOf(int source)
{
  std::vector<EnvelopeCopyItem> items;
  if (source < 0 || source >= EnvelopeMenuTags::kNumEnvelopes) return items;
  const std::string prefix = "Copy " + NameOf(source) + " to ";
  // For source B the tags start at 7: A is 7, C is 8, D is 9, the modulation envelopes are 10 and
  // 11, and the two group items are 12 and 13.
  int tag = EnvelopeMenuTags::FirstCopy(source);
  std::vector<int> sisters, mods, operators;
  for (int target = 0; target < EnvelopeMenuTags::kNumEnvelopes; ++target)
  {
    // Stands before the self check, but only a modulation source uses this list, so no group item
    // copies an envelope onto itself.
    if (target < kNumOperators) operators.push_back(target);
    if (target == source) continue;
    items.push_back({tag++, source, {target}, prefix + TargetText(target)});
    (target < kNumOperators ? sisters : mods).push_back(target);
  }
  if (source < kNumOperators)
  {
    items.push_back({tag++, source, sisters, prefix + "all Op Envelopes"});
    items.push_back({tag++, source, mods, prefix + "all Mod Envelopes"});
  }
  else
  {
    items.push_back({tag++, source, operators, prefix + "all Op Envelopes"});
  }
  return items;
}

std::optional<EnvelopeCopyItem> EnvelopeCopyItemOfTag(int tag)
{
  for (int source = 0; source < EnvelopeMenuTags::kNumEnvelopes; ++source)
  {
    const int first = EnvelopeMenuTags::FirstCopy(source);
    // Tag 30 falls to source 4, whose first tag is 28, so index 2 is "Copy Mod 1 to Op Env C". The
    // index is not checked: the builder must yield at least CopyCount(source) items.
    if (tag >= first && tag < first + EnvelopeMenuTags::CopyCount(source))
      return EnvelopeCopyItemsOf(source)[static_cast<size_t>(tag - first)];
  }
  return std::nullopt;
}
