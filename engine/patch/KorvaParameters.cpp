/*
 * Gives every parameter object of the synth its name, default, range, step, unit and group.
 * DeclareKorvaParameters wraps the caller's accessor in a ParamDeclarer and passes it to one
 * helper per section; each helper fetches objects by index and initialises them in place, so
 * nothing is created or owned here. Repeated sections (operators, LFOs, modulation slots) are
 * declared by one helper each, which adds an offset to the indexes of the first block. A missing
 * object ends the declaration with an exception, and the parameters handled before it stay
 * initialised.
 */
#include "engine/patch/KorvaParameters.h"

#include "engine/patch/EngineEnums.h"
#include "engine/patch/FmAlgorithm.h"
#include "engine/patch/ParameterEnumTexts.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/ShapePowCurve.h"
#include "engine/patch/TempoDivisions.h"

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

using iplug::IParam;

namespace
{
// Must agree with kNumAlgorithms, the size of the routing table; an algorithm added there gets no
// choice here by itself.
constexpr int kNumAlgorithmChoices = 16;
constexpr int kMixTextLength = 16;
constexpr double kModAmountExponent = 3.0;
constexpr double kSlowStartExponent = 3.0; // cutoff and LFO delay: fine control at the low end

// Turns the accessor into an array-like lookup that yields a reference, so the helpers need no
// null checks of their own.
class ParamDeclarer
{
public:
  explicit ParamDeclarer(ParamAccess getParam) : mGetParam(std::move(getParam)) {}

  // An empty accessor and a null result both throw std::invalid_argument, with the index in the
  // message to show which parameter is absent.
  IParam& operator[](int index) const
  {
    IParam* param = mGetParam ? mGetParam(index) : nullptr;
    if (!param) throw std::invalid_argument("no parameter object for index " + std::to_string(index));
    return *param;
  }

private:
  ParamAccess mGetParam;
};

// N is deduced from the text array, so the number of choices and the number of texts cannot drift
// apart. A text's position is the enum value it stands for: reordering an array changes what
// existing values show.
template <int N>
void InitEnumWithTexts(IParam& param, const std::string& name, int defaultValue,
                       const char* const (&texts)[N], const char* label, int flags, const char* group)
{
  param.InitEnum(name.c_str(), defaultValue, N, label, flags, group);
  for (int i = 0; i < N; ++i)
    param.SetDisplayText(i, texts[i]);
}

void InitOffOn(IParam& param, const std::string& name, bool defaultValue, int flags, const char* group)
{
  param.InitBool(name.c_str(), defaultValue, "", flags, group, "Off", "On");
}

// Dry share, then wet share, in percent: 30 shows "70/30".
void InitDryWetMix(IParam& param, const char* name)
{
  // The stored value is the wet percentage, and the default 0 shows "100/0": chorus, distortion,
  // delay and reverb all start fully dry.
  param.InitInt(name, 0, 0, 100, "", 0, "");
  for (int wet = 0; wet <= 100; ++wet)
  {
    // The longest texts, such as "100/0", take 6 bytes with the terminator.
    char text[kMixTextLength];
    std::snprintf(text, sizeof(text), "%i/%i", 100 - wet, wet);
    param.SetDisplayText(wet, text);
  }
}

// The operator A indexes serve as a template for all four operators. Operator C (op 2) adds 2 x
// kParamsPerOperator to each, which holds only while the four blocks keep the same order and
// spacing in the index enum.
void DeclareOperator(const ParamDeclarer& params, int op)
{
  const int base = op * kParamsPerOperator;
  const std::string prefix = std::string("Operator ") + char('A' + op) + " ";
  // All operators share this group, so only the prefix in the name tells them apart.
  const char* group = "Operator";
  const int defaultLevel = op == 0 ? 100 : 0; // the initial patch sounds operator A alone

  // The names must follow the order of EWaveform, whose values also index the wavetable set.
  InitEnumWithTexts(params[base + kParamOpAWaveform], prefix + "Waveform", kWaveSine, kWaveformNames,
                    "WAVEFORM", 0, group);
  InitOffOn(params[base + kParamOpAInverseWaveform], prefix + "Inverse Waveform", false, 0, group);
  params[base + kParamOpARatio].InitDouble((prefix + "Ratio").c_str(), 1.0, 0.0, 32.0, 0.0001, "", 0, group);
  params[base + kParamOpAOffset].InitDouble((prefix + "Offset").c_str(), 0.0, 0.0, 9999.0, 0.01, "Hz", 0,
                                            group);
  params[base + kParamOpAPhase].InitInt((prefix + "Phase").c_str(), 0, 0, 180, "deg", 0, group);
  params[base + kParamOpAVelocityToFrequency].InitInt((prefix + "Velocity > Frequency").c_str(), 0, -100, 100,
                                                      "%", 0, group);
  params[base + kParamOpAVelocitySense].InitInt((prefix + "Velocity Sense").c_str(), 0, 0, 100, "", 0, group);
  params[base + kParamOpALevel].InitInt((prefix + "Level").c_str(), defaultLevel, 0, 100, "", 0, group);
}

void DeclareAlgorithmAndFilter(const ParamDeclarer& params)
{
  // Values count from 0 and texts from 1: value 0 shows "1" and value 15 shows "16".
  IParam& algorithm = params[kParamAlgorithm];
  algorithm.InitEnum("FM Algorithm", 0, kNumAlgorithmChoices, "ALGORITHM", 0, "Algorithm");
  for (int i = 0; i < kNumAlgorithmChoices; ++i)
    algorithm.SetDisplayText(i, std::to_string(i + 1).c_str());

  params[kParamFeedback].InitInt("Feedback (Operator D)", 0, 0, 100, "", 0, "Algorithm");
  params[kParamFmAmount].InitInt("FM Amount", 100, 0, 100, "", 0, "Algorithm");

  InitEnumWithTexts(params[kParamFilterType], "Filter Type", kFilterLowpass6, kFilterTypeNames, "", 0,
                    "Filter");
  // The default is the top of the range. With exponent 3 the middle of the control gives 30 +
  // 0.125 x 19970, about 2526 Hz, instead of 10015 Hz on a linear scale.
  params[kParamFilterCutoff].InitDouble("Filter Cutoff", 20000.0, 30.0, 20000.0, 1.0, "Hz", 0, "Filter",
                                        IParam::ShapePowCurve(kSlowStartExponent));
  params[kParamFilterResonance].InitDouble("Filter Resonance", 0.0, 0.0, 100.0, 1.0, "", 0, "");
  params[kParamFilterVelocitySense].InitInt("Filter Velocity Sensitivity", 0, 0, 100, "", 0, "");
}

// lfo is 0 or 1; both LFOs share one layout of six parameters.
void DeclareLfo(const ParamDeclarer& params, int lfo, int defaultDivision)
{
  // The distance between the two waveform indexes is the size of an LFO block. It is 0 for the
  // first LFO, and it fits the other five parameters only if both blocks have the same order.
  const int offset = lfo * (kParamLfo2Waveform - kParamLfo1Waveform);
  const std::string prefix = "LFO " + std::to_string(lfo + 1) + " ";
  const std::string ownGroup = "LFO " + std::to_string(lfo + 1);

  InitEnumWithTexts(params[kParamLfo1Waveform + offset], prefix + "Waveform", kLfoSine, kLfoWaveformNames,
                    "WAVEFORM", 0, "");
  params[kParamLfo1Rate + offset].InitFrequency((prefix + "Rate").c_str(), 0.25, 0.01, 50.0, 0.01, 0, "LFO");
  // Has the same name as the rate in Hz above, so the two can be told apart by index but not by
  // name.
  InitEnumWithTexts(params[kParamLfo1RateSynced + offset], prefix + "Rate", defaultDivision,
                    kLfoDivisionNames, "", IParam::kFlagStepped, "");
  InitOffOn(params[kParamLfo1Sync + offset], prefix + "Sync", true, 0, ownGroup.c_str());
  InitOffOn(params[kParamLfo1Free + offset], prefix + "Free", false, 0, ownGroup.c_str());
  // The same curve as the cutoff: the middle of the control gives 5000 x 0.125 = 625 ms.
  params[kParamLfo1Delay + offset].InitDouble((prefix + "Delay").c_str(), 0.0, 0.0, 5000.0, 1.0, "ms", 0,
                                              "LFO", IParam::ShapePowCurve(kSlowStartExponent));
}

// Slots are kParamsPerModSlot indexes apart, and slot 0 is named "Mod 1". A slot starts without
// source or destination and with amount 0.
void DeclareModSlot(const ParamDeclarer& params, int slot)
{
  const int offset = slot * kParamsPerModSlot;
  const std::string prefix = "Mod " + std::to_string(slot + 1) + " ";

  InitEnumWithTexts(params[kParamMod1Source + offset], prefix + "Source", kModSourceNone, kModSourceNames,
                    "SOURCE", 0, "");
  InitEnumWithTexts(params[kParamMod1Destination + offset], prefix + "Destination", kModDestNone,
                    kModDestinationNames, "DESTINATION", 0, "");
  // This is the curve from ShapePowCurve.h, not the IParam one used for the cutoff. On this signed
  // range IParam's curve would put -100 + 0.125 x 200 = -75 in the middle of the control instead
  // of 0.
  params[kParamMod1Amount + offset].InitDouble((prefix + "Amount").c_str(), 0.0, -100.0, 100.0, 0.1, "", 0,
                                               "Mod", ShapePowCurve(kModAmountExponent));
}

void DeclareChorusAndDistortion(const ParamDeclarer& params)
{
  InitOffOn(params[kParamChorusStage1], "Chorus Stage I", false, 0, "Chorus");
  InitOffOn(params[kParamChorusStage2], "Chorus Stage II", false, 0, "Chorus");
  params[kParamChorusDepth].InitInt("Chorus Mod Depth", 50, 0, 100, "", 0, "");
  InitDryWetMix(params[kParamChorusMix], "Chorus Mix Dry/Wet");

  params[kParamDistortionGain].InitGain("Distortion Gain", 0.0, 0.0, 24.0, 0.5, 0, "");
  params[kParamDistortionShape].InitDouble("Distortion Shape", 0.0, 0.0, 10.0, 0.1, "", 0, "");
  // Here the default is the bottom of the range, unlike the output gain, which starts at 0 dB
  // inside its range.
  params[kParamDistortionMaxVolume].InitGain("Distortion Max Vol", -40.0, -40.0, 0.0, 0.1, 0, "");
  InitDryWetMix(params[kParamDistortionMix], "Distortion Mix Dry/Wet");
}

void DeclareDelay(const ParamDeclarer& params)
{
  // A position in kDelayDivisionNames, not in the LFO list, where the default divisions are
  // numbered separately. An entry inserted before it shifts the default.
  constexpr int kDefaultDelayDivision = 5; // "1/8T"
  InitOffOn(params[kParamDelaySync], "Delay Sync", true, 0, "Delay");
  params[kParamDelayTime].InitDouble("Delay Time", 200.0, 5.0, 2000.0, 1.0, "ms", 0, "");
  // Shares the name "Delay Time" with the parameter in milliseconds; the index is what separates
  // them.
  InitEnumWithTexts(params[kParamDelayTimeSynced], "Delay Time", kDefaultDelayDivision, kDelayDivisionNames,
                    "", IParam::kFlagStepped, "");
  params[kParamDelayFeedback].InitInt("Delay Feedback", 30, 0, 100, "", 0, "");
  params[kParamDelayPingPongWidth].InitDouble("Delay Ping-Pong Width", 0.0, 0.0, 100.0, 1.0, "", 0, "");
  InitDryWetMix(params[kParamDelayMix], "Delay Mix Dry/Wet");
}

void DeclarePlayingAndOutput(const ParamDeclarer& params)
{
  params[kParamPitchBendRange].InitInt("Pitchbend Range", 2, 0, 12, "semitones", 0, "");
  params[kParamGlideTime].InitMilliseconds("Note Glide Time", 0.0, 0.0, 500.0, 0, "");
  params[kParamGain].InitGain("Gain", 0.0, -70.0, 24.0, 0.5, 0, "");
  // MPE sets up the MIDI zones; it is the one parameter hosts are told not to automate.
  InitOffOn(params[kParamMpe], "MPE", false, IParam::kFlagCannotAutomate, "MPE");
  params[kParamPitchDrift].InitInt("Pitch Drift", 0, 0, 100, "", 0, "");
  InitOffOn(params[kParamMonophonic], "Monophonic Mode", false, 0, "Output");
  InitOffOn(params[kParamVintageDac], "Vintage DAC Emulation", false, 0, "Output");
}

void DeclareReverbAndTranspose(const ParamDeclarer& params)
{
  params[kParamReverbReflection].InitInt("Reverb Reflection", 50, 0, 100, "", 0, "");
  params[kParamReverbPredelay].InitInt("Reverb Predelay", 0, 0, 200, "ms", 0, "");
  params[kParamReverbDamping].InitInt("Reverb HF Damping", 30, 0, 100, "", 0, "");
  InitDryWetMix(params[kParamReverbMix], "Reverb Mix Dry/Wet");
  // Whole semitones, up to two octaves either way.
  params[kParamTranspose].InitInt("Transpose", 0, -24, 24, "semitones", 0, "");
}
} // namespace

// Throws std::invalid_argument when getParam is empty or returns null for one of the indexes, so
// the caller must have created the parameter objects beforehand.
void DeclareKorvaParameters(ParamAccess getParam)
{
  // Both defaults are positions in kLfoDivisionNames and must be adjusted when that list changes.
  constexpr int kDefaultLfo1Division = 10; // "1/8T"
  constexpr int kDefaultLfo2Division = 7;  // "1/4T"

  // The accessor is moved into the declarer, so from here on objects are reached through params,
  // not getParam.
  const ParamDeclarer params(std::move(getParam));
  for (int op = 0; op < kNumOperators; ++op)
    DeclareOperator(params, op);
  DeclareAlgorithmAndFilter(params);
  DeclareLfo(params, 0, kDefaultLfo1Division);
  DeclareLfo(params, 1, kDefaultLfo2Division);
  for (int slot = 0; slot < kNumModSlots; ++slot)
    DeclareModSlot(params, slot);
  DeclareChorusAndDistortion(params);
  DeclareDelay(params);
  DeclarePlayingAndOutput(params);
  DeclareReverbAndTranspose(params);
}
