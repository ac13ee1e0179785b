/*
 * Runs the folder lookup, the first start and the settings reader and writer against a real
 * directory tree. The fixture points the data home at a temporary folder; a test builds as much of
 * the tree below it as its case needs, makes the call, then compares the returned values or the
 * exact bytes on disk. The IniFile tests at the end touch no files and pin the parsing, rewriting
 * and number conversion on plain text.
 */
#include "storage/DataFolders.h"

#include "TempFolder.h"
#include "platform/os/IniFile.h"

#include <gtest/gtest.h>

#include <clocale>

using storage::UISettings;

namespace
{
class DataFoldersTest : public ::testing::Test
{
protected:
  std::filesystem::path Maker() const { return mHome.Path() / "Tallowick"; }
  std::filesystem::path Product() const { return Maker() / "Korva"; }
  std::filesystem::path Settings() const { return Product() / "settings.ini"; }

  TempFolder mHome;
  // Must stay below mHome: members are built in declaration order and this one takes its path from
  // mHome. It is also destroyed first, while the folder still exists.
  ScopedDataHome mDataHome{mHome.Path()};
};
} // namespace

TEST_F(DataFoldersTest, PathsLieBelowTheDataHome)
{
  const storage::DataFolders folders = storage::LocateDataFolders();
  // Compared as text because the trailing slash, which the other paths lack, is part of the
  // result.
  EXPECT_EQ(folders.mDataFolder.string(), Product().string() + "/");
  EXPECT_EQ(folders.mSettingsPath, Settings());
  EXPECT_EQ(folders.mPresetsFolder, Product() / "Presets");
  EXPECT_EQ(folders.mEnvelopesFolder, Product() / "Envelopes");
  EXPECT_EQ(folders.mManualPath, Product() / "Korva Manual.pdf");
}

TEST_F(DataFoldersTest, FallsBackToHomeWhenTheDataHomeIsNotAbsolute)
{
  setenv("XDG_DATA_HOME", "relative/share", 1);
  const char* home = std::getenv("HOME");
  // Building a std::string from a null pointer is undefined, so the test stops here if HOME is
  // unset.
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(storage::LocateDataFolders().mDataFolder.string(),
            std::string(home) + "/.local/share/Tallowick/Korva/");
}

TEST_F(DataFoldersTest, FirstStartCreatesOnlyTheProductFolderAndWritesDefaults)
{
  // The start makes one folder level only, so the parent has to be there first.
  std::filesystem::create_directory(Maker());
  const storage::DataFolderSetup setup = storage::InitDataFolders();
  EXPECT_TRUE(std::filesystem::is_directory(Product()));
  EXPECT_FALSE(std::filesystem::exists(Product() / "Presets"));
  EXPECT_FALSE(std::filesystem::exists(Product() / "Envelopes"));
  EXPECT_EQ(setup.mSettings.mUIScale, 1.0f);
  EXPECT_TRUE(setup.mSettings.mShowKeyboard);
  EXPECT_EQ(ReadText(Settings()), "[settings]\nscale=1.000000\nshowkeyboard=1\n");
}

TEST_F(DataFoldersTest, MissingMakerFolderIsNotCreated)
{
  const storage::DataFolderSetup setup = storage::InitDataFolders();
  EXPECT_FALSE(std::filesystem::exists(Maker()));
  EXPECT_EQ(setup.mSettings.mUIScale, 1.0f);
  EXPECT_TRUE(setup.mSettings.mShowKeyboard);
}

TEST_F(DataFoldersTest, RegularFileInPlaceOfTheDataFolder)
{
  std::filesystem::create_directory(Maker());
  WriteText(Product(), "not a folder");
  const storage::DataFolderSetup setup = storage::InitDataFolders();
  EXPECT_EQ(ReadText(Product()), "not a folder");
  EXPECT_EQ(setup.mSettings.mUIScale, 1.0f);
  EXPECT_TRUE(setup.mSettings.mShowKeyboard);
}

TEST_F(DataFoldersTest, HandEditedSettingsAreReadAndWrittenBack)
{
  std::filesystem::create_directories(Product());
  // Section and key match without regard to case, so the 1.5 counts and the scale=9 under [other]
  // does not. The write back replaces only the lines of known keys, as key=value; the comment, the
  // extra key and the CRLF ends stay.
  WriteText(Settings(),
            "; mine\r\n[other]\r\nscale=9\r\n[Settings]\r\nScale = 1.5\r\nshowkeyboard=0\r\nextra=x\r\n");
  const storage::DataFolderSetup setup = storage::InitDataFolders();
  EXPECT_EQ(setup.mSettings.mUIScale, 1.5f);
  EXPECT_FALSE(setup.mSettings.mShowKeyboard);
  EXPECT_EQ(ReadText(Settings()),
            "; mine\r\n[other]\r\nscale=9\r\n[Settings]\r\nscale=1.500000\r\nshowkeyboard=0\r\nextra=x\r\n");
}

TEST_F(DataFoldersTest, JunkValues)
{
  std::filesystem::create_directories(Product());
  // The scale is the leading number of the value and must lie within 0.8 to 2.0, ends included;
  // otherwise it becomes 1.0. The keyboard shows if the leading integer is above zero: 7x gives 7
  // and true, 0.9 gives 0 and false. An empty value reads as 0 and hides the keyboard, while a
  // missing key keeps the default true.
  const struct
  {
    const char* file;
    float scale;
    bool keyboard;
  } cases[] = {
      {"[settings]\nscale=0.8\nshowkeyboard=2\n", 0.8f, true},
      {"[settings]\nscale=2.0\nshowkeyboard=1\n", 2.0f, true},
      {"[settings]\nscale=1.25abc\nshowkeyboard=7x\n", 1.25f, true},
      {"[settings]\nscale=0.79\nshowkeyboard=-3\n", 1.0f, false},
      {"[settings]\nscale=2.01\nshowkeyboard=abc\n", 1.0f, false},
      {"[settings]\nscale=nan\nshowkeyboard=0.9\n", 1.0f, false},
      {"[settings]\nscale=inf\nshowkeyboard= 1\n", 1.0f, true},
      {"[settings]\nscale=1e999\nshowkeyboard=99999999999999999999\n", 1.0f, true},
      {"[settings]\nscale=-1.5\nshowkeyboard=-99999999999999999999\n", 1.0f, false},
      {"[settings]\nscale=\nshowkeyboard=\n", 1.0f, false},
      {"[settings]\nscale=\"1.75\"\n", 1.75f, true},
      {"[settings]\nshowkeyboard=0\n", 1.0f, false}, // no "scale" key
      {"scale=1.5\nshowkeyboard=0\n", 1.0f, true},   // outside any section
      {"\x01\x02\xFF garbage", 1.0f, true},
  };
  for (const auto& row : cases)
  {
    WriteText(Settings(), row.file);
    const UISettings settings = storage::ReadSettings(Settings());
    EXPECT_EQ(settings.mUIScale, row.scale) << row.file;
    EXPECT_EQ(settings.mShowKeyboard, row.keyboard) << row.file;
  }
}

TEST_F(DataFoldersTest, NumbersDoNotFollowTheCLocale)
{
  std::filesystem::create_directories(Product());
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the text behind the returned pointer.
  const std::string saved = old ? old : "C";
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
  // The write and the read both run under the comma locale. Text written as 1,250000 would be read
  // back as 1, since the number ends at the comma.
  ASSERT_TRUE(storage::WriteSettings(Settings(), {1.25f, false}));
  const UISettings read = storage::ReadSettings(Settings());
  std::setlocale(LC_NUMERIC, saved.c_str());
  EXPECT_EQ(ReadText(Settings()), "[settings]\nscale=1.250000\nshowkeyboard=0\n");
  EXPECT_EQ(read.mUIScale, 1.25f);
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma installed; checked in the C locale only";
}

TEST_F(DataFoldersTest, FailedSettingsWriteIsReported)
{
  EXPECT_FALSE(storage::WriteSettings(Settings(), {})); // the product folder is missing
  EXPECT_FALSE(storage::WriteSettings({}, {}));
  std::filesystem::create_directories(Product());
  const std::string huge = "[mine]\n" + std::string(2 << 20, ';'); // beyond what the reader takes
  WriteText(Settings(), huge);
  // The writer keeps foreign lines, so it must read the old file first; when that fails it refuses
  // instead of replacing the content.
  EXPECT_FALSE(storage::WriteSettings(Settings(), {}));
  EXPECT_EQ(ReadText(Settings()), huge) << "a file that could not be read is left alone";
}

TEST(IniFile, KeepsOtherLinesAndAddsMissingKeys)
{
  os::IniFile file;
  file.Parse("[a]\nx=1\n\n[b]\n; note\ny = \"two\"\n\n[c]\nz=3");
  EXPECT_EQ(file.GetValue("A", "X"), "1");
  EXPECT_EQ(file.GetValue("b", "y"), "two");
  EXPECT_EQ(file.GetValue("b", "note"), std::nullopt);
  EXPECT_EQ(file.GetValue("b", "z"), std::nullopt);
  EXPECT_EQ(file.GetValue("d", "x"), std::nullopt);
  // A new key goes after the last line of its section that is not blank, so w=4 lands below y and
  // above the empty line.
  file.SetValue("b", "w", "4");
  file.SetValue("a", "x", "5");
  file.SetValue("new", "k", "v");
  EXPECT_EQ(file.ToText(), "[a]\nx=5\n\n[b]\n; note\ny = \"two\"\nw=4\n\n[c]\nz=3\n[new]\nk=v\n");
}

TEST(IniFile, Numbers)
{
  EXPECT_EQ(os::FormatFixedSixDecimals(1.25), "1.250000");
  EXPECT_EQ(os::FormatFixedSixDecimals(0.8f), "0.800000");
  // Infinity has no six-decimal form and is written as zero, which keeps the text readable as a
  // number.
  EXPECT_EQ(os::FormatFixedSixDecimals(std::numeric_limits<double>::infinity()), "0.000000");
  EXPECT_EQ(os::ParseLeadingDouble("  +2.5e1x"), 25.0);
  EXPECT_EQ(os::ParseLeadingDouble("-.5"), -0.5);
  EXPECT_EQ(os::ParseLeadingDouble("1,5"), 1.0);
  EXPECT_EQ(os::ParseLeadingDouble("x1"), 0.0);
  EXPECT_EQ(os::ParseLeadingDouble("+-1"), 0.0);
  EXPECT_EQ(os::ParseLeadingDouble("1e-999"), 0.0);
  EXPECT_EQ(os::ParseLeadingLong(" -42abc"), -42);
  EXPECT_EQ(os::ParseLeadingLong("3.9"), 3);
  EXPECT_EQ(os::ParseLeadingLong(""), 0);
}
