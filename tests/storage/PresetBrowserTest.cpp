/*
 * Runs the preset browser over real directory trees that each test first builds in a temporary
 * folder. A browser is constructed on a folder and then rebuilt, and the tests look at the result
 * in two ways: as a flat, indexed list and as a nested menu built from Root(). The leaf tags of
 * the menu are indexes into the flat list, so both have to agree on order. Tests that change the
 * disk after a scan call Rebuild again before they look.
 */
#include "storage/PresetBrowser.h"

#include "TempFolder.h"
#include "storage/PresetFile.h"
#include "storage/PresetMenuModel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using storage::PresetBrowser;

namespace
{
class PresetBrowserTest : public ::testing::Test
{
protected:
  // The default text "{}" is no loadable preset, yet such files get listed: the scan goes by name,
  // kind and size, not by content.
  void File(const std::string& relative, const std::string& text = "{}")
  {
    const std::filesystem::path path = mFolder.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteText(path, text);
  }
  void Folder(const std::string& relative) { std::filesystem::create_directories(mFolder.Path() / relative); }
  std::string Root() const { return mFolder.Path().string(); }

  // name|folder for every item of the flat list, in index order.
  std::vector<std::string> Listing(const PresetBrowser& browser) const
  {
    std::vector<std::string> listing;
    for (int i = 0; i < browser.ItemCount(); ++i)
    {
      // The stored index has to equal the position, because menu tags carry it. EXPECT is used
      // since ASSERT cannot stand in a function that returns a value.
      EXPECT_EQ(browser.GetItem(i)->mIndex, i);
      listing.push_back(browser.GetItem(i)->mName + "|" + browser.GetItem(i)->mFolderName);
    }
    return listing;
  }

  // The extension is passed without its dot, and false makes the item names come out without it:
  // "b.preset" is listed as "b".
  PresetBrowser Scanned() const
  {
    PresetBrowser browser(mFolder.Path(), "preset", false);
    browser.Rebuild();
    return browser;
  }

  TempFolder mFolder;
};

// Renders one level only, a submenu as [text] and a leaf as text#tag. To check a nested level,
// pass its mSubmenu.
std::vector<std::string> MenuTexts(const std::vector<storage::PresetMenuEntry>& menu)
{
  std::vector<std::string> texts;
  for (const storage::PresetMenuEntry& entry : menu)
    texts.push_back(entry.mIsSubmenu ? "[" + entry.mText + "]"
                                     : entry.mText + "#" + std::to_string(entry.mTag));
  return texts;
}
} // namespace

// At each level the folders come before the files, and a folder's contents are numbered before the
// next folder. Alpha/Inner/f therefore gets 0, Alpha/e 1, beta/d 2, Z/c 3, and the top-level files
// A and b get 4 and 5.
TEST_F(PresetBrowserTest, SubfolderItemsComeFirstAndEverythingSortsWithoutCase)
{
  File("b.preset");
  File("A.preset");
  File("Z/c.preset");
  File("beta/d.preset");
  File("Alpha/e.preset");
  File("Alpha/Inner/f.preset");
  const PresetBrowser browser = Scanned();
  EXPECT_EQ(Listing(browser), (std::vector<std::string>{"f|Inner", "e|Alpha", "d|beta", "c|Z", "A|", "b|"}));
  EXPECT_EQ(browser.GetItem(4)->mPath, Root() + "/A.preset");
  EXPECT_EQ(browser.GetItem(0)->mPath, Root() + "/Alpha/Inner/f.preset");
  EXPECT_EQ(browser.GetItem(-1), nullptr);
  EXPECT_EQ(browser.GetItem(6), nullptr);
  EXPECT_EQ(browser.SelectedIndex(), -1);

  const std::vector<storage::PresetMenuEntry> menu = storage::BuildPresetMenu(browser.Root());
  EXPECT_EQ(MenuTexts(menu), (std::vector<std::string>{"[Alpha]", "[beta]", "[Z]", "A#4", "b#5"}));
  EXPECT_EQ(menu[0].mTag, -1);
  EXPECT_EQ(MenuTexts(menu[0].mSubmenu), (std::vector<std::string>{"[Inner]", "e#1"}));
  // Walking the menu depth first meets the tags in ascending order, so menu and list share one
  // numbering without gaps.
  EXPECT_EQ(storage::CollectLeafTags(menu), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(PresetBrowserTest, WhichNamesArePresets)
{
  const struct
  {
    const char* file;
    const char* item; // nullptr: not listed
  } cases[] = {
      {"x.preset.bak", nullptr},
      {"notes.txt", nullptr},
      {"preset", nullptr},               // the text at the very start
      {"xpreset", "xpreset"},            // starts at the second character: whole name
      {"mypreset", "m"},                 // no dot: the character before still goes
      {"preset2.preset", "preset2"},     // the last occurrence counts
      {"My preset.preset", "My preset"}, // saved as such by a user
      {"Bass.PRESET", nullptr},          // the extension is case-sensitive
      {"\xC3\xA9t\xC3\xA9.preset", "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& row : cases)
  {
    // The match is on the bare text "preset" and the name ends one character before it. In
    // "preset2.preset" the last match starts at 8, which leaves the first 7 characters; in
    // "mypreset" it starts at 2, which leaves 1.
    const std::optional<std::string> name = storage::PresetItemName(row.file, "preset", false);
    if (row.item)
    {
      ASSERT_TRUE(name) << row.file;
      EXPECT_EQ(*name, row.item);
    }
    else
      EXPECT_FALSE(name) << row.file;
  }
  EXPECT_EQ(storage::PresetItemName("Bass.preset", "preset", true), "Bass.preset");
}

TEST_F(PresetBrowserTest, SkipsHiddenLinkedOversizedAndSpecialEntries)
{
  File("Keep.preset");
  File(".hidden.preset");
  File(".Hidden/x.preset");
  File("Big.preset", std::string(storage::kMaxPresetFileBytes + 1, ' '));
  Folder("Folder.preset");
  File("Outside/o.preset");
  std::filesystem::create_directory_symlink(mFolder.Path() / "Outside", mFolder.Path() / "LinkedFolder");
  // This link leads back to the scanned folder itself, so a scan that followed folder links would
  // descend into the same tree again and again.
  std::filesystem::create_directory_symlink(mFolder.Path(), mFolder.Path() / "Loop");
  std::filesystem::create_symlink(mFolder.Path() / "Keep.preset", mFolder.Path() / "Linked.preset");
  std::filesystem::create_symlink(mFolder.Path() / "gone", mFolder.Path() / "Dangling.preset");
  ASSERT_EQ(mkfifo((mFolder.Path() / "Pipe.preset").c_str(), 0600), 0);
  const PresetBrowser browser = Scanned();
  // A link to a regular file is listed under the link's own name, while a link to a folder is not
  // entered: o shows up once, through the real Outside.
  EXPECT_EQ(Listing(browser), (std::vector<std::string>{"o|Outside", "Keep|", "Linked|"}));
}

TEST_F(PresetBrowserTest, EmptyFoldersGiveNoSubmenu)
{
  File("Top.preset");
  Folder("Empty/Deeper/Deepest");
  File("Notes/readme.txt");
  const PresetBrowser browser = Scanned();
  EXPECT_EQ(MenuTexts(storage::BuildPresetMenu(browser.Root())), (std::vector<std::string>{"Top#0"}));
  // The scanned tree still holds the folders without presets; leaving them out is the menu
  // builder's choice. They use up no index, so Top keeps tag 0 either way.
  EXPECT_EQ(MenuTexts(storage::BuildPresetMenu(browser.Root(), true)),
            (std::vector<std::string>{"[Empty]", "[Notes]", "Top#0"}));
}

TEST_F(PresetBrowserTest, MissingOrEmptyFolderGivesNothing)
{
  PresetBrowser missing(mFolder.Path() / "Presets", "preset", false);
  missing.Rebuild();
  EXPECT_EQ(missing.ItemCount(), 0);
  EXPECT_TRUE(storage::BuildPresetMenu(missing.Root()).empty());

  // The same path now exists as a regular file, which has to give an empty list just like the
  // missing folder.
  File("Presets");
  PresetBrowser notAFolder(mFolder.Path() / "Presets", "preset", false);
  notAFolder.Rebuild();
  EXPECT_EQ(notAFolder.ItemCount(), 0);
}

TEST_F(PresetBrowserTest, FoundAgainByPathAfterARebuild)
{
  File("Leads/Bass.preset");
  File("Pad.preset");
  PresetBrowser browser = Scanned();
  // Copied out of the item, so that the text outlives the list that Rebuild replaces.
  const std::string pad = browser.GetItem(1)->mPath;
  EXPECT_EQ(browser.FindIndexByPath(pad), 1);

  // A save shifts the indexes; its temporary file is never listed.
  storage::PresetFileData saved;
  // The smallest set the writer takes here: four operator and two modulation envelopes, each with
  // one stage and a sustain index that points at it.
  EnvelopeDesc envelope;
  envelope.mSustainIndex = 0;
  envelope.mStages = {{0.0, 1.0, 10.0}};
  saved.mOpEnvelopes.assign(4, envelope);
  saved.mModEnvelopes.assign(2, envelope);
  ASSERT_TRUE(storage::WritePresetFile(mFolder.Path() / "Leads" / "Arp.preset", saved));
  browser.Rebuild();
  ASSERT_EQ(browser.ItemCount(), 3);
  EXPECT_EQ(browser.FindIndexByPath(pad), 2);
  // No file has this spelling, so the lookup falls back to a comparison without case and finds
  // Leads/Arp.preset.
  EXPECT_EQ(browser.FindIndexByPath(Root() + "/leads/arp.PRESET"), 0);
  EXPECT_EQ(browser.FindIndexByPath(Root() + "/Gone.preset"), -1);

  std::filesystem::remove(pad);
  browser.Rebuild();
  EXPECT_EQ(browser.FindIndexByPath(pad), -1);
}

TEST_F(PresetBrowserTest, ExactPathWinsOverOneThatDiffersInCase)
{
  File("bass.preset");
  File("Bass.preset");
  const PresetBrowser browser = Scanned();
  // Needs a file system that tells case apart. Elsewhere the second File call would overwrite the
  // first, and the count stops the test here.
  ASSERT_EQ(browser.ItemCount(), 2);
  EXPECT_EQ(Listing(browser), (std::vector<std::string>{"Bass|", "bass|"})); // ties in byte order
  EXPECT_EQ(browser.FindIndexByPath(Root() + "/bass.preset"), 1);
  EXPECT_EQ(browser.FindIndexByPath(Root() + "/Bass.preset"), 0);
}
