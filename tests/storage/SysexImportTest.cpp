// Importing voice banks into a folder of preset files: names, both bank sizes, refusals, and that
// nothing is written outside the bank folder or left half written.
#include "storage/SysexImport.h"

#include "SysexBankBuilder.h"
#include "TempFolder.h"
#include "storage/PresetBrowser.h"
#include "storage/PresetFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;
using storage::SysexImportResult;
using Outcome = SysexImportResult::EOutcome;
using sysex_test::Bytes;
using sysex_test::Voice;

namespace
{

// Every path below root with its content, to show that nothing else changed.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
  // Keys are paths relative to root, so two snapshots compare with plain ==. Folders are entered
  // as "<dir>", which means that even a new empty folder makes the maps differ.
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    files[fs::relative(entry.path(), root).string()] =
        entry.is_regular_file() ? ReadText(entry.path()) : "<dir>";
  return files;
}

// Looks one level deep and lists folders as well as files, so a stray subfolder or temporary file
// changes the counts checked below.
std::set<std::string> FileNames(const fs::path& folder)
{
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// gtest makes a new fixture object for each test, so no test sees the presets written by another.
// The tests compare snapshots of "Korva", the user's side of the tree, to find out what an import
// touched.
class SysexImport : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mPresets = mRoot.Path() / "Korva" / "Presets";
    fs::create_directories(mPresets);
    // What the user already has around the presets.
    WriteText(mRoot.Path() / "Korva" / "settings.ini", "[settings]\r\nscale=1.000000\r\n");
    // Lies directly in the presets folder and adds one to the counts there, as in the 33 browser
    // items after a bank of 32. Its text only has to come through every import unchanged.
    WriteText(mPresets / "Mine.preset", "my own preset");
  }

  // Input files go to "banks", beside "Korva" and not in it, so writing one never shows up in a
  // snapshot of "Korva". A second call with the same name overwrites the first file, which the
  // loops over many cases rely on.
  fs::path Bank(const std::string& fileName, const Bytes& bytes)
  {
    const fs::path path = mRoot.Path() / "banks" / fileName;
    fs::create_directories(path.parent_path());
    sysex_test::WriteBytes(path, bytes);
    return path;
  }

  // Voices that differ from the default in their name only. MakeBank fills the bank up to 32 slots
  // with the default voice, so a single name still gives 32 presets, 31 of them called "INIT
  // VOICE" and kept apart by their numbers.
  static std::vector<Voice> Named(std::vector<std::string> names)
  {
    std::vector<Voice> voices;
    for (const std::string& name : names)
    {
      Voice v;
      v.name = name;
      voices.push_back(v);
    }
    return voices;
  }

  TempFolder mRoot;
  fs::path mPresets;
};

} // namespace

TEST_F(SysexImport, OneBankBecomesAFolderOf32NumberedPresets)
{
  std::vector<Voice> voices = sysex_test::VariedVoices(32);
  // Ten spaces fill the whole name field. The import trims them to an empty name, so only the
  // number is left to tell the file from the others: "07 .preset".
  voices[6].name = "          "; // position 7
  voices[31].name = "Last Voice";
  const fs::path bank = Bank("Brass.syx", sysex_test::MakeBank(voices));

  const SysexImportResult result = storage::ImportSysexBankFile(mPresets, bank.string());
  EXPECT_EQ(result.mOutcome, Outcome::kImported);
  EXPECT_EQ(result.mFilesWritten, 32);
  EXPECT_EQ(result.mFolderName, "Brass");
  const std::set<std::string> names = FileNames(mPresets / "Brass");
  ASSERT_EQ(names.size(), 32u);
  EXPECT_TRUE(names.count("01 Voice 1.preset"));
  EXPECT_TRUE(names.count("07 .preset"));
  EXPECT_TRUE(names.count("32 Last Voice.preset"));
  const auto seventh = storage::ReadPresetFile(mPresets / "Brass" / "07 .preset");
  ASSERT_TRUE(seventh);
  EXPECT_EQ(seventh->mName, "");
  const auto last = storage::ReadPresetFile(mPresets / "Brass" / "32 Last Voice.preset");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->mName, "Last Voice");

  // The browser lists the bank as a folder of its own, in file order.
  storage::PresetBrowser browser(mPresets, "preset", false);
  browser.Rebuild();
  ASSERT_EQ(browser.ItemCount(), 33);
  ASSERT_EQ(browser.Root().mFolders.size(), 1u);
  EXPECT_EQ(browser.Root().mFolders[0]->mName, "Brass");
  EXPECT_EQ(browser.GetItem(0)->mName, "01 Voice 1");
  EXPECT_EQ(browser.GetItem(0)->mFolderName, "Brass");
  // The browser shows the file's stem, "07 " with its space, while the name stored inside the same
  // preset is empty.
  EXPECT_EQ(browser.GetItem(6)->mName, "07 ");
  // The bank's 32 presets take indexes 0 to 31, so the folder's items come before the file that
  // lies directly in the presets folder.
  EXPECT_EQ(browser.GetItem(32)->mName, "Mine");

  const storage::UserMessage message = storage::SysexImportMessage(result);
  EXPECT_EQ(message.mKind, 0);
  EXPECT_EQ(message.mTitle, "Sysex Import");
  EXPECT_EQ(message.mText,
            "The sysex file has been imported.\nThe imported presets can be found in the 'Brass' "
            "folder in the preset browser.");
}

// Slot s of part p, both from 0, becomes preset 25 * p + s + 1 and is voice 32 * p + s of the
// input. Part 1, slot 0 is voice 32 and preset 26; part 3, slot 24 is voice 120 and preset 100.
// Slots 25 to 31 of each part are left out.
TEST_F(SysexImport, FourBanksGive100PresetsFromTheFirst25SlotsOfEachPart)
{
  std::vector<Voice> voices = sysex_test::VariedVoices(128);
  for (size_t n = 0; n < voices.size(); ++n)
    voices[n].name = "Slot " + std::to_string(n);
  voices[96 + 24].name = "Hundredth"; // slot 120
  const fs::path bank = Bank("V50 Set.syx", sysex_test::MakeFourBanks(voices));
  // 4 * (7 + 4104) = 16444. The import tells the two kinds of bank apart by such exact sizes, so a
  // builder that is off by one byte should fail here and not as a puzzling refusal.
  ASSERT_EQ(fs::file_size(bank), 16444u);

  const SysexImportResult result = storage::ImportSysexBankFile(mPresets, bank.string());
  EXPECT_EQ(result.mOutcome, Outcome::kImported);
  const std::set<std::string> names = FileNames(mPresets / "V50 Set");
  ASSERT_EQ(names.size(), 100u);
  EXPECT_TRUE(names.count("25 Slot 24.preset"));
  EXPECT_TRUE(names.count("26 Slot 32.preset")) << "the first voice of the second part";
  EXPECT_TRUE(names.count("51 Slot 64.preset"));
  // The number and its padding fill three characters: "01 " and "25 " end in a space, "100" leaves
  // no room for one.
  EXPECT_TRUE(names.count("100Hundredth.preset"));
  // This name would appear if the voices were taken straight through, without skipping the last
  // seven slots of the first part.
  EXPECT_FALSE(names.count("26 Slot 25.preset"));

  // The 26th file holds slot 32's voice, not only its name.
  const auto file = storage::ReadPresetFile(mPresets / "V50 Set" / "26 Slot 32.preset");
  ASSERT_TRUE(file);
  // VariedVoices gives voice 32 algorithm 0, an operator D output of 70 + 239 % 30 = 99 and a
  // transpose of 12 + 7 = 19, so the preset must hold 0, a level of 100 and -5. Voice 25 would
  // give 1, a lower level and -12, so a mix-up of slots is noticed.
  const Voice& slot32 = voices[32];
  EXPECT_DOUBLE_EQ(file->mParameters[kParamAlgorithm].mValue, slot32.alg == 7 ? 15 : slot32.alg);
  EXPECT_NEAR(file->mParameters[kParamOpDLevel].mValue, std::pow(slot32.ops[3].out / 99.0, 0.9) * 100.0,
              1e-9);
  EXPECT_DOUBLE_EQ(file->mParameters[kParamTranspose].mValue, slot32.transpose - 24);
}

TEST_F(SysexImport, ImportingAgainReplacesTheBankFilesAndKeepsOthers)
{
  const fs::path bank = Bank("Brass.syx", sysex_test::MakeBank(Named({"Horn"})));
  ASSERT_EQ(storage::ImportSysexBankFile(mPresets, bank.string()).mOutcome, Outcome::kImported);
  WriteText(mPresets / "Brass" / "01 Horn.preset", "edited by hand");
  WriteText(mPresets / "Brass" / "My Horn.preset", "the user's own");

  const SysexImportResult again = storage::ImportSysexBankFile(mPresets, bank.string());
  EXPECT_EQ(again.mOutcome, Outcome::kImported);
  EXPECT_EQ(storage::SysexImportMessage(again).mKind, 0);
  // The hand-written text is no preset, so reading the file successfully shows that the import
  // replaced it.
  EXPECT_TRUE(storage::ReadPresetFile(mPresets / "Brass" / "01 Horn.preset"));
  EXPECT_EQ(ReadText(mPresets / "Brass" / "My Horn.preset"), "the user's own");
  EXPECT_EQ(FileNames(mPresets / "Brass").size(), 33u) << "no temporary file left";
}

TEST_F(SysexImport, FilesThatAreNoBankAreRefusedAndWriteNothing)
{
  const Bytes good = sysex_test::MakeBank({});
  const Bytes goodFour = sysex_test::MakeFourBanks({});
  // Takes the bytes by value, so every case starts from an unchanged bank and has exactly one
  // wrong byte.
  auto with = [](Bytes bytes, size_t at, uint8_t value)
  {
    bytes[at] = value;
    return bytes;
  };
  struct Case
  {
    const char* what;
    Bytes bytes;
  };
  Bytes truncated(good.begin(), good.begin() + 4000);
  // The extra byte goes in before the closing F7. First and last byte stay right, and only the
  // length of 4105 is left as a reason to refuse.
  Bytes longer = good;
  longer.insert(longer.end() - 1, 0x00);
  Bytes garbage(4104);
  // A fixed formula instead of random numbers, so a failure can be repeated. Byte 0 comes out as 0
  // and not F0.
  for (size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<uint8_t>((i * 2654435761u) >> 13);
  Bytes singleVoice{0xF0, 0x43, 0x00, 0x03, 0x00, 0x5D};
  singleVoice.resize(101, 0x10);
  singleVoice.push_back(0xF7);
  Bytes fourWithHeaderAtStart = goodFour;
  fourWithHeaderAtStart[8] = 0x00; // the bank header sits at byte 7 of a four-bank file

  // For a single bank the header starts at byte 0 and the closing F7 is byte 4103. In a four-bank
  // file the 7-byte lead message moves the header to byte 7, which puts the format byte at 7 + 3 =
  // 10 and the last byte at 16443.
  const Case cases[] = {
      {"empty", {}},
      {"truncated", truncated},
      {"one byte too many", longer},
      {"4103 bytes", Bytes(good.begin(), good.end() - 1)},
      {"16443 bytes", Bytes(goodFour.begin() + 1, goodFour.end())},
      {"two banks",
       [&]
       {
         Bytes b = good;
         b.insert(b.end(), good.begin(), good.end());
         return b;
       }()},
      {"garbage of the right size", garbage},
      {"a single-voice dump", singleVoice},
      {"format 0x03 at bank size", with(good, 3, 0x03)},
      {"first byte not F0", with(good, 0, 0x00)},
      {"last byte not F7", with(good, 4103, 0x00)},
      {"another manufacturer", with(good, 1, 0x41)},
      {"channel byte 0x10", with(good, 2, 0x10)},
      {"four banks, format byte wrong", with(goodFour, 10, 0x03)},
      {"four banks, header not found", fourWithHeaderAtStart},
      {"four banks, last byte not F7", with(goodFour, 16443, 0x00)},
  };
  // Taken once, before all cases: whatever one refused file left behind would also show in every
  // case after it.
  const auto before = Snapshot(mRoot.Path() / "Korva");
  for (const Case& c : cases)
  {
    const fs::path bank = Bank("Bank.syx", c.bytes);
    const SysexImportResult result = storage::ImportSysexBankFile(mPresets, bank.string());
    EXPECT_EQ(result.mOutcome, Outcome::kNotABank) << c.what;
    EXPECT_EQ(Snapshot(mRoot.Path() / "Korva"), before) << c.what;
  }
  // Not a file at all.
  EXPECT_EQ(storage::ImportSysexBankFile(mPresets, (mRoot.Path() / "missing.syx").string()).mOutcome,
            Outcome::kNotABank);
  EXPECT_EQ(storage::ImportSysexBankFile(mPresets, mPresets.string()).mOutcome, Outcome::kNotABank);
  // A pipe that nobody writes to: an ordinary blocking open for reading would wait for a writer,
  // and the test would hang instead of failing.
  ASSERT_EQ(mkfifo((mRoot.Path() / "pipe.syx").c_str(), 0600), 0);
  EXPECT_EQ(storage::ImportSysexBankFile(mPresets, (mRoot.Path() / "pipe.syx").string()).mOutcome,
            Outcome::kNotABank);
  // Has to stay ahead of the accepted banks at the end of this test, since those do write a "Bank"
  // folder into the presets.
  EXPECT_EQ(Snapshot(mRoot.Path() / "Korva"), before);

  // A result that was never filled in reads as a refusal, not as a success.
  const storage::UserMessage message = storage::SysexImportMessage({});
  EXPECT_EQ(message.mKind, 3);
  EXPECT_EQ(message.mTitle, "Sysex Import");
  EXPECT_EQ(message.mText, "The sysex file format was not recognized.\nPlease provide a DX21, DX100, V50 or "
                           "TX81z compatible sysex bank file.");

  // What is not checked: the byte count, the checksum, any MIDI channel.
  for (const Bytes& accepted : {with(good, 4102, 0x55), with(good, 4, 0x00), with(good, 2, 0x0F)})
    EXPECT_EQ(storage::ImportSysexBankFile(mPresets, Bank("Bank.syx", accepted).string()).mOutcome,
              Outcome::kImported);
}

TEST_F(SysexImport, NamesNeverLeaveTheBankFolder)
{
  // Each name has to fit the ten bytes of the voice format; "/etc/passw" fills them exactly, and
  // anything longer would be cut before the import sees it.
  const std::vector<Voice> voices =
      Named({"../../set", "..\\..\\x", "..", ".", "a/b:c*d?e", "\"<|>\"", std::string("ta\tb\x01\x7F", 6),
             "\xC3\xA9t\xE9", "/etc/passw", "Mine"});
  const fs::path bank = Bank("Nasty.syx", sysex_test::MakeBank(voices));
  const auto before = Snapshot(mRoot.Path() / "Korva");
  const SysexImportResult result = storage::ImportSysexBankFile(mPresets, bank.string());
  ASSERT_EQ(result.mOutcome, Outcome::kImported);

  const auto after = Snapshot(mRoot.Path() / "Korva");
  // at() throws when an old path is gone, so a deleted file fails the test just as a changed one
  // does.
  for (const auto& [path, content] : before)
    EXPECT_EQ(after.at(path), content) << path;
  for (const auto& [path, content] : after)
  {
    if (before.count(path) || path == "Presets/Nasty") continue;
    // The parent must be the bank folder itself, so a file one level deeper fails as well as one
    // outside.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path("Presets/Nasty")) << path;
  }
  const std::set<std::string> names = FileNames(mPresets / "Nasty");
  // Separators, control characters and the other special characters each become "_", and so does
  // every byte above 0x7F, even the valid pair C3 A9. Dots may stay, because with the number in
  // front ".." is only part of a name.
  const std::set<std::string> expected = {
      "01 .._.._set.preset",  "02 .._.._x.preset", "03 ...preset",     "04 ..preset",
      "05 a_b_c_d_e.preset",  "06 _____.preset",   "07 ta_b__.preset", "08 __t_.preset",
      "09 _etc_passw.preset", "10 Mine.preset"};
  for (const std::string& name : expected)
    EXPECT_TRUE(names.count(name)) << name;
  // Every text is valid UTF-8 JSON that the preset reader takes.
  for (const std::string& name : names)
    EXPECT_TRUE(storage::ReadPresetFile(mPresets / "Nasty" / name)) << name;
  // The name stored inside the preset is cleaned like the file name, so the stray byte E9 cannot
  // spoil the JSON text.
  EXPECT_EQ(storage::ReadPresetFile(mPresets / "Nasty" / "08 __t_.preset")->mName, "__t_");
}

TEST_F(SysexImport, BankFolderNameStaysOneFolderDeepInThePresetsFolder)
{
  struct Case
  {
    std::string bankPath;
    std::string folder;
  };
  // Leading dots go, and if nothing is left the folder is called "Imported Bank". Unlike in a
  // voice name, valid UTF-8 such as the "\xC3\xA4" stays whole here, and only a stray byte turns
  // into "_". A backslash is replaced and does not split the path, so "a\..\b" gives the single
  // name "a_.._b".
  const Case cases[] = {
      {"/x/Brass.syx", "Brass"},      {"/x/My.Bank.syx", "My.Bank"},
      {"/x/Brass", "Brass"},          {"/x/..syx", "Imported Bank"},
      {"/x/...syx", "Imported Bank"}, {"/x/.syx", "Imported Bank"},
      {"/x/.hidden.syx", "hidden"},   {"/x/a\\..\\b.syx", "a_.._b"},
      {"/x/a:b|c.syx", "a_b_c"},      {"/x/K\xC3\xA4nge.syx", "K\xC3\xA4nge"},
      {"/x/bad\xFF.syx", "bad_"},     {"/x/tab\tname.syx", "tab_name"},
  };
  for (const Case& c : cases)
  {
    EXPECT_EQ(storage::ImportFolderName(c.bankPath), c.folder) << c.bankPath;
    EXPECT_EQ(storage::MakeImportFolderPath("/p/Presets", c.bankPath), "/p/Presets/" + c.folder);
  }

  // A bank named so that its folder would be the presets folder or its parent imports into its own folder.
  const fs::path bank = Bank("...syx", sysex_test::MakeBank({}));
  const SysexImportResult result = storage::ImportSysexBankFile(mPresets, bank.string());
  EXPECT_EQ(result.mOutcome, Outcome::kImported);
  EXPECT_EQ(FileNames(mPresets / "Imported Bank").size(), 32u);
  EXPECT_EQ(FileNames(mPresets), (std::set<std::string>{"Imported Bank", "Mine.preset"}));
}

TEST_F(SysexImport, NoFolderToWriteIntoIsAnErrorAndWritesNothing)
{
  const fs::path bank = Bank("Brass.syx", sysex_test::MakeBank({}));
  // The presets folder missing: it is not made.
  const fs::path missing = mRoot.Path() / "Elsewhere" / "Presets";
  SysexImportResult result = storage::ImportSysexBankFile(missing, bank.string());
  EXPECT_EQ(result.mOutcome, Outcome::kNoFolder);
  // Checks the parent, so that neither "Elsewhere" nor the presets folder inside it may have been
  // made.
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  const storage::UserMessage message = storage::SysexImportMessage(result);
  EXPECT_EQ(message.mKind, 3);
  EXPECT_EQ(message.mTitle, "Sysex Import");
  EXPECT_NE(message.mText.find("could not be written"), std::string::npos);

  // A file, or a link to a folder outside, in the bank folder's place is not written through.
  const fs::path outside = mRoot.Path() / "outside";
  fs::create_directories(outside);
  fs::create_directory_symlink(outside, mPresets / "Brass");
  EXPECT_EQ(storage::ImportSysexBankFile(mPresets, bank.string()).mOutcome, Outcome::kNoFolder);
  EXPECT_TRUE(fs::is_empty(outside));
  // Removes the link and not the folder it points to, which frees the name for the plain file of
  // the next case.
  fs::remove(mPresets / "Brass");
  WriteText(mPresets / "Brass", "a file");
  EXPECT_EQ(storage::ImportSysexBankFile(mPresets, bank.string()).mOutcome, Outcome::kNoFolder);
  EXPECT_EQ(ReadText(mPresets / "Brass"), "a file");
}

TEST_F(SysexImport, AFailingWriteLeavesNoPresetOfTheBankBehind)
{
  const fs::path bank = Bank("Brass.syx", sysex_test::MakeBank(Named({"Horn", "Tuba", "Trumpet"})));

  // A folder in the way of the third file: the import stops before it replaces any file.
  fs::create_directories(mPresets / "Brass" / "03 Trumpet.preset");
  WriteText(mPresets / "Brass" / "01 Horn.preset", "the old horn");
  const auto before = Snapshot(mRoot.Path() / "Korva");
  SysexImportResult result = storage::ImportSysexBankFile(mPresets, bank.string());
  EXPECT_EQ(result.mOutcome, Outcome::kWriteFailed);
  EXPECT_EQ(result.mFilesWritten, 0);
  EXPECT_EQ(Snapshot(mRoot.Path() / "Korva"), before) << "old files whole, no temporary files";
  EXPECT_EQ(storage::SysexImportMessage(result).mKind, 3);
  // The second half needs the bank folder gone, since it checks that a failed import takes away a
  // folder that it made itself.
  fs::remove_all(mPresets / "Brass");

  // A full disk part way through a file: the folder the import made goes again.
  WithFileSizeLimit(4096, [&] { result = storage::ImportSysexBankFile(mPresets, bank.string()); });
  EXPECT_EQ(result.mOutcome, Outcome::kWriteFailed);
  EXPECT_FALSE(fs::exists(mPresets / "Brass"));
  EXPECT_EQ(FileNames(mPresets), (std::set<std::string>{"Mine.preset"}));
}
