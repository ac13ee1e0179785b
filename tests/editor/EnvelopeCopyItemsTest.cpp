/*
 * Checks how a menu tag turns into an envelope copy item with its text, source and targets. Sample
 * rows fix the wording and target order, then a sweep over the whole tag range checks that no item
 * copies onto its own source.
 */
#include <gtest/gtest.h>

#include <set>

#include "editor/EnvelopeCopyItems.h"

TEST(EnvelopeCopyItems, TagsTextsAndTargetsFollowTheMenuRule)
{
  struct Row
  {
    int tag;
    const char* text;
    std::vector<int> targets;
  };
  // Targets 0 to 3 are operators A to D, 4 and 5 the modulation envelopes. D's items start at 21
  // and leave out D itself, so 23 is its third target, C.
  const Row rows[] = {
      {0, "Copy A to Op Env B", {1}},
      {4, "Copy A to Mod Env 2", {5}},
      {5, "Copy A to all Op Envelopes", {1, 2, 3}},
      {6, "Copy A to all Mod Envelopes", {4, 5}},
      {7, "Copy B to Op Env A", {0}},
      {12, "Copy B to all Op Envelopes", {0, 2, 3}},
      {13, "Copy B to all Mod Envelopes", {4, 5}},
      {23, "Copy D to Op Env C", {2}},
      {28, "Copy Mod 1 to Op Env A", {0}},
      {32, "Copy Mod 1 to Mod Env 2", {5}},
      {33, "Copy Mod 1 to all Op Envelopes", {0, 1, 2, 3}},
      {38, "Copy Mod 2 to Mod Env 1", {4}},
      {39, "Copy Mod 2 to all Op Envelopes", {0, 1, 2, 3}},
  };
  for (const Row& row : rows)
  {
    const auto item = EnvelopeCopyItemOfTag(row.tag);
    ASSERT_TRUE(item) << row.tag;
    EXPECT_EQ(item->mText, row.text);
    EXPECT_EQ(item->mTargets, row.targets) << row.text;
  }
  // Every tag 0..39 is one item of its source, each text once; no copy item beyond.
  std::set<std::string> texts;
  for (int tag = 0; tag < 40; ++tag)
  {
    const auto item = EnvelopeCopyItemOfTag(tag);
    ASSERT_TRUE(item) << tag;
    EXPECT_EQ(item->mTag, tag);
    texts.insert(item->mText);
    for (int target : item->mTargets)
      EXPECT_NE(target, item->mSource) << tag;
  }
  EXPECT_EQ(texts.size(), 40u);
  for (int tag : {-1, 40, 46, 51})
    EXPECT_FALSE(EnvelopeCopyItemOfTag(tag)) << tag;
  // Sources run from 0 to 5, so 6 is the first one past the end and gives an empty list.
  EXPECT_TRUE(EnvelopeCopyItemsOf(6).empty());
}
