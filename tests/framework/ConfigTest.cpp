/*
 * Checks the two small value types of the framework on their own, with no plug-in or host: what
 * Config keeps of its constructor arguments, and how an IPreset slot starts out and takes names.
 */
#include "framework/Config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/IPreset.h"

TEST(Config, KeepsResizeLimitsSortedAndTextsOwned)
{
  std::string name = "Korva";
  // The size limits go in larger first, 1200 before 800 and 900 before 600, and must still come
  // out as a minimum and a maximum.
  const iplug::Config config(101, 1, "0-2", name.c_str(), "Korva", "Tallowick", 0x10400, 0x4B767261,
                             0x546C776B, 0, true, true, true, true, 1, true, 1011, 718, 1200, 800, 900, 600,
                             false);
  name = "changed";
  EXPECT_EQ(config.pluginName, "Korva");
  EXPECT_EQ(config.plugMinWidth, 800);
  EXPECT_EQ(config.plugMaxWidth, 1200);
  EXPECT_EQ(config.plugMinHeight, 600);
  EXPECT_EQ(config.plugMaxHeight, 900);
  EXPECT_EQ(config.bundleID, "");

  const iplug::Config nulls(0, 0, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, false, false, false, false,
                            0, false, 0, 0, 0, 0, 0, 0, false, nullptr, nullptr);
  EXPECT_EQ(nulls.channelIOStr, "");
}

TEST(IPreset, FreshSlotIsEmptyAndNamesAreCutSafely)
{
  iplug::IPreset preset;
  EXPECT_FALSE(preset.mInitialized);
  EXPECT_STREQ(preset.mName, "empty");
  EXPECT_EQ(preset.mChunk.Size(), 0);

  const std::string longName(300, 'p');
  preset.SetName(longName.c_str());
  // 300 characters are cut to 255, and strlen finding an end proves the terminator is in place.
  EXPECT_EQ(std::strlen(preset.mName), 255u);
  preset.SetName(nullptr);
  EXPECT_STREQ(preset.mName, "");
}
