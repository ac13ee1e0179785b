/*
 * Checks by table what storage::PathStem, FolderNameOfPath and SafeFileName return for path and
 * name strings. Each row is checked on its own and names its input on failure, so one wrong row
 * does not hide the others.
 */
#include "storage/PresetPaths.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

TEST(PresetPaths, StemAndFolderName)
{
  const struct
  {
    const char* path;
    const char* stem;
    const char* folder;
  } cases[] = {
      {"/data/Presets/Leads/Bass.preset", "Bass", "Leads"},
      {"/data/Presets/Bass.preset", "Bass", "Presets"},
      {"/data/Pre.sets/Bass", "Bass", "Pre.sets"}, // a dot before the last separator is no extension
      {"/data/Leads/back\\slash.preset", "back\\slash", "Leads"}, // a backslash is part of a name
      {"/data/a\\b/My.Bass.preset", "My.Bass", "a\\b"},
      {"Bass.preset", "Bass", "Bass.preset"}, // no separator: stays whole
      {"", "", ""},
  };
  for (const auto& row : cases)
  {
    EXPECT_EQ(storage::PathStem(row.path), row.stem) << row.path;
    EXPECT_EQ(storage::FolderNameOfPath(row.path), row.folder) << row.path;
  }
}

TEST(PresetPaths, SafeFileNameKeepsOnlyALastComponent)
{
  const struct
  {
    // A view with its own length, because the last row holds a zero byte: read as a plain C
    // string, "a\0b" would end after "a" and the row would no longer test the "_".
    std::string_view name;
    const char* safe;
  } cases[] = {
      {"Glass Bells", "Glass Bells"},
      {"../../etc/passwd", "passwd"},
      {"..\\..\\evil", "evil"},
      {"...hidden", "hidden"},
      {"..", "Preset"},
      {"", "Preset"},
      {"tab\there\x7F", "tab_here_"},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 _"},
      {std::string_view("a\0b", 3), "a_b"},
  };
  for (const auto& row : cases)
    EXPECT_EQ(storage::SafeFileName(std::string(row.name)), row.safe) << row.name;
}
