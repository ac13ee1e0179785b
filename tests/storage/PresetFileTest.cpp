/*
 * Checks the JSON preset format from both sides: the exact text the writer produces and the texts
 * the reader takes or refuses. MakeData builds one fixed, valid preset and ValidText its text, and
 * most tests start from these two. The table tests parse that text anew for each row, change it in
 * one respect and hand it back to the reader, so a failing row names its cause. The last tests
 * work on real files and check that a failed save leaves the earlier file as it was and no other
 * file beside it.
 */
#include "storage/PresetFile.h"

#include "TempFolder.h"
#include "engine/patch/KorvaParameters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <sys/stat.h>

using storage::PresetFileData;
using Json = nlohmann::ordered_json;

namespace
{
const std::filesystem::path kFixtures = std::filesystem::path(KORVA_SOURCE_DIR) / "tests/storage/fixtures";

// The product's own parameters, each moved off its default.
struct Parameters
{
  Parameters()
  {
    // mParams is declared last but is constructed before this body runs, so handing out pointers
    // into it is fine here.
    DeclareKorvaParameters([this](int i) { return &mParams[i]; });
    // Takes the point 37% up the range, for example 0.37 for a range of 0 to 1. Set may still move
    // it to the parameter's step, so tests compare with Value() or with the saved data, not with
    // this formula.
    for (iplug::IParam& param : mParams)
      param.Set(param.GetMin() + 0.37 * (param.GetMax() - param.GetMin()));
  }
  ParamAccess Access()
  {
    // The accessor holds the address of this object, which therefore has to outlive it.
    return [this](int i) { return &mParams[i]; };
  }
  std::array<iplug::IParam, kNumParams> mParams;
};

// Envelope k gets k + 2 stages and sustain index k, the last stage but one, so the index is valid
// for each of them. The flags vary with k: odd ones loop, and those divisible by 3 have no
// sustain. Several cases below count on these numbers, such as the two stages of envelope 0.
std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> MakeEnvelopes()
{
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> envelopes;
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
  {
    EnvelopeDesc& envelope = envelopes[k];
    envelope.mLoop = k % 2 == 1;
    envelope.mSustain = k % 3 != 0;
    // Levels stay within 0 to 1, so the reader's clamping does not alter them. The 0.3 has no
    // exact float form, which makes the rounding of levels visible in the text, and the times have
    // more digits than a float holds, so any detour through float would show.
    for (int s = 0; s <= k + 1; ++s)
      envelope.mStages.push_back({s == 0 ? 0.3 : 0.1 * s, 0.05 * (k + s), 2.290249433106576 + 10.0 * s + k});
    envelope.mSustainIndex = k;
  }
  return envelopes;
}

// The parameters go away when this returns, so the result must hold its own copies of names and
// values. The name has two-byte UTF-8 characters to exercise text outside ASCII.
PresetFileData MakeData()
{
  Parameters parameters;
  return storage::MakePresetFileData("Glass \xC3\xA9 Bells", parameters.Access(), MakeEnvelopes());
}

// Gives the same text on each call, which lets a test compare a written file with a fresh call. If
// the writer refuses, value() throws and the test fails.
std::string ValidText()
{
  return storage::PresetFileText(MakeData()).value();
}

// Gives the keys in document order. This works only because Json is the ordered variant;
// nlohmann's default type sorts its keys and would hide a wrong order.
std::vector<std::string> Keys(const Json& object)
{
  std::vector<std::string> keys;
  for (const auto& item : object.items())
    keys.push_back(item.key());
  return keys;
}

void ExpectSameEnvelope(const EnvelopeDesc& a, const EnvelopeDesc& b)
{
  EXPECT_EQ(a.mLoop, b.mLoop);
  EXPECT_EQ(a.mSustain, b.mSustain);
  EXPECT_EQ(a.mSustainIndex, b.mSustainIndex);
  // Guards the indexing below. It leaves only this helper when it fails; the calling test goes on.
  ASSERT_EQ(a.mStages.size(), b.mStages.size());
  for (size_t s = 0; s < a.mStages.size(); ++s)
  {
    // Levels are stored with float precision: 0.3 comes back as 0.30000001192092896, equal as a
    // float but not as a double.
    EXPECT_EQ(static_cast<float>(a.mStages[s].mStart), static_cast<float>(b.mStages[s].mStart));
    EXPECT_EQ(static_cast<float>(a.mStages[s].mEnd), static_cast<float>(b.mStages[s].mEnd));
    EXPECT_EQ(a.mStages[s].mTimeMs, b.mStages[s].mTimeMs); // times round-trip exactly
  }
}
} // namespace

TEST(PresetFile, WrittenTextHasTheFilesKeysOrderAndTypes)
{
  const std::string text = ValidText();
  const Json document = Json::parse(text);
  EXPECT_EQ(Keys(document), (std::vector<std::string>{"plugin", "version", "name", "parameter", "opEnvelopes",
                                                      "modEnvelopes"}));
  EXPECT_EQ(document["plugin"], "Korva");
  EXPECT_TRUE(document["version"].is_number_integer());
  // 66560 is 0x10400, which in iPlug's version packing (major in the upper 16 bits, then a byte
  // each for minor and patch) reads 1.4.0.
  EXPECT_EQ(document["version"], 66560);
  EXPECT_EQ(document["name"], "Glass \xC3\xA9 Bells");
  ASSERT_EQ(document["parameter"].size(), 101u);
  for (int i = 0; i < kNumParams; ++i)
  {
    const Json& entry = document["parameter"][i];
    EXPECT_EQ(Keys(entry), (std::vector<std::string>{"index", "name", "value"}));
    EXPECT_TRUE(entry["index"].is_number_integer());
    EXPECT_EQ(entry["index"], i);
    // A value written as a plain integer would fail here, even though the reader accepts one.
    EXPECT_TRUE(entry["value"].is_number_float());
  }
  EXPECT_EQ(document["parameter"][0]["name"], "Operator A Waveform");
  ASSERT_EQ(document["opEnvelopes"].size(), 4u);
  ASSERT_EQ(document["modEnvelopes"].size(), 2u);
  // The names count from 1 and separately for each group, so the last operator envelope is 4 and
  // the last modulation envelope is 2.
  EXPECT_EQ(document["opEnvelopes"][3]["name"], "Op Env 4");
  EXPECT_EQ(document["modEnvelopes"][1]["name"], "Mod Env 2");
  for (const char* key : {"opEnvelopes", "modEnvelopes"})
    for (const Json& envelope : document[key])
    {
      // Envelope and stage keys are in alphabetical order, while the top level has an order of its
      // own.
      EXPECT_EQ(Keys(envelope),
                (std::vector<std::string>{"loop", "name", "stages", "sustain", "sustainIndex"}));
      EXPECT_TRUE(envelope["loop"].is_boolean());
      EXPECT_TRUE(envelope["sustain"].is_boolean());
      EXPECT_TRUE(envelope["sustainIndex"].is_number_integer());
      for (const Json& stage : envelope["stages"])
      {
        EXPECT_EQ(Keys(stage), (std::vector<std::string>{"end", "start", "time"}));
        EXPECT_TRUE(stage["time"].is_number_float());
      }
    }
}

TEST(PresetFile, WrittenTextHasTheFilesPrintedForm)
{
  PresetFileData data = MakeData();
  // A whole number, to see that it is printed as 1.0 and thus stays a float when parsed.
  data.mParameters[5].mValue = 1.0;
  const std::string text = storage::PresetFileText(data).value();
  // The 22 characters are the brace, CR and LF, two spaces, "plugin" with its quotes (8), the
  // colon and space, and "Korva" with its quotes (7).
  EXPECT_EQ(text.substr(0, 22), "{\r\n  \"plugin\": \"Korva\"");
  // The text ends with the closing brace, without a final line end.
  EXPECT_EQ(text.back(), '}');
  // Counts the LFs that lack a CR before them; the test for i == 0 keeps text[i - 1] inside the
  // string.
  size_t bareLineFeeds = 0;
  for (size_t i = 0; i < text.size(); ++i)
    bareLineFeeds += text[i] == '\n' && (i == 0 || text[i - 1] != '\r');
  EXPECT_EQ(bareLineFeeds, 0u);
  EXPECT_NE(text.find("\"name\": \"Glass \xC3\xA9 Bells\""), std::string::npos); // not escaped
  // This is 0.3 rounded to float and printed with the digits of a double.
  EXPECT_NE(text.find("\"start\": 0.30000001192092896"), std::string::npos);
  EXPECT_NE(text.find("\"value\": 1.0"), std::string::npos) << "whole numbers keep a fraction";
  EXPECT_NE(text.find("\r\n    {\r\n      \"index\": 0,"), std::string::npos) << "two spaces per level";
}

// Each bad byte becomes one underscore: two for 80 FF, one for the cut-off C3 at the end, three
// for the surrogate. By default nlohmann's dump throws on invalid UTF-8, so the names have to be
// replaced before the text is made.
TEST(PresetFile, InvalidUtf8BecomesUnderscores)
{
  PresetFileData data = MakeData();
  data.mName = "Bank\x80\xFF name \xC3";
  data.mParameters[0].mName = "bad \xED\xA0\x80"; // a surrogate
  const std::optional<std::string> text = storage::PresetFileText(data);
  ASSERT_TRUE(text);
  const Json document = Json::parse(*text);
  EXPECT_EQ(document["name"], "Bank__ name _");
  EXPECT_EQ(document["parameter"][0]["name"], "bad ___");
}

TEST(PresetFile, RoundTripKeepsValuesAndEnvelopes)
{
  const PresetFileData written = MakeData();
  const std::optional<PresetFileData> read = storage::ParsePresetText(ValidText());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mName, written.mName);
  EXPECT_EQ(read->mVersion, 66560);
  ASSERT_EQ(read->mParameters.size(), 101u);
  for (int i = 0; i < kNumParams; ++i)
  {
    EXPECT_EQ(read->mParameters[i].mIndex, i);
    EXPECT_EQ(read->mParameters[i].mName, written.mParameters[i].mName);
    // Compared as doubles without tolerance: unlike the envelope levels, parameter values keep
    // their full precision.
    EXPECT_EQ(read->mParameters[i].mValue, written.mParameters[i].mValue) << i;
  }
  for (int k = 0; k < 4; ++k)
    ExpectSameEnvelope(read->mOpEnvelopes[k], written.mOpEnvelopes[k]);
  for (int k = 0; k < 2; ++k)
    ExpectSameEnvelope(read->mModEnvelopes[k], written.mModEnvelopes[k]);
}

// Values are saved clamped and stepped, and otherwise exactly: a preset loads back to the same values.
TEST(PresetFile, SavedValuesAreTheParametersOwnValues)
{
  Parameters parameters;
  iplug::IParam& cutoff = parameters.mParams[kParamFilterCutoff];
  cutoff.Set(1234.5);
  const PresetFileData data = storage::MakePresetFileData("x", parameters.Access(), MakeEnvelopes());
  // Compared with Value() and not with 1234.5, since the parameter may have clamped or stepped
  // what it was given.
  EXPECT_EQ(data.mParameters[kParamFilterCutoff].mValue, cutoff.Value());
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(data.mParameters[static_cast<size_t>(i)].mValue,
              parameters.mParams[static_cast<size_t>(i)].Value());
  EXPECT_EQ(data.mParameters[kParamFilterCutoff].mName, std::string(cutoff.GetName()));
}

TEST(PresetFile, FixtureOfThisVersionLoads)
{
  const std::optional<PresetFileData> read = storage::ReadPresetFile(kFixtures / "current-version.preset");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mName, "Glass Bells");
  EXPECT_EQ(read->mVersion, 66560);
  ASSERT_EQ(read->mParameters.size(), 101u);
  // The fixture gives entry i the value i / 2, so entry 100 holds 50.0 and an entry read into the
  // wrong place would show.
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_EQ(read->mParameters[i].mValue, 0.5 * i);
  // A file of the current version brings all its parameters, so none is left to be defaulted.
  EXPECT_TRUE(storage::VersionDefaultParams(read->mVersion).empty());
  const EnvelopeDesc& opA = read->mOpEnvelopes[0];
  EXPECT_FALSE(opA.mLoop);
  EXPECT_TRUE(opA.mSustain);
  EXPECT_EQ(opA.mSustainIndex, 2);
  ASSERT_EQ(opA.mStages.size(), 3u);
  EXPECT_EQ(opA.mStages[0].mTimeMs, 2.5);
  EXPECT_EQ(opA.mStages[1].mEnd, 0.30000001192092896);
  EXPECT_EQ(read->mOpEnvelopes[2].mStages.size(), 1u);
  EXPECT_TRUE(read->mModEnvelopes[1].mLoop);
  EXPECT_EQ(read->mModEnvelopes[1].mStages[0].mStart, 0.25);
}

TEST(PresetFile, OldFixtureGetsTheVersionDefaults)
{
  // LF line ends and another key order, version 1.0.0 with 95 entries.
  const std::optional<PresetFileData> read = storage::ReadPresetFile(kFixtures / "version-1.0.0.preset");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mName, "Old Pad \xC3\xA9");
  EXPECT_EQ(read->mVersion, 65536);
  // The reader does not fill up the list to 101. The six indexes that the file lacks, 95 to 100,
  // are named by VersionDefaultParams instead.
  EXPECT_EQ(read->mParameters.size(), 95u);
  EXPECT_EQ(read->mParameters[94].mValue, 47.0);
  EXPECT_EQ(storage::VersionDefaultParams(read->mVersion), (std::vector<int>{95, 96, 97, 98, 99, 100}));
  EXPECT_EQ(read->mOpEnvelopes[3].mStages.size(), 4u);
}

TEST(PresetFile, VersionDefaultsAccumulate)
{
  const struct
  {
    int32_t version;
    std::vector<int> zeroed;
  } cases[] = {
      {65536, {95, 96, 97, 98, 99, 100}},
      {65791, {95, 96, 97, 98, 99, 100}},
      {65792, {96, 97, 98, 99, 100}},
      {66303, {96, 97, 98, 99, 100}},
      {66304, {100}},
      {66559, {100}},
      {66560, {}},
      {70000, {}},
  };
  for (const auto& row : cases)
    EXPECT_EQ(storage::VersionDefaultParams(row.version), row.zeroed) << row.version;
}

TEST(PresetFile, AcceptedVariants)
{
  const struct
  {
    const char* what;
    std::function<void(Json&)> change;
    size_t parameterCount;
  } cases[] = {
      {"120 entries: all read, the first 101 apply",
       [](Json& d)
       {
         for (int i = 0; i < 19; ++i)
           d["parameter"].push_back(d["parameter"][0]);
       },
       120},
      {"95 entries",
       [](Json& d)
       {
         // Erasing index 95 moves the later entries down, so the loop cuts the list behind entry
         // 94.
         while (d["parameter"].size() > 95)
           d["parameter"].erase(95);
       },
       95},
      {"a fifth operator envelope", [](Json& d) { d["opEnvelopes"].push_back(d["opEnvelopes"][0]); }, 101},
      {"whole number as a float index", [](Json& d) { d["parameter"][2]["index"] = 2.0; }, 101},
      {"integer value", [](Json& d) { d["parameter"][2]["value"] = 3; }, 101},
      {"level above 1 (clamped)", [](Json& d) { d["opEnvelopes"][0]["stages"][0]["start"] = 4.0; }, 101},
  };
  for (const auto& row : cases)
  {
    // Parsed anew for each row, so that changes do not add up.
    Json document = Json::parse(ValidText());
    row.change(document);
    const std::optional<PresetFileData> read = storage::ParsePresetText(document.dump(2));
    ASSERT_TRUE(read) << row.what;
    EXPECT_EQ(read->mParameters.size(), row.parameterCount) << row.what;
    // Runs for each row, but only the one with level 4.0 puts it to the test: that level has to
    // come back as at most 1.0, not make the reader refuse the preset.
    for (const EnvelopeDesc& envelope : read->mOpEnvelopes)
      for (const EnvelopeStageDesc& stage : envelope.mStages)
        EXPECT_LE(stage.mStart, 1.0);
  }
  const std::optional<PresetFileData> indexed = []
  {
    Json document = Json::parse(ValidText());
    document["parameter"][3]["index"] = 7;
    return storage::ParsePresetText(document.dump());
  }();
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->mParameters[3].mIndex, 7); // kept, but the entry still applies to parameter 3
}

TEST(PresetFile, RefusedTexts)
{
  // The text ends in its closing brace, so cutting one character off removes exactly that brace.
  const std::string valid = ValidText();
  const struct
  {
    const char* what;
    std::string text;
  } texts[] = {
      {"empty", ""},
      {"blank", " \r\n"},
      {"not JSON", "Korva preset"},
      {"truncated", valid.substr(0, valid.size() / 2)},
      {"last brace missing", valid.substr(0, valid.size() - 1)},
      {"trailing junk", valid + "x"},
      {"comment", "/* c */" + valid},
      {"an array", "[" + valid + "]"},
      {"a number", "66560"},
      {"nested half a million deep", std::string(500000, '[') + std::string(500000, ']')},
      {"unclosed nesting", std::string(1 << 20, '{')},
  };
  // The reader has to return nothing for the nested texts as well. One that recursed for each of
  // the 500000 brackets could run out of stack before it got that far.
  for (const auto& row : texts)
    EXPECT_FALSE(storage::ParsePresetText(row.text)) << row.what;
}

TEST(PresetFile, RefusedDocuments)
{
  // Some rows rest on the data from MakeEnvelopes: operator envelope 0 has two stages, so sustain
  // index 2 is the first one out of range. 1LL << 40 would become 0 if it were merely cut to 32
  // bits. The last row shows that surplus envelopes are checked too: a sound fifth one is accepted
  // elsewhere, a damaged one spoils the whole preset.
  const struct
  {
    const char* what;
    std::function<void(Json&)> damage;
  } cases[] = {
      {"another product", [](Json& d) { d["plugin"] = "Other"; }},
      {"plugin in other case", [](Json& d) { d["plugin"] = "korva"; }},
      {"plugin not a string", [](Json& d) { d["plugin"] = 1; }},
      {"plugin missing", [](Json& d) { d.erase("plugin"); }},
      {"version missing", [](Json& d) { d.erase("version"); }},
      {"version a string", [](Json& d) { d["version"] = "66560"; }},
      {"version a fraction", [](Json& d) { d["version"] = 66560.5; }},
      {"version beyond 32 bits", [](Json& d) { d["version"] = 1LL << 40; }},
      {"version boolean", [](Json& d) { d["version"] = true; }},
      {"name missing", [](Json& d) { d.erase("name"); }},
      {"name a number", [](Json& d) { d["name"] = 5; }},
      {"parameter missing", [](Json& d) { d.erase("parameter"); }},
      {"parameter an object", [](Json& d) { d["parameter"] = Json::object(); }},
      {"entry not an object", [](Json& d) { d["parameter"][4] = 1.5; }},
      {"value a string", [](Json& d) { d["parameter"][4]["value"] = "0.5"; }},
      {"value boolean", [](Json& d) { d["parameter"][4]["value"] = false; }},
      {"value null", [](Json& d) { d["parameter"][4]["value"] = nullptr; }},
      {"value missing", [](Json& d) { d["parameter"][100].erase("value"); }},
      {"entry name a number", [](Json& d) { d["parameter"][4]["name"] = 4; }},
      {"entry index missing", [](Json& d) { d["parameter"][4].erase("index"); }},
      {"opEnvelopes missing", [](Json& d) { d.erase("opEnvelopes"); }},
      {"modEnvelopes missing", [](Json& d) { d.erase("modEnvelopes"); }},
      {"three operator envelopes", [](Json& d) { d["opEnvelopes"].erase(3); }},
      {"one modulation envelope", [](Json& d) { d["modEnvelopes"].erase(1); }},
      {"envelope not an object", [](Json& d) { d["opEnvelopes"][1] = "env"; }},
      {"sustain a number", [](Json& d) { d["opEnvelopes"][1]["sustain"] = 1; }},
      {"loop a number", [](Json& d) { d["modEnvelopes"][0]["loop"] = 0; }},
      {"sustainIndex a fraction", [](Json& d) { d["opEnvelopes"][1]["sustainIndex"] = 1.5; }},
      {"sustainIndex = stage count", [](Json& d) { d["opEnvelopes"][0]["sustainIndex"] = 2; }},
      {"sustainIndex negative", [](Json& d) { d["opEnvelopes"][2]["sustainIndex"] = -1; }},
      {"stages empty", [](Json& d) { d["opEnvelopes"][2]["stages"] = Json::array(); }},
      {"stages not an array", [](Json& d) { d["opEnvelopes"][2]["stages"] = Json::object(); }},
      {"17 stages",
       [](Json& d)
       {
         Json& stages = d["modEnvelopes"][1]["stages"];
         // This envelope starts with 7 stages, so the loop adds 10 copies of the first and ends
         // one above the largest accepted count of 16.
         while (stages.size() < 17)
           stages.push_back(stages[0]);
       }},
      {"stage without time", [](Json& d) { d["opEnvelopes"][3]["stages"][1].erase("time"); }},
      {"stage time a string", [](Json& d) { d["opEnvelopes"][3]["stages"][1]["time"] = "10"; }},
      {"stage not an object", [](Json& d) { d["opEnvelopes"][3]["stages"][0] = 0.5; }},
      {"a fifth, damaged envelope", [](Json& d) { d["opEnvelopes"].push_back(Json::object()); }},
  };
  for (const auto& row : cases)
  {
    Json document = Json::parse(ValidText());
    row.damage(document);
    // The same dump(2) form is accepted in AcceptedVariants, so the refusal comes from the damage
    // and not from the LF line ends.
    EXPECT_FALSE(storage::ParsePresetText(document.dump(2))) << row.what;
  }
}

TEST(PresetFile, NumbersBeyondDoubleAreRefused)
{
  std::string text = ValidText();
  const std::string key = "\"value\": ";
  const size_t at = text.find(key) + key.size();
  text.replace(at, text.find(',', at) - at, "1e999");
  EXPECT_FALSE(storage::ParsePresetText(text));
}

TEST(PresetFile, FilesThatCannotBeReadAreRefused)
{
  TempFolder folder;
  WriteText(folder.Path() / "big.preset", std::string(storage::kMaxPresetFileBytes + 1, ' '));
  std::filesystem::create_directory(folder.Path() / "dir.preset");
  EXPECT_FALSE(storage::ReadPresetFile(folder.Path() / "missing.preset"));
  EXPECT_FALSE(storage::ReadPresetFile(folder.Path() / "big.preset"));
  EXPECT_FALSE(storage::ReadPresetFile(folder.Path() / "dir.preset"));
  // Opening a pipe for reading normally blocks until something opens it for writing, so a reader
  // that simply opened it would hang the test. Mode 0600 lets the owner read it, so permissions
  // are not what stops the reader.
  ASSERT_EQ(mkfifo((folder.Path() / "pipe.preset").c_str(), 0600), 0);
  EXPECT_FALSE(storage::ReadPresetFile(folder.Path() / "pipe.preset"))
      << "refused without waiting for a writer";
}

TEST(PresetFile, WriteReplacesTheFileAndReadsBack)
{
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "Bass.preset";
  WriteText(path, "old");
  ASSERT_TRUE(storage::WritePresetFile(path, MakeData()));
  EXPECT_EQ(ReadText(path), ValidText());
  EXPECT_TRUE(storage::ReadPresetFile(path));
  // The empty braces become a default-constructed iterator, which is the end, so the distance is
  // the number of entries in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";
}

TEST(PresetFile, FailedWriteLeavesTheOldFileWhole)
{
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "Bass.preset";
  const std::string old = "{\"old\": true}";
  WriteText(path, old);

  // A full disk: the file size limit stops the temporary file part way.
  bool written = true;
  // The text is well above 4096 bytes: each of the 101 parameter entries alone takes more than 70.
  // The write therefore fails after it has begun, not before.
  WithFileSizeLimit(4096, [&] { written = storage::WritePresetFile(path, MakeData()); });

  // The flag started as true, so false shows that the call was made and reported the failure.
  EXPECT_FALSE(written);
  EXPECT_EQ(ReadText(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary left";

  // A folder that is missing, and an envelope that cannot be stored.
  EXPECT_FALSE(storage::WritePresetFile(folder.Path() / "Missing" / "x.preset", MakeData()));
  // A missing folder is an error for the writer; it does not create one.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "Missing"));
  PresetFileData bad = MakeData();
  bad.mModEnvelopes[1].mStages.clear();
  EXPECT_FALSE(storage::WritePresetFile(path, bad));
  // Starts again from sound data, so that the missing fourth operator envelope is the only defect.
  bad = MakeData();
  bad.mOpEnvelopes.pop_back();
  EXPECT_FALSE(storage::WritePresetFile(path, bad));
  EXPECT_EQ(ReadText(path), old);
}

TEST(PresetFile, UnwritableFolderLeavesTheOldFileWhole)
{
  // The superuser may write into the folder whatever its mode, so the save below would succeed.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "Bass.preset";
  WriteText(path, "old");
  // Without write permission on the folder no file can be created or renamed in it, though the
  // mode of Bass.preset itself is unchanged. Overwriting it in place could still work, so the
  // refusal depends on saving through a temporary file.
  std::filesystem::permissions(folder.Path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // An EXPECT and not an ASSERT, so that the permissions below are restored even if this fails;
  // otherwise the folder could not be emptied afterwards.
  EXPECT_FALSE(storage::WritePresetFile(path, MakeData()));
  std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(ReadText(path), "old");
}
