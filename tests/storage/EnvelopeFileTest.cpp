/*
 * Pins the envelope file format from both sides: the exact text written, the variants the parser
 * takes and the damage it refuses. Most cases start from one valid three-stage envelope, turn it
 * into text and swap a single piece, so a refusal can be traced to that piece. The file tests work
 * in a temporary folder and also cover size limits, a write that fails half way and which
 * directory entries a listing shows.
 */
#include "storage/EnvelopeFile.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using storage::EnvelopeFileData;

namespace
{
// The valid sample the other tests alter. Its sustain index 1 lies inside the three stages, and
// each stage starts at the level where the one before ended.
EnvelopeFileData Pluck()
{
  EnvelopeFileData data;
  data.mName = "Pluck";
  data.mEnvelope.mLoop = true;
  data.mEnvelope.mSustain = false;
  data.mEnvelope.mSustainIndex = 1;
  data.mEnvelope.mStages = {{0.0, 1.0, 2.5}, {1.0, 0.5, 300.0}, {0.5, 0.0, 150.25}};
  return data;
}

// Puts a CR before each LF, because the raw string literals hold bare LF while the written file
// has CRLF. The input must not contain CRLF already, or the CR would be doubled.
std::string Crlf(std::string text)
{
  std::string out;
  for (const char c : text)
  {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// A file around the given "envelope" value.
std::string Document(const std::string& envelope)
{
  // Name, plugin and version are valid here, so only the given envelope value can cause a refusal.
  return R"({"envelope": )" + envelope + R"(, "name": "x", "plugin": "Korva", "version": 66560})";
}

// A valid file with one piece of text replaced.
std::string PluckWith(const std::string& from, const std::string& to)
{
  std::string text = *storage::EnvelopeFileText(Pluck());
  const size_t at = text.find(from);
  // A search text that no longer occurs fails the test; without this check the unchanged valid
  // file would be used. Only the first match is replaced, so a change to "end": 1.0 hits the first
  // stage.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}
} // namespace

TEST(EnvelopeFile, WrittenTextIsExact)
{
  // The keys stand in alphabetical order at each level, whole numbers keep their ".0", and no line
  // end follows the last brace.
  const std::string expected = Crlf(R"({
  "envelope": {
    "loop": true,
    "stages": [
      {
        "end": 1.0,
        "start": 0.0,
        "time": 2.5
      },
      {
        "end": 0.5,
        "start": 1.0,
        "time": 300.0
      },
      {
        "end": 0.0,
        "start": 0.5,
        "time": 150.25
      }
    ],
    "sustain": false,
    "sustainIndex": 1
  },
  "name": "Pluck",
  "plugin": "Korva",
  "version": 66560
})");
  EXPECT_EQ(storage::EnvelopeFileText(Pluck()), expected);
}

TEST(EnvelopeFile, RoundTripKeepsEverything)
{
  TempFolder folder;
  const auto path = folder.Path() / "Pluck.envelope";
  EnvelopeFileData data = Pluck();
  data.mName = "Gl\xC3\xBC\xFF";                          // an invalid byte becomes "_"
  data.mEnvelope.mStages[1].mStart = 0.30000001192092896; // single precision levels survive exactly
  data.mEnvelope.mStages[0].mEnd = 0.30000001192092896;
  ASSERT_TRUE(storage::WriteEnvelopeFile(path, data));
  const std::optional<EnvelopeFileData> read = storage::ReadEnvelopeFile(path);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mName, "Gl\xC3\xBC_");
  // Pluck sets neither plugin nor version, yet both are in the file that is read back.
  EXPECT_EQ(read->mPlugin, "Korva");
  EXPECT_EQ(read->mVersion, 66560);
  EXPECT_EQ(read->mEnvelope.mLoop, true);
  EXPECT_EQ(read->mEnvelope.mSustain, false);
  EXPECT_EQ(read->mEnvelope.mSustainIndex, 1);
  // The loop below indexes three stages, so a different count has to end the test here.
  ASSERT_EQ(read->mEnvelope.mStages.size(), 3u);
  for (size_t i = 0; i < 3; ++i)
  {
    EXPECT_EQ(read->mEnvelope.mStages[i].mStart, data.mEnvelope.mStages[i].mStart);
    EXPECT_EQ(read->mEnvelope.mStages[i].mEnd, data.mEnvelope.mStages[i].mEnd);
    EXPECT_EQ(read->mEnvelope.mStages[i].mTimeMs, data.mEnvelope.mStages[i].mTimeMs);
  }
}

TEST(EnvelopeFile, AcceptedVariants)
{
  // Another plugin name and LF line ends load; "plugin" is not compared.
  std::string lf = PluckWith("\"Korva\"", "\"Other\"");
  std::erase(lf, '\r');
  const auto read = storage::ParseEnvelopeText(lf);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mPlugin, "Other");
  // Levels beyond 0..1 are clamped.
  const auto clamped = storage::ParseEnvelopeText(PluckWith("\"end\": 1.0", "\"end\": 7.5"));
  ASSERT_TRUE(clamped);
  EXPECT_EQ(clamped->mEnvelope.mStages[0].mEnd, 1.0);
}

TEST(EnvelopeFile, DamagedFilesAreRefused)
{
  // Each of the seventeen stages is valid by itself and the sustain index is in range, which
  // leaves the count as the only reason to refuse.
  std::string stages;
  for (int i = 0; i < 17; ++i)
    stages += std::string(i ? "," : "") + R"({"end": 1, "start": 0, "time": 10})";
  const std::string seventeen =
      Document(R"({"loop": false, "stages": [)" + stages + R"(], "sustain": true, "sustainIndex": 2})");
  const std::string full = *storage::EnvelopeFileText(Pluck());

  // With three stages the sustain index may be 0 to 2, so 3 is the first value refused. The binary
  // row passes its length of 16 because a plain C string would end at the first zero byte, after
  // 8. Invalid UTF-8 is refused on reading, although the writer replaces such a byte with "_".
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"sustain is a number", PluckWith("\"sustain\": false", "\"sustain\": 1")},
      {"loop is a string", PluckWith("\"loop\": true", "\"loop\": \"true\"")},
      {"sustain index is fractional", PluckWith("\"sustainIndex\": 1", "\"sustainIndex\": 1.5")},
      {"sustain index beyond the stages", PluckWith("\"sustainIndex\": 1", "\"sustainIndex\": 3")},
      {"negative sustain index", PluckWith("\"sustainIndex\": 1", "\"sustainIndex\": -1")},
      {"time is a boolean", PluckWith("\"time\": 2.5", "\"time\": true")},
      {"time overflows", PluckWith("\"time\": 2.5", "\"time\": 1e400")},
      {"level NaN", PluckWith("\"end\": 1.0", "\"end\": NaN")},
      {"stage without a time", PluckWith("\"time\": 2.5", "\"tame\": 2.5")},
      {"no stages", Document(R"({"loop": false, "stages": [], "sustain": true, "sustainIndex": 0})")},
      {"seventeen stages", seventeen},
      {"envelope is an array", Document("[]")},
      {"name missing", PluckWith("\"name\"", "\"nome\"")},
      {"version is a string", PluckWith("66560", "\"66560\"")},
      {"truncated", full.substr(0, full.size() / 2)},
      {"trailing junk", full + "x"},
      {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"invalid UTF-8 in a text", PluckWith("Pluck", "Pl\xFFuck")},
      {"empty", ""},
      {"an array", "[1, 2, 3]"},
  };
  for (const auto& [what, text] : cases)
    EXPECT_FALSE(storage::ParseEnvelopeText(text)) << what;
}

TEST(EnvelopeFile, FilesThatCannotBeReadAreRefused)
{
  TempFolder folder;
  EXPECT_FALSE(storage::ReadEnvelopeFile(folder.Path() / "missing.envelope"));
  EXPECT_FALSE(storage::ReadEnvelopeFile(folder.Path()));
  const auto big = folder.Path() / "big.envelope";
  // Blanks after a JSON document are allowed, so this file would parse; only its size makes the
  // reader refuse it.
  WriteText(big, *storage::EnvelopeFileText(Pluck()) + std::string(storage::kMaxEnvelopeFileBytes, ' '));
  EXPECT_FALSE(storage::ReadEnvelopeFile(big));
}

TEST(EnvelopeFile, FailedWriteLeavesTheOldFileWhole)
{
  TempFolder folder;
  const auto path = folder.Path() / "Pluck.envelope";
  const std::string old = "old envelope";
  WriteText(path, old);

  EnvelopeFileData large = Pluck();
  // Sixteen stages take about 90 bytes each, some 1440 in all, so the text surely crosses the 512
  // byte limit set below.
  large.mEnvelope.mStages.assign(16, {0.25, 0.75, 123.456});
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write call returns an error that the code under test can handle.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
  // soft one again afterwards.
  rlimit limited = saved;
  limited.rlim_cur = 512; // a full disk part way through the file
  setrlimit(RLIMIT_FSIZE, &limited);
  const bool written = storage::WriteEnvelopeFile(path, large);
  // The limit holds for the whole process, so it is lifted before the checks, which may themselves
  // write output to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadText(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
  EnvelopeFileData empty = Pluck();
  // The writer refuses an envelope without stages, just as the parser does, and the old file
  // stays.
  empty.mEnvelope.mStages.clear();
  EXPECT_FALSE(storage::WriteEnvelopeFile(path, empty));
  EXPECT_FALSE(storage::WriteEnvelopeFile(folder.Path() / "Missing" / "x.envelope", Pluck()));
  EXPECT_EQ(ReadText(path), old);
}

TEST(EnvelopeFile, ListingTakesEnvelopeFilesOnly)
{
  TempFolder folder;
  for (const char* name : {"a.envelope", "notes.txt", ".hidden.envelope", "my.envelope.envelope", "aenvelope",
                           "envelope", "b.envelope.bak", "Z pad.envelope"})
    WriteText(folder.Path() / name, "{}");
  // A directory is left out even with the right extension, and so is a link to one; a link to a
  // regular file is listed under the name of the link.
  std::filesystem::create_directory(folder.Path() / "x.envelope");
  std::filesystem::create_directory_symlink(folder.Path() / "x.envelope", folder.Path() / "link.envelope");
  std::filesystem::create_symlink(folder.Path() / "a.envelope", folder.Path() / "c.envelope");
  // One byte above the limit, so the listing leaves out a file the reader would refuse for its
  // size.
  WriteText(folder.Path() / "huge.envelope", std::string(storage::kMaxEnvelopeFileBytes + 1, ' '));

  std::vector<std::pair<std::string, std::string>> listed;
  for (const storage::EnvelopeFileEntry& entry : storage::ListEnvelopeFiles(folder.Path()))
    listed.emplace_back(entry.mText, entry.mPath.filename().string());
  // The last "envelope" must end the name, so a doubled extension lists with the first one shown.
  const std::vector<std::pair<std::string, std::string>> expected = {{"Z pad", "Z pad.envelope"},
                                                                     {"a", "a.envelope"},
                                                                     {"aenvelope", "aenvelope"},
                                                                     {"c", "c.envelope"},
                                                                     {"my.envelope", "my.envelope.envelope"}};
  // The order is by byte value, which puts "Z pad" before "a". The files hold only "{}", which is
  // no valid envelope, so being listed does not mean that a file will load.
  EXPECT_EQ(listed, expected);
  EXPECT_TRUE(storage::ListEnvelopeFiles(folder.Path() / "missing").empty());
  EXPECT_TRUE(storage::ListEnvelopeFiles({}).empty());
}
