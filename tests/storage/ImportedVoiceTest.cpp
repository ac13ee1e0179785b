// A bank voice decoded from its packed bytes and turned into a preset file's text.
#include "storage/ImportedVoice.h"

#include "SysexBankBuilder.h"
#include "engine/patch/KorvaParameters.h"
#include "storage/PresetFile.h"
#include "storage/SysexBank.h"

#include <gtest/gtest.h>

#include <functional>

using storage::json::Json;
using sysex_test::Voice;

namespace
{

// The preset document of the first voice of a bank holding v.
Json Convert(const Voice& v)
{
  const storage::SysexImportTables tables;
  const sysex_test::Bytes bank = sysex_test::MakeBank({v});
  const std::vector<storage::ImportedVoice> voices = storage::DecodeSysexBank(tables, bank);
  // The bank decodes to 32 voices although the builder was given one; the voice under test is the
  // first.
  EXPECT_EQ(voices.size(), 32u);
  // A failed EXPECT does not stop the function, so an empty result has to be caught before
  // voices[0] is read.
  if (voices.empty()) return Json();
  const std::optional<std::string> text = storage::ImportedVoiceToPresetJson(voices[0], kNumParams);
  EXPECT_TRUE(text);
  // If the conversion gave no text, parsing "null" yields a JSON null here, where an empty string
  // would be a parse error.
  return Json::parse(text.value_or("null"));
}

double Value(const Json& doc, int index)
{
  // Relies on each parameter standing in the array at the position of its own index.
  return doc["parameter"][index]["value"].get<double>();
}

// The stages of an operator envelope are 0 attack, 1 first decay, 2 second decay and 3 release,
// with times in milliseconds.
double StageTime(const Json& doc, int op, int stage)
{
  return doc["opEnvelopes"][op]["stages"][stage]["time"].get<double>();
}

// The hand-worked voice: every operator different, in the operator order A, B, C, D.
Voice HandWorkedVoice()
{
  Voice v;
  // Padded with blanks as in the bank; the converted name must come out without them.
  v.name = "Brass 1   ";
  v.alg = 7;
  v.fb = 5;
  v.lfoSync = 1;
  v.lfoSpeed = 60;
  // The delay grows linearly to 5000 ms at 99, so 33 gives 33 / 99 x 5000 = 1666.6667.
  v.lfoDelay = 33;
  v.lfoWave = 2;
  v.pmd = 50;
  v.pms = 3;
  v.amd = 99;
  v.ams = 2;
  // The stored value is 24 above the transposition in semitones, so 36 stands for 12 up.
  v.transpose = 36;
  v.bendRange = 7;
  v.mono = 1;
  v.portamento = 99;
  // A: ratio 1.00, no detune, sustained at D1L 12.
  v.ops[0] = {.ar = 31, .d1r = 10, .d2r = 0, .rr = 7, .d1l = 12, .ame = 1, .kvs = 7, .out = 99, .crs = 4, .det = 3};
  // B: CRS 9 FINE 3 is 3.08, DET 7 adds 0.002; waveform 1; decays to 0 with D2R 5.
  v.ops[1] = {.ar = 20, .d1r = 15, .d2r = 5, .rr = 10, .d1l = 8, .kvs = 0, .out = 50, .crs = 9, .det = 7, .osw = 1,
              .fine = 3};
  // C: fixed, FIXRG 2, CRS 9, FINE 3: 128 + 3 x 4 = 140 Hz; waveform 7; attack rate 0.
  v.ops[2] = {.ar = 0, .d1r = 0, .d2r = 0, .rr = 15, .d1l = 15, .kvs = 3, .out = 0, .crs = 9, .det = 3, .fix = 1,
              .fixrg = 2, .osw = 7, .fine = 3};
  // D: CRS 70 is read as row 63 (FINE 2: 26.16), DET 0 takes 0.0015 off.
  v.ops[3] = {.ar = 25, .d1r = 31, .d2r = 31, .rr = 0, .d1l = 0, .ame = 1, .out = 75, .crs = 70, .det = 0, .fine = 2};
  return v;
}

} // namespace

TEST(ImportedVoice, HandWorkedVoiceConvertsFieldByField)
{
  const Json doc = Convert(HandWorkedVoice());
  EXPECT_EQ(doc["plugin"], "Korva");
  EXPECT_EQ(doc["version"], 66560);
  EXPECT_EQ(doc["name"], "Brass 1");

  // One expected parameter. The list below is a selection; an index that is not in it goes
  // unchecked by this test.
  struct Expected
  {
    int index;
    double value;
  };
  // Velocity sense and feedback are sevenths of 100: KVS 3 gives 42.8571 and feedback 5 gives
  // 71.4286. Waveform 0 stays 0, while 1 becomes 4 and 7 becomes 10. A fixed operator moves its
  // pitch from the ratio into the offset, which is why C has ratio 0 and offset 140. Slots 2 to 5
  // belong to operators A to D, so slots 3 and 4 stay empty when B and C have amplitude modulation
  // off.
  const Expected expected[] = {
      // Operator A
      {kParamOpAWaveform, 0}, {kParamOpARatio, 1.0}, {kParamOpAOffset, 0}, {kParamOpAVelocitySense, 100},
      {kParamOpALevel, 100},
      // Operator B
      {kParamOpBWaveform, 4}, {kParamOpBRatio, 3.082}, {kParamOpBOffset, 0}, {kParamOpBVelocitySense, 0},
      {kParamOpBLevel, 54.0756},
      // Operator C: fixed
      {kParamOpCWaveform, 10}, {kParamOpCRatio, 0}, {kParamOpCOffset, 140}, {kParamOpCVelocitySense, 42.8571},
      {kParamOpCLevel, 0},
      // Operator D
      {kParamOpDRatio, 26.1585}, {kParamOpDLevel, 77.8903},
      // Algorithm 7 is the plug-in's 15; feedback 5 of 7
      {kParamAlgorithm, 15}, {kParamFeedback, 71.4286}, {kParamFmAmount, 100},
      {kParamFilterType, 0}, {kParamFilterCutoff, 20000},
      // LFO: triangle, speed 60, delay 33, the sync bit as "free"
      {kParamLfo1Waveform, 3}, {kParamLfo1Rate, 19.3086}, {kParamLfo1RateSynced, 0}, {kParamLfo1Sync, 0},
      {kParamLfo1Free, 1}, {kParamLfo1Delay, 1666.6667}, {kParamLfo2Waveform, 0},
      // Pitch modulation 3 x 50 x 0.02; amplitude modulation on A and D only: 2 x 1 / 3 x 50
      {kParamMod1Source, 3}, {kParamMod1Destination, 13}, {kParamMod1Amount, 3.0},
      {kParamMod2Source, 3}, {kParamMod2Destination, 1}, {kParamMod2Amount, 33.3333},
      {kParamMod3Source, 0}, {kParamMod3Destination, 0}, {kParamMod3Amount, 0},
      {kParamMod4Source, 0}, {kParamMod4Amount, 0},
      {kParamMod5Source, 3}, {kParamMod5Destination, 4}, {kParamMod5Amount, 33.3333},
      {kParamMod6Source, 0},
      {kParamDistortionMaxVolume, -40}, {kParamDelaySync, 1}, {kParamDelayTime, 0},
      {kParamPitchBendRange, 7}, {kParamGlideTime, 500}, {kParamGain, 0}, {kParamMonophonic, 1},
      {kParamReverbMix, 0}, {kParamTranspose, 12},
  };
  // The expected numbers are rounded to at most four decimals, hence the tolerance.
  for (const Expected& e : expected)
    EXPECT_NEAR(Value(doc, e.index), e.value, 1e-4) << "parameter " << e.index;

  // Envelopes in milliseconds: attack, first decay, second decay, release.
  const double times[4][4] = {
      {0.6, 17.5426, 0.0, 150.4989},      // A: D1L 12 is -1.94 dB; held there; RR 7 from that level
      {27.1529, 8.7360, 4635.6467, 19.2}, // B: D1L 8 is -5.46 dB; D2R 5 falls the rest to 0
      {5000, 0.0, 0.0, 0.6},              // C: AR 0 capped; D1L 15 takes no time; RR 15
      {4.8, 0.6, 0.0, 5000},              // D: D1L 0 takes the whole D1R; from 0 D2R has no way to go
  };
  // The times follow from 0.6 ms at the top rate, doubling for every two steps of AR, D1R or D2R
  // and every single step of RR, with a cap of 5000. Decays take the share of 96 dB they cover.
  // For B, D1R 15 is 16 steps below 31: 0.6 x 2^8 = 153.6 ms for the full way, and 5.46 / 96 of it
  // is 8.736. D2R 5 takes 0.6 x 2^13 = 4915.2 for the full way, and the remaining 90.54 dB need
  // 4635.65.
  for (int op = 0; op < 4; ++op)
    for (int stage = 0; stage < 4; ++stage)
      EXPECT_NEAR(StageTime(doc, op, stage), times[op][stage], 1e-3) << "operator " << op << " stage " << stage;
  // With D2R 0 operator A never falls further: it sustains at D1L / 15 = 12 / 15 = 0.8. The second
  // decay is flat at that level, and the release, stage 3, starts from it.
  const Json& a = doc["opEnvelopes"][0];
  EXPECT_TRUE(a["sustain"]);
  EXPECT_EQ(a["sustainIndex"], 3);
  EXPECT_DOUBLE_EQ(a["stages"][1]["end"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(a["stages"][2]["end"].get<double>(), 0.8);
  EXPECT_DOUBLE_EQ(a["stages"][3]["start"].get<double>(), 0.8);
  // With D2R above 0 the level runs down to silence while the key is held, so B has no sustain and
  // its release starts at 0.
  const Json& b = doc["opEnvelopes"][1];
  EXPECT_FALSE(b["sustain"]);
  EXPECT_DOUBLE_EQ(b["stages"][2]["end"].get<double>(), 0.0);
  EXPECT_DOUBLE_EQ(b["stages"][3]["start"].get<double>(), 0.0);
}

TEST(ImportedVoice, DocumentKeepsTheImportKeyOrderAndTheFixedModulationEnvelopes)
{
  const Json doc = Convert(Voice{});
  // Collects the keys in iteration order. The comparison depends on Json keeping the order of
  // insertion; a type that sorts its keys would put "modEnvelopes" first.
  auto keys = [](const Json& object)
  {
    std::vector<std::string> names;
    for (auto it = object.begin(); it != object.end(); ++it)
      names.push_back(it.key());
    return names;
  };
  using Keys = std::vector<std::string>;
  EXPECT_EQ(keys(doc), (Keys{"plugin", "version", "name", "parameter", "opEnvelopes", "modEnvelopes"}));
  EXPECT_EQ(keys(doc["parameter"][5]), (Keys{"index", "name", "value"}));
  EXPECT_EQ(keys(doc["opEnvelopes"][2]), (Keys{"name", "sustain", "sustainIndex", "loop", "stages"}));
  EXPECT_EQ(keys(doc["opEnvelopes"][2]["stages"][0]), (Keys{"start", "end", "time"}));
  // The entries up to index 100 are read next, so a shorter array must end the test here.
  ASSERT_EQ(doc["parameter"].size(), 101u);
  EXPECT_EQ(doc["parameter"][13]["name"], "Operator B Velocity > Frequency");
  EXPECT_EQ(doc["parameter"][25]["name"], "Operator D Inverse");
  EXPECT_EQ(doc["parameter"][90]["name"], "Glide");
  EXPECT_EQ(doc["parameter"][100]["name"], "Transpose");
  EXPECT_EQ(doc["opEnvelopes"][3]["name"], "Op Env 4");

  ASSERT_EQ(doc["modEnvelopes"].size(), 2u);
  for (int k = 0; k < 2; ++k)
  {
    const Json& m = doc["modEnvelopes"][k];
    EXPECT_EQ(m["name"], "Mod Env " + std::to_string(k + 1));
    EXPECT_TRUE(m["sustain"]);
    // The index names the last of the three stages, the 40 ms fall to 0, in the same way as index
    // 3 does for the four-stage operator envelopes.
    EXPECT_EQ(m["sustainIndex"], 2);
    EXPECT_FALSE(m["loop"]);
    EXPECT_EQ(m["stages"], Json::parse(R"([{"start":0.0,"end":1.0,"time":0.0},{"start":1.0,"end":1.0,"time":500.0},
                                            {"start":1.0,"end":0.0,"time":40.0}])"));
  }
  // The preset reader takes the text as it is.
  const std::optional<storage::PresetFileData> read = storage::ParsePresetText(doc.dump());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->mParameters.size(), 101u);

  // Entries outside the parameters carry their index alone.
  storage::ImportedVoice voice;
  // The valid indexes are 0 to 100, so 101 and -1 are the nearest values outside on either side.
  EXPECT_EQ(voice.ToParamEntry(101), Json::parse(R"({"index":101})"));
  EXPECT_EQ(voice.ToParamEntry(-1), Json::parse(R"({"index":-1})"));
}

// Both ends of every field, and the stored bytes beyond the instruments' ranges.
TEST(ImportedVoice, EdgeValuesOfEveryField)
{
  // One row changes a default voice with set, converts it and picks a single number out of the
  // document with read.
  struct Case
  {
    const char* what;
    std::function<void(Voice&)> set;
    std::function<double(const Json&)> read;
    double expected;
  };
  // These helpers build the set and read functions for the table. They capture by value because
  // the returned function outlives the call that made it.
  auto param = [](int index) { return [index](const Json& doc) { return Value(doc, index); }; };
  auto time = [](int op, int stage) { return [op, stage](const Json& doc) { return StageTime(doc, op, stage); }; };
  auto opA = [](std::function<void(sysex_test::Operator&)> f) { return [f](Voice& v) { f(v.ops[0]); }; };
  // Detune adds 0.0005 per step away from 3: DET 0 gives (0 - 3) x 0.0005 = -0.0015 and DET 7
  // gives +0.002. It applies to fixed operators too, whose ratio is otherwise 0. Stored values
  // beyond a field's range are taken as its top value, so AR 200 acts as 31, RR 99 as 15 and CRS
  // 255 as row 63. A release after a running second decay counts from 0, so RR 14 takes the full
  // 1.2 ms even though D1L is 1.
  const Case cases[] = {
      {"OUT 99", opA([](auto& o) { o.out = 99; }), param(kParamOpALevel), 100.0},
      {"OUT 0", opA([](auto& o) { o.out = 0; }), param(kParamOpALevel), 0.0},
      {"KVS 0", opA([](auto& o) { o.kvs = 0; }), param(kParamOpAVelocitySense), 0.0},
      {"KVS 7", opA([](auto& o) { o.kvs = 7; }), param(kParamOpAVelocitySense), 100.0},
      {"OSW 0", opA([](auto& o) { o.osw = 0; }), param(kParamOpAWaveform), 0.0},
      {"OSW 7", opA([](auto& o) { o.osw = 7; }), param(kParamOpAWaveform), 10.0},
      {"CRS 0 FINE 0", opA([](auto& o) { o.crs = 0; o.fine = 0; }), param(kParamOpARatio), 0.5},
      {"CRS 0 FINE 15", opA([](auto& o) { o.crs = 0; o.fine = 15; }), param(kParamOpARatio), 0.93},
      {"CRS 63 FINE 15", opA([](auto& o) { o.crs = 63; o.fine = 15; }), param(kParamOpARatio), 27.57},
      {"CRS 255", opA([](auto& o) { o.crs = 255; o.fine = 0; }), param(kParamOpARatio), 25.95},
      {"DET 0", opA([](auto& o) { o.crs = 4; o.det = 0; }), param(kParamOpARatio), 0.9985},
      {"DET 2", opA([](auto& o) { o.crs = 4; o.det = 2; }), param(kParamOpARatio), 0.9995},
      {"DET 4", opA([](auto& o) { o.crs = 4; o.det = 4; }), param(kParamOpARatio), 1.0005},
      {"DET 7", opA([](auto& o) { o.crs = 4; o.det = 7; }), param(kParamOpARatio), 1.002},
      {"fixed, lowest", opA([](auto& o) { o.fix = 1; o.fixrg = 0; o.crs = 0; o.fine = 0; }), param(kParamOpAOffset), 8.0},
      {"fixed, highest", opA([](auto& o) { o.fix = 1; o.fixrg = 7; o.crs = 63; o.fine = 15; }),
       param(kParamOpAOffset), 30720.0 + 15 * 128.0},
      {"fixed, DET 0", opA([](auto& o) { o.fix = 1; o.det = 0; }), param(kParamOpARatio), -0.0015},
      {"AR 31", opA([](auto& o) { o.ar = 31; }), time(0, 0), 0.6},
      {"AR 0", opA([](auto& o) { o.ar = 0; }), time(0, 0), 5000.0},
      {"AR 200 counts as 31", opA([](auto& o) { o.ar = 200; }), time(0, 0), 0.6},
      {"D1L 15", opA([](auto& o) { o.d1l = 15; o.d1r = 0; }), time(0, 1), 0.0},
      {"D1L 0, D1R 31", opA([](auto& o) { o.d1l = 0; o.d1r = 31; }), time(0, 1), 0.6},
      {"D1L 0, D1R 20", opA([](auto& o) { o.d1l = 0; o.d1r = 20; }), time(0, 1), 27.1529},
      {"D1L 255 is above full scale", opA([](auto& o) { o.d1l = 255; o.d1r = 0; }), time(0, 1), 0.0},
      {"D2R 31 from full level", opA([](auto& o) { o.d1l = 15; o.d2r = 31; }), time(0, 2), 0.6},
      {"RR 15, D2R 0, D1L 15", opA([](auto& o) { o.rr = 15; o.d2r = 0; o.d1l = 15; }), time(0, 3), 0.6},
      {"RR 0, D2R 0, D1L 15", opA([](auto& o) { o.rr = 0; o.d2r = 0; o.d1l = 15; }), time(0, 3), 5000.0},
      {"RR 14 counts from 0 with D2R", opA([](auto& o) { o.rr = 14; o.d2r = 1; o.d1l = 1; }), time(0, 3), 1.2},
      {"RR 99 counts as 15", opA([](auto& o) { o.rr = 99; }), time(0, 3), 0.6},
      {"ALG 0", [](Voice& v) { v.alg = 0; }, param(kParamAlgorithm), 0.0},
      {"ALG 6", [](Voice& v) { v.alg = 6; }, param(kParamAlgorithm), 6.0},
      {"FB 7", [](Voice& v) { v.fb = 7; }, param(kParamFeedback), 100.0},
      {"LFO wave 0 is saw", [](Voice& v) { v.lfoWave = 0; }, param(kParamLfo1Waveform), 1.0},
      {"LFO wave 3 is S & H", [](Voice& v) { v.lfoWave = 3; }, param(kParamLfo1Waveform), 4.0},
      {"LFO speed 0", [](Voice& v) { v.lfoSpeed = 0; }, param(kParamLfo1Rate), 0.0},
      {"LFO speed 99", [](Voice& v) { v.lfoSpeed = 99; }, param(kParamLfo1Rate), 50.0},
      {"LFO delay 99", [](Voice& v) { v.lfoDelay = 99; }, param(kParamLfo1Delay), 5000.0},
      {"sync bit off", [](Voice& v) { v.lfoSync = 0; }, param(kParamLfo1Free), 0.0},
      {"PMS 0 leaves slot 1 empty", [](Voice& v) { v.pms = 0; v.pmd = 99; }, param(kParamMod1Source), 0.0},
      {"PMD 0 leaves slot 1 empty", [](Voice& v) { v.pms = 7; v.pmd = 0; }, param(kParamMod1Amount), 0.0},
      {"PMS 7 PMD 99", [](Voice& v) { v.pms = 7; v.pmd = 99; }, param(kParamMod1Amount), 13.86},
      {"AMS 3 AMD 99 on A", [](Voice& v) { v.ams = 3; v.amd = 99; v.ops[0].ame = 1; }, param(kParamMod2Amount), 50.0},
      {"AMS 0 leaves slot 2 empty", [](Voice& v) { v.ams = 0; v.amd = 99; v.ops[0].ame = 1; }, param(kParamMod2Source), 0.0},
      {"AME off leaves slot 2 empty", [](Voice& v) { v.ams = 3; v.amd = 99; v.ops[0].ame = 0; }, param(kParamMod2Source), 0.0},
      {"transpose stored 0", [](Voice& v) { v.transpose = 0; }, param(kParamTranspose), -24.0},
      {"transpose stored 48", [](Voice& v) { v.transpose = 48; }, param(kParamTranspose), 24.0},
      {"bend range 0", [](Voice& v) { v.bendRange = 0; }, param(kParamPitchBendRange), 0.0},
      {"bend range 12", [](Voice& v) { v.bendRange = 12; }, param(kParamPitchBendRange), 12.0},
      {"portamento 0", [](Voice& v) { v.portamento = 0; }, param(kParamGlideTime), 0.0},
      {"mono off", [](Voice& v) { v.mono = 0; }, param(kParamMonophonic), 0.0},
  };
  for (const Case& c : cases)
  {
    // A fresh voice for each row keeps changes from leaking into the next. Fields a row does not
    // set keep the defaults of Voice, so a row has to set whatever else its expected number
    // depends on.
    Voice v;
    c.set(v);
    EXPECT_NEAR(c.read(Convert(v)), c.expected, 1e-4) << c.what;
  }
}

TEST(ImportedVoice, NameLosesTrailingWhiteSpaceAndBytesBeyondAscii)
{
  // Blanks at the front stay; only the end is trimmed, and tabs, line ends, vertical tabs and form
  // feeds count as white space there.
  EXPECT_EQ(storage::ImportedVoicePresetName("  Pad \t\r\n\v\f"), "  Pad");
  EXPECT_EQ(storage::ImportedVoicePresetName("          "), "");
  // Each byte beyond ASCII becomes one "_", so a two-byte sequence turns into two of them.
  EXPECT_EQ(storage::ImportedVoicePresetName("Bell\xE9\xFF  "), "Bell__");
  Voice v;
  // The same rule checked through the packed bank. The blank before the replaced bytes is inside
  // the name and stays.
  v.name = "E.Pno \x80\x81 ";
  EXPECT_EQ(Convert(v)["name"], "E.Pno __");
}

TEST(SysexImportTables, RatiosOfTheInstrumentsWithTheTwoCorrectedCells)
{
  const storage::SysexImportTables t;
  // The ratios at FINE 0, indexed by CRS. They rise from row to row, and comparisons are exact
  // because the table must hold these very decimals.
  const double column0[64] = {
      0.5,   0.71,  0.78,  0.87,  1,     1.41,  1.57,  1.73,  2,     2.82,  3,     3.14,  3.46,  4,     4.24,  4.71,
      5,     5.19,  5.65,  6,     6.28,  6.92,  7,     7.07,  7.85,  8,     8.48,  8.65,  9,     9.42,  9.89,  10,
      10.38, 10.99, 11,    11.3,  12,    12.11, 12.56, 12.72, 13,    13.84, 14,    14.1,  14.13, 15,    15.55, 15.57,
      15.7,  16.96, 17.27, 17.3,  18.37, 18.84, 19.03, 19.78, 20.41, 20.76, 21.2,  21.98, 22.49, 23.55, 24.22, 25.95};
  for (int crs = 0; crs < 64; ++crs)
    EXPECT_EQ(t.mRatios[crs][0], column0[crs]) << "CRS " << crs;
  // Row 0 has eight distinct steps; from FINE 8 on it repeats the value of FINE 7, so FINE 15
  // still gives 0.93.
  const std::array<double, 16> crs0 = {0.5, 0.56, 0.62, 0.68, 0.75, 0.81, 0.87, 0.93,
                                       0.93, 0.93, 0.93, 0.93, 0.93, 0.93, 0.93, 0.93};
  const std::array<double, 16> crs4 = {1, 1.06, 1.12, 1.18, 1.25, 1.31, 1.37, 1.43,
                                       1.5, 1.56, 1.62, 1.68, 1.75, 1.81, 1.87, 1.93};
  const std::array<double, 16> crs5 = {1.41, 1.49, 1.58, 1.67, 1.76, 1.85, 1.93, 2.02,
                                       2.11, 2.2, 2.29, 2.37, 2.46, 2.55, 2.64, 2.73};
  const std::array<double, 16> crs63 = {25.95, 26.05, 26.16, 26.27, 26.38, 26.49, 26.59, 26.7,
                                        26.81, 26.92, 27.03, 27.13, 27.24, 27.35, 27.46, 27.57};
  EXPECT_EQ(t.mRatios[0], crs0);
  EXPECT_EQ(t.mRatios[4], crs4);
  EXPECT_EQ(t.mRatios[5], crs5);
  EXPECT_EQ(t.mRatios[63], crs63);
  // Rows 1 to 3 level off after FINE 7 as row 0 does, while row 4 already climbs through all
  // sixteen steps.
  for (int crs = 1; crs <= 3; ++crs)
    for (int fine = 8; fine < 16; ++fine)
      EXPECT_EQ(t.mRatios[crs][fine], t.mRatios[crs][7]) << "CRS " << crs;
  // These two cells are checked by value because the rising test below would accept anything
  // between their neighbours.
  EXPECT_EQ(t.mRatios[38][12], 13.73);
  EXPECT_EQ(t.mRatios[57][10], 21.84);
  // Every row rises with FINE.
  for (int crs = 0; crs < 64; ++crs)
    for (int fine = 1; fine < 16; ++fine)
      EXPECT_GE(t.mRatios[crs][fine], t.mRatios[crs][fine - 1]) << "CRS " << crs << " FINE " << fine;

  // Column 0 is 8 Hz and column n is 16 x n, doubled for each range: column 15 gives 240 in range
  // 0 and 240 x 128 = 30720 in range 7. FINE then adds steps of 2 to the power of the range, which
  // is the 15 x 128 on top of 30720 in the highest fixed case above. CRS advances the column every
  // four steps, so CRS 9 uses column 2: 16 x 2 x 4 = 128 Hz in range 2.
  EXPECT_EQ(t.mFixedFrequencies[0][0], 8);
  EXPECT_EQ(t.mFixedFrequencies[0][1], 16);
  EXPECT_EQ(t.mFixedFrequencies[0][15], 240);
  EXPECT_EQ(t.mFixedFrequencies[7][0], 1024);
  EXPECT_EQ(t.mFixedFrequencies[7][15], 30720);
  EXPECT_EQ(t.mPowers[7], 128);
}
