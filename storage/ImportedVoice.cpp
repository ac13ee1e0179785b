/*
 * Translates an imported voice of four FM operators into the text of a preset.
 * ImportedVoiceToPresetJson asks ToParamEntry for every parameter index in turn, which takes the
 * value from OperatorValue or GlobalValue, and then adds four operator envelopes and two fixed
 * modulation envelopes. The envelope helpers turn rates into milliseconds by way of distances in
 * dB. Names and values are found by position, so the tables here must keep the order of the
 * parameter indexes.
 */
#include "storage/ImportedVoice.h"

#include "engine/patch/KorvaParameters.h"
#include "storage/PresetFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace storage
{

namespace
{
using json::Json;

constexpr double kMaxStageMs = 5000.0;
constexpr double kFloorDb = -96.0;
// -96 dB as a linear level, about 0.000016; Db uses it in place of zero.
const double kFloorLevel = std::pow(10.0, kFloorDb / 20.0);

// The entry names of the parameters that are not the operators' (indexes 32..100).
constexpr const char* kGlobalEntryNames[] = {
    "FM Algorithm", "Feedback (Operator D)", "FM Amount", "Filter Type", "Filter Cutoff", "Filter Resonance",
    "Filter Velocity Sensitivity", "LFO 1 Waveform", "LFO 1 Rate", "LFO 1 Rate", "LFO 1 Sync", "LFO 1 Free",
    "LFO 1 Delay", "LFO 2 Waveform", "LFO 2 Rate", "LFO 2 Rate", "LFO 2 Sync", "LFO 2 Free", "LFO 2 Delay",
    "Mod 1 Source", "Mod 1 Destination", "Mod 1 Amount", "Mod 2 Source", "Mod 2 Destination", "Mod 2 Amount",
    "Mod 3 Source", "Mod 3 Destination", "Mod 3 Amount", "Mod 4 Source", "Mod 4 Destination", "Mod 4 Amount",
    "Mod 5 Source", "Mod 5 Destination", "Mod 5 Amount", "Mod 6 Source", "Mod 6 Destination", "Mod 6 Amount",
    "Mod 7 Source", "Mod 7 Destination", "Mod 7 Amount", "Mod 8 Source", "Mod 8 Destination", "Mod 8 Amount",
    "Chorus Stage I", "Chorus Stage II", "Chorus Mod Depth", "Chorus Mix", "Distortion Gain", "Distortion Shape",
    "Distortion Max Vol", "Distortion Mix", "Delay Sync", "Delay Time", "Delay Time", "Delay Feedback",
    "Delay Ping-Pong Width", "Delay Mix", "Pitchbend Range", "Glide", "Gain", "MPE", "Pitch Drift",
    "Monophonic Mode", "Vintage DAC Emulation", "Reverb Reflection", "Reverb Predelay", "Reverb HF Damping",
    "Reverb Mix", "Transpose"};
// Catches a missing or extra name, but not a wrong order.
static_assert(std::size(kGlobalEntryNames) == kNumParams - kParamAlgorithm);

// The positions are the field numbers that OperatorValue switches on.
constexpr const char* kOperatorFieldNames[] = {"Waveform", "Inverse",  "Ratio",    "Offset", "Phase",
                                               "Velocity > Frequency", "Velocity Sense", "Level"};
static_assert(std::size(kOperatorFieldNames) == kParamsPerOperator);

constexpr int kModSourceLfo1 = 3;
constexpr int kModDestGlobalPitch = 13;
constexpr int kModDestOpALevel = 1;

// Index 18 gives 18 / 8 = 2 and 18 % 8 = 2, hence "Operator C Ratio".
std::string EntryName(int index)
{
  if (index < kParamAlgorithm)
  {
    std::string name = "Operator A ";
    // Position 9 is the letter A in "Operator A ".
    name[9] = static_cast<char>('A' + index / kParamsPerOperator);
    return name + kOperatorFieldNames[index % kParamsPerOperator];
  }
  return kGlobalEntryNames[index - kParamAlgorithm];
}

// Milliseconds of an envelope rate 0..31 at full distance: 0.6 ms at 31, about 27.8 s at 0.
double RateBaseMs(int rate)
{
  const int r = std::clamp(rate, 0, 31);
  // Two rate steps double or halve the time: rate 31 gives 0.6 ms, rate 29 gives 1.2 ms and rate 9
  // gives 0.6 * 2^11 = 1228.8 ms.
  return 0.6 * std::pow(2.0, (62.0 - 2.0 * r) / 4.0);
}

// The release rate 0..15 runs at the speed of rate 2 x RR + 1.
double ReleaseBaseMs(int releaseRate)
{
  // A releaseRate of 15 becomes rate 31, 0.6 ms; 0 becomes rate 1, about 19.7 s before the cap in
  // StageMs.
  return RateBaseMs(2 * std::clamp(releaseRate, 0, 15) + 1);
}

double Db(double level)
{
  if (level > 1.0) return 0.0;
  // The floor keeps log10 away from zero, so silence is -96 dB and not minus infinity.
  return 20.0 * std::log10(std::max(level, kFloorLevel));
}

// A stage runs the part of the rate's full-scale time that its distance in dB takes of 96 dB.
double StageMs(double baseMs, double distanceDb)
{
  // At rate 9, 48 dB take half of 1228.8 ms, 614.4 ms. At rate 1 the half would be about 9.8 s and
  // is cut to 5000 ms.
  return std::min(kMaxStageMs, baseMs * std::min(1.0, std::abs(distanceDb) / -kFloorDb));
}

double OperatorValue(const ImportedOperator& op, int field)
{
  switch (field)
  {
  // Values 1 to 7 become 4 to 10, so waveforms 1 to 3 are not produced by them.
  case 0: return op.mOSW == 0 ? 0.0 : op.mOSW + 3.0; // OSW 1..7 are "TX W2".."TX W8"
  case 2:
  {
    constexpr double kDetuneBelow[] = {-0.0015, -0.001, -0.0005};
    // A detune of 3 is the centre: with a ratio of 2, a detune of 5 gives 2.001 and 1 gives 1.999.
    // Values below 0 count as 0; there is no upper limit.
    const double detune = op.mDET < 3 ? kDetuneBelow[std::max(op.mDET, 0)] : (op.mDET - 3) * 0.0005;
    // A fixed-frequency operator has ratio 0, so that just the detune remains here, and its
    // frequency goes into the offset field below.
    return (op.mFixed ? 0.0 : op.mRatio) + detune;
  }
  case 3: return op.mFixed ? op.mFixedFrequency : 0.0;
  case 6: return op.mKVS / 7.0 * 100.0;
  // The exponent lifts the middle of the range: 99 gives 100, but 50 gives about 54.1 and not
  // 50.5. The input must not be negative, as pow would then give NaN.
  case 7: return std::pow((op.mOUT / 99.0 * 100.0) * 0.01, 0.9) * 100.0;
  default: return 0.0; // inverse, phase, velocity to frequency
  }
}

bool PitchModulated(const ImportedVoice& v)
{
  return v.mPMS >= 1 && v.mPMD >= 1;
}

// Needs both depths and the operator's own switch; otherwise GlobalValue leaves that operator's
// modulation slot at 0.
bool AmplitudeModulated(const ImportedVoice& v, int op)
{
  return v.mAMS > 0 && v.mAMD > 0 && v.mOperators[static_cast<size_t>(op)].mAME;
}

double GlobalValue(const ImportedVoice& v, int index)
{
  // Slots 2 to 5 serve operators A to D, slot 1 being used for pitch. This relies on source,
  // destination and amount following each other in every slot: kParamMod2Source + 4 is operator 1,
  // remainder 1, so its value is the destination for operator B's level.
  if (index >= kParamMod2Source && index <= kParamMod5Amount)
  {
    const int op = (index - kParamMod2Source) / kParamsPerModSlot;
    if (!AmplitudeModulated(v, op)) return 0.0;
    switch ((index - kParamMod2Source) % kParamsPerModSlot)
    {
    case 0: return kModSourceLfo1;
    case 1: return kModDestOpALevel + op;
    // An mAMS of 3 with an mAMD of 99 gives 50, an mAMS of 1 about 16.7.
    default: return v.mAMS * (v.mAMD / 99.0) / 3.0 * 50.0;
    }
  }
  switch (index)
  {
  // Algorithm 7 is number 15 among the preset's algorithms; the other numbers are taken over
  // unchanged.
  case kParamAlgorithm: return v.mALG == 7 ? 15.0 : v.mALG;
  case kParamFeedback: return v.mFB / 7.0 * 100.0;
  case kParamFmAmount: return 100.0;
  case kParamFilterCutoff: return 20000.0;
  case kParamLfo1Waveform: return v.mLfoWave + 1.0; // saw, square, triangle, sample and hold
  // The exponent spreads out the slow end: 99 gives 50, while 50 gives about 13.7.
  case kParamLfo1Rate: return std::pow(v.mLfoSpeed / 99.0, 1.9) * 50.0;
  case kParamLfo1Free: return v.mLfoSync ? 1.0 : 0.0;
  case kParamLfo1Delay: return v.mLfoDelay / 99.0 * 5000.0;
  case kParamMod1Source: return PitchModulated(v) ? kModSourceLfo1 : 0.0;
  case kParamMod1Destination: return PitchModulated(v) ? kModDestGlobalPitch : 0.0;
  // An mPMS of 5 with an mPMD of 50 gives 5 * 50 * 0.02 = 5.
  case kParamMod1Amount: return PitchModulated(v) ? v.mPMS * v.mPMD * 0.02 : 0.0;
  case kParamDistortionMaxVolume: return -40.0;
  case kParamDelaySync: return 1.0;
  case kParamPitchBendRange: return v.mPitchBendRange;
  case kParamGlideTime: return v.mPortamentoTime / 99.0 * 500.0;
  case kParamMonophonic: return v.mMono ? 1.0 : 0.0;
  case kParamTranspose: return v.mTranspose;
  // Parameters without a case are written as 0 and not left out, so one that needs another value
  // must get its own case.
  default: return 0.0;
  }
}

Json Stage(double start, double end, double timeMs)
{
  Json stage = Json::object();
  stage["start"] = start;
  stage["end"] = end;
  stage["time"] = timeMs;
  return stage;
}

Json Envelope(const std::string& name, bool sustain, int sustainIndex, Json stages)
{
  Json envelope = Json::object();
  envelope["name"] = name;
  envelope["sustain"] = sustain;
  envelope["sustainIndex"] = sustainIndex;
  envelope["loop"] = false;
  envelope["stages"] = std::move(stages);
  return envelope;
}

// Attack to full level, first decay to D1L, second decay to 0 (or holding at D1L when D2R is 0),
// release to 0; held at the release stage's start while the key is down.
Json OperatorEnvelope(const ImportedOperator& op, int number)
{
  const double level = op.mD1L / 15.0;
  // Without a second decay the third stage stays at its level and takes 0 ms, and the envelope is
  // marked as sustaining.
  const bool secondDecay = op.mD2R != 0;
  const double decayEnd = secondDecay ? 0.0 : level;
  // With a second decay the release is timed over the full 96 dB, wherever the level stands at
  // key-up. Without one it is timed from the held level; a level of 0 counts as 1, as it would
  // otherwise give a release of 0 ms.
  const double releaseFrom = std::min(1.0, secondDecay ? 1.0 : (level > 0.0 ? level : 1.0));
  Json stages = Json::array();
  // The attack takes the rate's full time whatever the distance; rates 0 to 4 all reach the 5000
  // ms cap.
  stages.push_back(Stage(0.0, 1.0, std::min(kMaxStageMs, RateBaseMs(op.mAR))));
  stages.push_back(Stage(1.0, level, StageMs(RateBaseMs(op.mD1R), Db(std::min(level, 1.0)))));
  stages.push_back(Stage(level, decayEnd, StageMs(RateBaseMs(op.mD2R), Db(level) - Db(decayEnd))));
  // With D1L 3 and no second decay the level is 0.2, about -14 dB, so the release takes 82 / 96 of
  // the rate's time.
  stages.push_back(Stage(decayEnd, 0.0, StageMs(ReleaseBaseMs(op.mRR), Db(releaseFrom) - kFloorDb)));
  return Envelope("Op Env " + std::to_string(number), !secondDecay, 3, std::move(stages));
}

// The same for every voice apart from the number in the name: an immediate rise to 1, a 500 ms
// stage at 1, then 40 ms down to 0 from the sustain index, 2.
Json ModEnvelope(int number)
{
  Json stages = Json::array();
  stages.push_back(Stage(0.0, 1.0, 0.0));
  stages.push_back(Stage(1.0, 1.0, 500.0));
  stages.push_back(Stage(1.0, 0.0, 40.0));
  return Envelope("Mod Env " + std::to_string(number), true, 2, std::move(stages));
}
} // namespace

Json ImportedVoice::ToParamEntry(int index) const
{
  Json entry = Json::object();
  entry["index"] = index;
  // An index out of range gives an entry with nothing but its index. It must return before the
  // name and operator lookups, which would read outside their arrays.
  if (index < 0 || index >= kNumParams) return entry;
  entry["name"] = EntryName(index);
  entry["value"] = index < kParamAlgorithm
                       ? OperatorValue(mOperators[static_cast<size_t>(index / kParamsPerOperator)],
                                       index % kParamsPerOperator)
                       : GlobalValue(*this, index);
  return entry;
}

std::string ImportedVoicePresetName(const std::string& storedName)
{
  // Trailing white space goes, leading spaces stay, and a name of blanks becomes empty.
  const size_t end = storedName.find_last_not_of(" \t\n\v\f\r");
  std::string name = end == std::string::npos ? std::string() : storedName.substr(0, end + 1);
  for (char& c : name)
    if (static_cast<unsigned char>(c) >= 0x80) c = '_';
  return name;
}

std::optional<std::string> ImportedVoiceToPresetJson(const ImportedVoice& voice, int parameterCount)
{
  try
  {
    Json document = Json::object();
    document["plugin"] = kPresetPluginName;
    document["version"] = kPresetFileVersion;
    document["name"] = ImportedVoicePresetName(voice.mName);
    Json parameters = Json::array();
    // A parameterCount above kNumParams adds entries that hold just an index; a smaller one leaves
    // out the last parameters.
    for (int i = 0; i < parameterCount; ++i)
      parameters.push_back(voice.ToParamEntry(i));
    Json opEnvelopes = Json::array();
    // Operators are counted from 0 here, but from 1 in the envelope names.
    for (int op = 0; op < 4; ++op)
      opEnvelopes.push_back(OperatorEnvelope(voice.mOperators[static_cast<size_t>(op)], op + 1));
    Json modEnvelopes = Json::array();
    for (int k = 1; k <= 2; ++k)
      modEnvelopes.push_back(ModEnvelope(k));
    document["parameter"] = std::move(parameters);
    document["opEnvelopes"] = std::move(opEnvelopes);
    document["modEnvelopes"] = std::move(modEnvelopes);
    return json::Print(document);
  }
  catch (...)
  {
    return std::nullopt;
  }
}

} // namespace storage
