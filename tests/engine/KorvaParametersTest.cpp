/*
 * Compares the parameters that DeclareKorvaParameters sets up with a table written out by hand,
 * then checks how values turn into display texts and back, the cutoff and mod amount curves, and
 * the tempo division tables. ParamHolder supplies the parameter objects through an index callback,
 * and each test that needs one builds its own, so a changed value stays inside its test. The
 * expected texts come from one function that both the declaration test and the tempo table test
 * use. The table holds literal indexes, so a parameter that moves to another index shows up as a
 * mismatch.
 */
#include "engine/patch/KorvaParameters.h"

#include "engine/patch/ShapePowCurve.h"
#include "engine/patch/TempoDivisions.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

using iplug::IParam;

namespace
{
// The parameter objects of one instance, declared as the plug-in declares them.
struct ParamHolder
{
  // The array is already constructed when this body runs, so the callback can hand out addresses
  // of its elements. An index outside the array makes at() throw instead of returning a stray
  // pointer.
  ParamHolder()
  {
    DeclareKorvaParameters([this](int index) { return &params.at(index); });
  }

  // The objects are held by value, so pointers given out by the callback are good for the life of
  // this holder and no longer.
  std::array<IParam, kNumParams> params;
};

// Two of these are different classes with almost the same name: kPowCurve stands for
// IParam::ShapePowCurve and kBipolarPowCurve for the global ShapePowCurve, which runs from -100 to
// 100 through zero.
enum EShapeKind
{
  kLinear,
  kPowCurve,
  kExp,
  kBipolarPowCurve
};

// Selects the list that ExpectedTexts returns. kNoTexts also decides how the label is checked:
// only rows marked with it are expected to show theirs.
enum ETexts
{
  kNoTexts,
  kOffOnTexts,
  kWaveformTexts,
  kAlgorithmTexts,
  kFilterTypeTexts,
  kLfoWaveformTexts,
  kLfoDivisionTexts,
  kModSourceTexts,
  kModDestinationTexts,
  kDelayDivisionTexts,
  kMixTexts
};

// The index is the wet share, and the dry share comes first in the text: index 25 reads "75/25".
// Both ends are included, which makes 101 texts for the values 0 to 100.
std::vector<std::string> MixTexts()
{
  std::vector<std::string> texts;
  for (int wet = 0; wet <= 100; ++wet)
    texts.push_back(std::to_string(100 - wet) + "/" + std::to_string(wet));
  return texts;
}

// Texts count from 1 while values count from 0, so value 15 reads "16".
std::vector<std::string> AlgorithmTexts()
{
  std::vector<std::string> texts;
  for (int i = 1; i <= 16; ++i)
    texts.push_back(std::to_string(i));
  return texts;
}

// The position of a text in its list is the parameter value it stands for, so the order here is as
// binding as the spelling. Inserting a text in the middle would shift the values behind it.
std::vector<std::string> ExpectedTexts(ETexts texts)
{
  switch (texts)
  {
  case kNoTexts:
    // An empty list means the parameter must have no display texts at all; ExpectTexts then
    // compares the count with 0.
    return {};
  case kOffOnTexts:
    return {"Off", "On"};
  case kWaveformTexts:
    // The "TX" names start at W2, which is value 4, so the number in the name is two less than the
    // value: "TX W12" is 14.
    return {"Sine",  "Saw",   "Square", "Triangle", "TX W2",  "TX W3",  "TX W4", "TX W5",
            "TX W6", "TX W7", "TX W8",  "TX W9",    "TX W10", "TX W11", "TX W12"};
  case kAlgorithmTexts:
    return AlgorithmTexts();
  case kFilterTypeTexts:
    return {"Lowpass 6 db/Oct",   "Lowpass 12 db/Oct",  "Lowpass 18 db/Oct", "Lowpass 24 db/Oct",
            "Highpass 12 db/Oct", "Bandpass 12 db/Oct", "Formant A",         "Formant E",
            "Formant I",          "Formant O",          "Formant U"};
  case kLfoWaveformTexts:
    return {"Sine", "Saw", "Square", "Triangle", "S & H", "Perlin"};
  // LFO divisions go from long notes to short ones, with dotted before plain and triplet after it.
  // By this order "1/8" is index 9.
  case kLfoDivisionTexts:
    return {"8/1",  "4/1", "2/1",  "1/1",   "1/2",  "1/4D",  "1/4",  "1/4T",
            "1/8D", "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32", "1/64"};
  case kModSourceTexts:
    return {"-",        "Mod Env 1",  "Mod Env 2",    "LFO 1",     "LFO 2",
            "Modwheel", "Aftertouch", "MPE Pressure", "MPE Timbre"};
  case kModDestinationTexts:
    return {"-",          "Op A Level",   "Op B Level", "Op C Level",    "Op D Level", "Op A Phase",
            "Op B Phase", "Op C Phase",   "Op D Phase", "Op D Feedback", "FM Amount",  "Cutoff",
            "Resonance",  "Global Pitch", "Op A Pitch", "Op B Pitch",    "Op C Pitch", "Op D Pitch"};
  // Delay divisions go the other way, from short to long, with triplet before plain and dotted
  // after it. An index must not be carried over from the LFO list: "1/8T" is 5 here and 10 there.
  case kDelayDivisionTexts:
    return {"1/64", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8",
            "1/8D", "1/4T", "1/4",   "1/4D", "1/2",   "1/1",  "2/1"};
  case kMixTexts:
    return MixTexts();
  }
  // Reached only for a value that is none of the enumerators, so that each path through the
  // function returns something.
  return {};
}

// In the table the enum, bool and int rows carry this flag and the double rows do not.
constexpr int kStepped = IParam::kFlagStepped;
// Combined with the stepped flag in the "MPE" row alone.
constexpr int kCannotAutomate = IParam::kFlagCannotAutomate;

// The full declaration of one parameter as the test expects it. Rows are initialised by position,
// so a field added or moved here means changing the whole table with it.
struct ExpectedParam
{
  // Repeats the row's position in the table. The test asserts that the two agree, which catches a
  // row left out or entered twice.
  int index;
  const char* name;
  iplug::EParamType type;
  iplug::EParamUnit unit;
  double min;
  double max;
  double step;
  double defaultValue;
  // Compared with the parameter only when the row has no texts; otherwise an empty label is
  // expected and words such as "WAVEFORM" stay unchecked.
  const char* label;
  const char* group;
  int flags;
  EShapeKind shape;
  // Read for the two power curves alone; the other rows hold 0 here.
  double exponent;
  ETexts texts;
};

using enum iplug::EParamType;
using enum iplug::EParamUnit;

// One row per parameter, in index order.
// clang-format off
const ExpectedParam kExpectedParams[] = {
    {0, "Operator A Waveform", kTypeEnum, kUnitCustom, 0, 14, 1, 0, "WAVEFORM", "Operator", kStepped, kLinear, 0, kWaveformTexts},
    {1, "Operator A Inverse Waveform", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Operator", kStepped, kLinear, 0, kOffOnTexts},
    {2, "Operator A Ratio", kTypeDouble, kUnitCustom, 0, 32, 0.0001, 1, "", "Operator", 0, kLinear, 0, kNoTexts},
    {3, "Operator A Offset", kTypeDouble, kUnitCustom, 0, 9999, 0.01, 0, "Hz", "Operator", 0, kLinear, 0, kNoTexts},
    {4, "Operator A Phase", kTypeInt, kUnitCustom, 0, 180, 1, 0, "deg", "Operator", kStepped, kLinear, 0, kNoTexts},
    {5, "Operator A Velocity > Frequency", kTypeInt, kUnitCustom, -100, 100, 1, 0, "%", "Operator", kStepped, kLinear, 0, kNoTexts},
    {6, "Operator A Velocity Sense", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {7, "Operator A Level", kTypeInt, kUnitCustom, 0, 100, 1, 100, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {8, "Operator B Waveform", kTypeEnum, kUnitCustom, 0, 14, 1, 0, "WAVEFORM", "Operator", kStepped, kLinear, 0, kWaveformTexts},
    {9, "Operator B Inverse Waveform", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Operator", kStepped, kLinear, 0, kOffOnTexts},
    {10, "Operator B Ratio", kTypeDouble, kUnitCustom, 0, 32, 0.0001, 1, "", "Operator", 0, kLinear, 0, kNoTexts},
    {11, "Operator B Offset", kTypeDouble, kUnitCustom, 0, 9999, 0.01, 0, "Hz", "Operator", 0, kLinear, 0, kNoTexts},
    {12, "Operator B Phase", kTypeInt, kUnitCustom, 0, 180, 1, 0, "deg", "Operator", kStepped, kLinear, 0, kNoTexts},
    {13, "Operator B Velocity > Frequency", kTypeInt, kUnitCustom, -100, 100, 1, 0, "%", "Operator", kStepped, kLinear, 0, kNoTexts},
    {14, "Operator B Velocity Sense", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {15, "Operator B Level", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {16, "Operator C Waveform", kTypeEnum, kUnitCustom, 0, 14, 1, 0, "WAVEFORM", "Operator", kStepped, kLinear, 0, kWaveformTexts},
    {17, "Operator C Inverse Waveform", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Operator", kStepped, kLinear, 0, kOffOnTexts},
    {18, "Operator C Ratio", kTypeDouble, kUnitCustom, 0, 32, 0.0001, 1, "", "Operator", 0, kLinear, 0, kNoTexts},
    {19, "Operator C Offset", kTypeDouble, kUnitCustom, 0, 9999, 0.01, 0, "Hz", "Operator", 0, kLinear, 0, kNoTexts},
    {20, "Operator C Phase", kTypeInt, kUnitCustom, 0, 180, 1, 0, "deg", "Operator", kStepped, kLinear, 0, kNoTexts},
    {21, "Operator C Velocity > Frequency", kTypeInt, kUnitCustom, -100, 100, 1, 0, "%", "Operator", kStepped, kLinear, 0, kNoTexts},
    {22, "Operator C Velocity Sense", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {23, "Operator C Level", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {24, "Operator D Waveform", kTypeEnum, kUnitCustom, 0, 14, 1, 0, "WAVEFORM", "Operator", kStepped, kLinear, 0, kWaveformTexts},
    {25, "Operator D Inverse Waveform", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Operator", kStepped, kLinear, 0, kOffOnTexts},
    {26, "Operator D Ratio", kTypeDouble, kUnitCustom, 0, 32, 0.0001, 1, "", "Operator", 0, kLinear, 0, kNoTexts},
    {27, "Operator D Offset", kTypeDouble, kUnitCustom, 0, 9999, 0.01, 0, "Hz", "Operator", 0, kLinear, 0, kNoTexts},
    {28, "Operator D Phase", kTypeInt, kUnitCustom, 0, 180, 1, 0, "deg", "Operator", kStepped, kLinear, 0, kNoTexts},
    {29, "Operator D Velocity > Frequency", kTypeInt, kUnitCustom, -100, 100, 1, 0, "%", "Operator", kStepped, kLinear, 0, kNoTexts},
    {30, "Operator D Velocity Sense", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {31, "Operator D Level", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Operator", kStepped, kLinear, 0, kNoTexts},
    {32, "FM Algorithm", kTypeEnum, kUnitCustom, 0, 15, 1, 0, "ALGORITHM", "Algorithm", kStepped, kLinear, 0, kAlgorithmTexts},
    {33, "Feedback (Operator D)", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "Algorithm", kStepped, kLinear, 0, kNoTexts},
    {34, "FM Amount", kTypeInt, kUnitCustom, 0, 100, 1, 100, "", "Algorithm", kStepped, kLinear, 0, kNoTexts},
    {35, "Filter Type", kTypeEnum, kUnitCustom, 0, 10, 1, 0, "", "Filter", kStepped, kLinear, 0, kFilterTypeTexts},
    {36, "Filter Cutoff", kTypeDouble, kUnitCustom, 30, 20000, 1, 20000, "Hz", "Filter", 0, kPowCurve, 3, kNoTexts},
    {37, "Filter Resonance", kTypeDouble, kUnitCustom, 0, 100, 1, 0, "", "", 0, kLinear, 0, kNoTexts},
    {38, "Filter Velocity Sensitivity", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "", kStepped, kLinear, 0, kNoTexts},
    {39, "LFO 1 Waveform", kTypeEnum, kUnitCustom, 0, 5, 1, 0, "WAVEFORM", "", kStepped, kLinear, 0, kLfoWaveformTexts},
    {40, "LFO 1 Rate", kTypeDouble, kUnitFrequency, 0.01, 50, 0.01, 0.25, "Hz", "LFO", 0, kExp, 0, kNoTexts},
    {41, "LFO 1 Rate", kTypeEnum, kUnitCustom, 0, 15, 1, 10, "", "", kStepped, kLinear, 0, kLfoDivisionTexts},
    {42, "LFO 1 Sync", kTypeBool, kUnitCustom, 0, 1, 1, 1, "", "LFO 1", kStepped, kLinear, 0, kOffOnTexts},
    {43, "LFO 1 Free", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "LFO 1", kStepped, kLinear, 0, kOffOnTexts},
    {44, "LFO 1 Delay", kTypeDouble, kUnitCustom, 0, 5000, 1, 0, "ms", "LFO", 0, kPowCurve, 3, kNoTexts},
    {45, "LFO 2 Waveform", kTypeEnum, kUnitCustom, 0, 5, 1, 0, "WAVEFORM", "", kStepped, kLinear, 0, kLfoWaveformTexts},
    {46, "LFO 2 Rate", kTypeDouble, kUnitFrequency, 0.01, 50, 0.01, 0.25, "Hz", "LFO", 0, kExp, 0, kNoTexts},
    {47, "LFO 2 Rate", kTypeEnum, kUnitCustom, 0, 15, 1, 7, "", "", kStepped, kLinear, 0, kLfoDivisionTexts},
    {48, "LFO 2 Sync", kTypeBool, kUnitCustom, 0, 1, 1, 1, "", "LFO 2", kStepped, kLinear, 0, kOffOnTexts},
    {49, "LFO 2 Free", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "LFO 2", kStepped, kLinear, 0, kOffOnTexts},
    {50, "LFO 2 Delay", kTypeDouble, kUnitCustom, 0, 5000, 1, 0, "ms", "LFO", 0, kPowCurve, 3, kNoTexts},
    {51, "Mod 1 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {52, "Mod 1 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {53, "Mod 1 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {54, "Mod 2 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {55, "Mod 2 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {56, "Mod 2 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {57, "Mod 3 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {58, "Mod 3 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {59, "Mod 3 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {60, "Mod 4 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {61, "Mod 4 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {62, "Mod 4 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {63, "Mod 5 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {64, "Mod 5 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {65, "Mod 5 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {66, "Mod 6 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {67, "Mod 6 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {68, "Mod 6 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {69, "Mod 7 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {70, "Mod 7 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {71, "Mod 7 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {72, "Mod 8 Source", kTypeEnum, kUnitCustom, 0, 8, 1, 0, "SOURCE", "", kStepped, kLinear, 0, kModSourceTexts},
    {73, "Mod 8 Destination", kTypeEnum, kUnitCustom, 0, 17, 1, 0, "DESTINATION", "", kStepped, kLinear, 0, kModDestinationTexts},
    {74, "Mod 8 Amount", kTypeDouble, kUnitCustom, -100, 100, 0.1, 0, "", "Mod", 0, kBipolarPowCurve, 3, kNoTexts},
    {75, "Chorus Stage I", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Chorus", kStepped, kLinear, 0, kOffOnTexts},
    {76, "Chorus Stage II", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Chorus", kStepped, kLinear, 0, kOffOnTexts},
    {77, "Chorus Mod Depth", kTypeInt, kUnitCustom, 0, 100, 1, 50, "", "", kStepped, kLinear, 0, kNoTexts},
    {78, "Chorus Mix Dry/Wet", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "", kStepped, kLinear, 0, kMixTexts},
    {79, "Distortion Gain", kTypeDouble, kUnitDB, 0, 24, 0.5, 0, "dB", "", 0, kLinear, 0, kNoTexts},
    {80, "Distortion Shape", kTypeDouble, kUnitCustom, 0, 10, 0.1, 0, "", "", 0, kLinear, 0, kNoTexts},
    {81, "Distortion Max Vol", kTypeDouble, kUnitDB, -40, 0, 0.1, -40, "dB", "", 0, kLinear, 0, kNoTexts},
    {82, "Distortion Mix Dry/Wet", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "", kStepped, kLinear, 0, kMixTexts},
    {83, "Delay Sync", kTypeBool, kUnitCustom, 0, 1, 1, 1, "", "Delay", kStepped, kLinear, 0, kOffOnTexts},
    {84, "Delay Time", kTypeDouble, kUnitCustom, 5, 2000, 1, 200, "ms", "", 0, kLinear, 0, kNoTexts},
    {85, "Delay Time", kTypeEnum, kUnitCustom, 0, 13, 1, 5, "", "", kStepped, kLinear, 0, kDelayDivisionTexts},
    {86, "Delay Feedback", kTypeInt, kUnitCustom, 0, 100, 1, 30, "", "", kStepped, kLinear, 0, kNoTexts},
    {87, "Delay Ping-Pong Width", kTypeDouble, kUnitCustom, 0, 100, 1, 0, "", "", 0, kLinear, 0, kNoTexts},
    {88, "Delay Mix Dry/Wet", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "", kStepped, kLinear, 0, kMixTexts},
    {89, "Pitchbend Range", kTypeInt, kUnitCustom, 0, 12, 1, 2, "semitones", "", kStepped, kLinear, 0, kNoTexts},
    {90, "Note Glide Time", kTypeDouble, kUnitMilliseconds, 0, 500, 1, 0, "ms", "", 0, kLinear, 0, kNoTexts},
    {91, "Gain", kTypeDouble, kUnitDB, -70, 24, 0.5, 0, "dB", "", 0, kLinear, 0, kNoTexts},
    {92, "MPE", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "MPE", kStepped | kCannotAutomate, kLinear, 0, kOffOnTexts},
    {93, "Pitch Drift", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "", kStepped, kLinear, 0, kNoTexts},
    {94, "Monophonic Mode", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Output", kStepped, kLinear, 0, kOffOnTexts},
    {95, "Vintage DAC Emulation", kTypeBool, kUnitCustom, 0, 1, 1, 0, "", "Output", kStepped, kLinear, 0, kOffOnTexts},
    {96, "Reverb Reflection", kTypeInt, kUnitCustom, 0, 100, 1, 50, "", "", kStepped, kLinear, 0, kNoTexts},
    {97, "Reverb Predelay", kTypeInt, kUnitCustom, 0, 200, 1, 0, "ms", "", kStepped, kLinear, 0, kNoTexts},
    {98, "Reverb HF Damping", kTypeInt, kUnitCustom, 0, 100, 1, 30, "", "", kStepped, kLinear, 0, kNoTexts},
    {99, "Reverb Mix Dry/Wet", kTypeInt, kUnitCustom, 0, 100, 1, 0, "", "", kStepped, kLinear, 0, kMixTexts},
    {100, "Transpose", kTypeInt, kUnitCustom, -24, 24, 1, 0, "semitones", "", kStepped, kLinear, 0, kNoTexts},
};
// clang-format on

void ExpectShape(const IParam& param, EShapeKind kind, double exponent)
{
  // The shape is known only through its base class, so its kind is found by dynamic_cast, which
  // yields null for any other class. The exponent argument is ignored for the linear and
  // exponential kinds.
  const IParam::Shape& shape = param.GetShape();
  switch (kind)
  {
  case kLinear:
    EXPECT_NE(dynamic_cast<const IParam::ShapeLinear*>(&shape), nullptr);
    break;
  case kExp:
    EXPECT_NE(dynamic_cast<const IParam::ShapeExp*>(&shape), nullptr);
    break;
  case kPowCurve:
  {
    const auto* pow = dynamic_cast<const IParam::ShapePowCurve*>(&shape);
    // ASSERT leaves this function on failure, so the null pointer is not dereferenced on the next
    // line. The calling test carries on with its remaining checks.
    ASSERT_NE(pow, nullptr);
    EXPECT_EQ(pow->mShape, exponent);
    break;
  }
  case kBipolarPowCurve:
  {
    const auto* pow = dynamic_cast<const ShapePowCurve*>(&shape);
    ASSERT_NE(pow, nullptr);
    EXPECT_EQ(pow->mShape, exponent);
    // The bipolar rows use exponent 3. An odd power keeps the sign of a negative input by itself:
    // -0.5 cubed is -0.125.
    EXPECT_FALSE(pow->mIsEven);
    break;
  }
  }
}

void ExpectTexts(const IParam& param, const std::vector<std::string>& texts)
{
  // The counts have to match before the loop starts, since the loop runs over the parameter's
  // count and would read past the end of a shorter expected list.
  ASSERT_EQ(param.NDisplayTexts(), static_cast<int>(texts.size()));
  for (int i = 0; i < param.NDisplayTexts(); ++i)
  {
    // Starting at -1, which is no text's index, makes the check below fail if the call leaves the
    // value unset.
    double value = -1.0;
    EXPECT_EQ(std::string(param.GetDisplayTextAtIdx(i, &value)), texts[i]) << "text " << i;
    EXPECT_EQ(value, i) << "text " << i;
  }
}
} // namespace

TEST(KorvaParameters, EveryParameterIsDeclaredAsTheTableGivesIt)
{
  // A changed parameter count stops the build here, a reminder that the table needs a row added or
  // removed.
  static_assert(kNumParams == 101);
  // The size is asserted first because the loop indexes the table by parameter number.
  ASSERT_EQ(std::size(kExpectedParams), static_cast<size_t>(kNumParams));
  const ParamHolder holder;
  for (int i = 0; i < kNumParams; ++i)
  {
    const ExpectedParam& row = kExpectedParams[i];
    // Stops the test at the first misplaced row; going on would report mismatches for the rows
    // after it as well.
    ASSERT_EQ(row.index, i);
    const IParam& param = holder.params[i];
    // Adds the index and name to each failure in this pass of the loop, including those raised
    // inside ExpectShape and ExpectTexts, whose own messages do not say which parameter they
    // concern.
    SCOPED_TRACE("parameter " + std::to_string(i) + " " + row.name);
    EXPECT_STREQ(param.GetName(), row.name);
    EXPECT_EQ(param.Type(), row.type);
    EXPECT_EQ(param.Unit(), row.unit);
    // Limits, step and default are compared exactly, without tolerance: they have to be the
    // declared numbers themselves.
    EXPECT_EQ(param.GetMin(), row.min);
    EXPECT_EQ(param.GetMax(), row.max);
    EXPECT_EQ(param.GetStep(), row.step);
    EXPECT_EQ(param.GetDefault(), row.defaultValue);
    // Nothing has set a value yet, so a freshly declared parameter must already stand at its
    // default.
    EXPECT_EQ(param.Value(), row.defaultValue);
    // A value named by a display text shows no label, so the label of a parameter with texts (every
    // value has one) is never visible; the others show theirs.
    EXPECT_STREQ(param.GetLabel(), row.texts == kNoTexts ? row.label : "");
    EXPECT_STREQ(param.GetGroup(), row.group);
    EXPECT_EQ(param.Flags(), row.flags);
    ExpectShape(param, row.shape, row.exponent);
    ExpectTexts(param, ExpectedTexts(row.texts));
  }
}

namespace
{
// The expected string is the whole display: a named value stands alone, while a number is followed
// by a space and its label if there is one.
struct DisplayCase
{
  int index;
  double value;
  const char* withLabel;
};
} // namespace

TEST(KorvaParameters, ValuesShowTheirTextsAndLabels)
{
  // The decimals follow the step in the table: 0.01 gives "440.50 Hz", 0.1 gives "-12.5" and 1
  // gives "1500 ms". Algorithm 15 reads "16" because its texts count from 1.
  const DisplayCase cases[] = {
      {kParamOpAWaveform, 4, "TX W2"},
      {kParamOpBInverseWaveform, 1, "On"},
      {kParamOpCOffset, 440.5, "440.50 Hz"},
      {kParamOpDVelocityToFrequency, -50, "-50 %"},
      {kParamOpAPhase, 90, "90 deg"},
      {kParamAlgorithm, 15, "16"},
      {kParamFilterType, 10, "Formant U"},
      {kParamLfo1Rate, 0.25, "0.25 Hz"},
      {kParamLfo2Delay, 1500, "1500 ms"},
      {kParamMod3Destination, 9, "Op D Feedback"},
      {kParamMod8Amount, -12.5, "-12.5"},
      {kParamChorusMix, 0, "100/0"},
      {kParamReverbMix, 25, "75/25"},
      {kParamDistortionMix, 100, "0/100"},
      {kParamDistortionMaxVolume, -40, "-40.0 dB"},
      {kParamGain, -3.5, "-3.5 dB"},
      {kParamPitchBendRange, 2, "2 semitones"},
      {kParamGlideTime, 120, "120 ms"},
      {kParamDelayTime, 200, "200 ms"},
  };
  ParamHolder holder;
  for (const DisplayCase& c : cases)
  {
    IParam& param = holder.params[c.index];
    SCOPED_TRACE(param.GetName());
    // Set takes the plain value, not the normalized one, so 440.5 here means 440.5 Hz.
    param.Set(c.value);
    std::string display;
    param.GetDisplayWithLabel(display);
    EXPECT_EQ(display, c.withLabel);
  }
}

TEST(KorvaParameters, DefaultsShowTheirTexts)
{
  // Nothing is set on this holder, so the texts are those of the declared defaults. LFO 1 defaults
  // to 10 and the delay to 5, and both read "1/8T" because each index belongs to its own list.
  const ParamHolder holder;
  const std::pair<int, const char*> cases[] = {
      {kParamLfo1RateSynced, "1/8T"}, {kParamLfo2RateSynced, "1/4T"},         {kParamDelayTimeSynced, "1/8T"},
      {kParamChorusMix, "100/0"},     {kParamFilterType, "Lowpass 6 db/Oct"}, {kParamLfo1Sync, "On"},
      {kParamMod1Source, "-"},
  };
  for (const auto& [index, text] : cases)
  {
    std::string display;
    holder.params[index].GetDisplayWithLabel(display);
    EXPECT_EQ(display, text) << holder.params[index].GetName();
  }
}

TEST(KorvaParameters, FilterCutoffFollowsItsCubicCurve)
{
  ParamHolder holder;
  IParam& cutoff = holder.params[kParamFilterCutoff];
  cutoff.SetNormalized(0.5);
  // Half way up the knob is 0.5 cubed, or 0.125, of the 19970 Hz span above 30 Hz, which comes to
  // 2526.25 Hz.
  EXPECT_DOUBLE_EQ(cutoff.Value(), 30.0 + 0.125 * 19970.0);
  std::string display;
  cutoff.GetDisplayWithLabel(display);
  EXPECT_EQ(display, "2526 Hz");
  // The quarter of a hertz missing from the display is still in the stored value: starting from
  // 2526 the way back would miss 0.5 by far more than this tolerance.
  EXPECT_NEAR(cutoff.GetNormalized(), 0.5, 1e-12);
}

// Takes each text of each parameter through StringToValue. Two equal texts in one list would fail,
// since a single string cannot read back as two values. Parameters without texts pass through
// without a check.
TEST(KorvaParameters, EveryDisplayTextReadsBackAsItsValue)
{
  const ParamHolder holder;
  for (const IParam& param : holder.params)
    for (int i = 0; i < param.NDisplayTexts(); ++i)
    {
      double value = -1.0;
      const char* text = param.GetDisplayTextAtIdx(i, &value);
      EXPECT_EQ(param.StringToValue(text), value) << param.GetName() << " \"" << text << "\"";
    }
}

namespace
{
// The value is what StringToValue must return, after any clamping or stepping.
struct TextCase
{
  int index;
  const char* text;
  double value;
};
} // namespace

TEST(KorvaParameters, TypedTextsBecomeValues)
{
  // Numbers are fitted to the parameter: the gain stops at its maximum of 24, and 33.6 goes to 34
  // on a level with step 1. For a mix, "70/30" matches a text and yields the wet share, 30, the
  // same scale a plain number uses.
  const TextCase cases[] = {
      {kParamGain, "-3.5", -3.5},
      {kParamGain, "99", 24.0},       // clamped
      {kParamOpALevel, "33.6", 34.0}, // stepped
      {kParamOpARatio, "1.5", 1.5},
      {kParamMod1Amount, "12.5", 12.5},
      {kParamFilterCutoff, "2526", 2526.0},
      {kParamReverbMix, "70/30", 30.0}, // a mix text
      {kParamReverbMix, "40", 40.0},    // a plain number is the wet share
      {kParamOpAWaveform, "TX W12", 14.0},
      {kParamOpAWaveform, "Saw ", 0.0}, // no exact text: an enumerated value falls to 0
      {kParamMpe, "On", 1.0},
      {kParamMpe, "1", 0.0}, // booleans take only their texts
  };
  // The holder is const: StringToValue returns the result without storing it, so several rows can
  // use the same parameter.
  const ParamHolder holder;
  for (const TextCase& c : cases)
    EXPECT_EQ(holder.params[c.index].StringToValue(c.text), c.value)
        << holder.params[c.index].GetName() << " \"" << c.text << "\"";
}

// The names are compared with the lists used for the parameter texts, and the factors with numbers
// at the same index. A reordering of only the names or only the factors, which would pair a
// division with the wrong speed, fails here.
TEST(KorvaParameters, TempoDivisionTablesHoldTheirFactors)
{
  const std::vector<std::string> lfoNames = ExpectedTexts(kLfoDivisionTexts);
  // A factor is the number of cycles per quarter-note beat, and the rate in Hz is factor x BPM /
  // 60: "1/8" at 120 gives 4 Hz. Dotted values are held as 0.66665 and its multiples and compared
  // exactly, so writing 2/3 instead would fail.
  const float lfoFactors[] = {0.03125f,  0.0625f, 0.125f, 0.25f,    0.5f, 0.66665f, 1.0f, 1.5f,
                              1.333325f, 2.0f,    3.0f,   2.66665f, 4.0f, 6.0f,     8.0f, 16.0f};
  // Both expected lists hold 16 entries, so the count is asserted before it bounds the loop.
  ASSERT_EQ(kNumLfoDivisions, 16);
  for (int i = 0; i < kNumLfoDivisions; ++i)
  {
    // The right side is a std::string, so the characters are compared, not pointers.
    EXPECT_EQ(kLfoDivisionNames[i], lfoNames[i]);
    EXPECT_EQ(kLfoDivisionFactors[i], lfoFactors[i]) << kLfoDivisionNames[i];
  }

  const std::vector<std::string> delayNames = ExpectedTexts(kDelayDivisionTexts);
  // These are the same cycles per beat as for the LFO, but a delay uses the inverse, so the large
  // factors at the start are the short times: 16 at 120 BPM is 31.25 ms and 0.125 is 4000 ms.
  const double delayFactors[] = {16, 8, 6, 4, 2.66665, 3, 2, 1.333325, 1.5, 1, 0.66665, 0.5, 0.25, 0.125};
  ASSERT_EQ(kNumDelayDivisions, 14);
  for (int i = 0; i < kNumDelayDivisions; ++i)
  {
    EXPECT_EQ(kDelayDivisionNames[i], delayNames[i]);
    EXPECT_EQ(kDelayDivisionFactors[i], delayFactors[i]) << kDelayDivisionNames[i];
  }

  // "1/8" at 120 beats per minute repeats every 250 ms.
  const float eighth = static_cast<float>(kDelayDivisionFactors[6]);
  EXPECT_DOUBLE_EQ(1000.0 / (eighth * 120.0 / 60.0), 250.0);
}

TEST(KorvaParameters, ModAmountUsesTheBipolarCubicCurve)
{
  // The normalized position is first spread to -1..1 and then cubed: 0.9 becomes 0.8, and 0.512 x
  // 100 is 51.2. Likewise 0.25 becomes -0.5 and gives -12.5, so the curve is fine around the
  // middle and coarse at the ends.
  const std::pair<double, double> points[] = {
      {0.0, -100.0}, {0.25, -12.5}, {0.5, 0.0}, {0.75, 12.5}, {0.9, 51.2}, {1.0, 100.0},
  };
  ParamHolder holder;
  IParam& amount = holder.params[kParamMod1Amount];
  for (const auto& [normalized, value] : points)
  {
    // FromNormalized and ToNormalized are checked as a pair, so the curve and its inverse have to
    // agree at the same six points, both ends and the centre included.
    EXPECT_NEAR(amount.FromNormalized(normalized), value, 1e-9) << normalized;
    EXPECT_NEAR(amount.ToNormalized(value), normalized, 1e-12) << value;
  }
  amount.SetNormalized(0.9);
  std::string display;
  amount.GetDisplayWithLabel(display);
  EXPECT_EQ(display, "51.2");
  EXPECT_EQ(amount.GetShape().GetDisplayType(), 2);
}

// Tests the curve class by itself, without a declared parameter. The declared mod amounts all use
// exponent 3, so even and fractional exponents are covered only here.
TEST(BipolarShapePowCurve, EvenExponentsKeepTheSignAndClonesTruncate)
{
  IParam param; // the curve ignores the parameter's range
  const ShapePowCurve square(2.0);
  EXPECT_TRUE(square.mIsEven);
  // Position 0.25 spreads to -0.5, whose square is 0.25; the sign has to be put back to get -25.
  // Otherwise 0.25 and 0.75 would give the same value and the lower half of the knob would mirror
  // the upper.
  EXPECT_DOUBLE_EQ(square.NormalizedToValue(0.25, param), -25.0);
  EXPECT_DOUBLE_EQ(square.NormalizedToValue(0.75, param), 25.0);
  EXPECT_DOUBLE_EQ(square.NormalizedToValue(0.0, param), -100.0);
  // The way back takes the root of the size and restores the sign: -25 gives -0.5, which is
  // position 0.25.
  EXPECT_DOUBLE_EQ(square.ValueToNormalized(-25.0, param), 0.25);
  EXPECT_DOUBLE_EQ(square.ValueToNormalized(25.0, param), 0.75);

  // A clone drops the fraction and does not round: 2.9 becomes 2, not 3.
  const std::pair<double, double> clones[] = {{3.7, 3.0}, {2.9, 2.0}, {1.0, 1.0}};
  for (const auto& [exponent, whole] : clones)
  {
    // The curve being cloned is a temporary that ends with this statement, so the clone must stand
    // on its own when it is examined below.
    const auto clone = ShapePowCurve(exponent).Clone();
    const auto* curve = dynamic_cast<const ShapePowCurve*>(clone.get());
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->mShape, whole);
    // Evenness has to match the truncated exponent: 2.9 clones to an even curve. Of the three
    // results, 2 is the only even one.
    EXPECT_EQ(curve->mIsEven, whole == 2.0);
  }
}

TEST(KorvaParameters, MissingParameterObjectIsReported)
{
  // A plain array is used because ParamHolder's callback has no way to answer with null.
  std::array<IParam, kNumParams> params;
  // One null among otherwise valid pointers is enough: the declaration has to throw
  // std::invalid_argument instead of skipping the gain parameter.
  EXPECT_THROW(
      DeclareKorvaParameters([&](int index) { return index == kParamGain ? nullptr : &params[index]; }),
      std::invalid_argument);
}
