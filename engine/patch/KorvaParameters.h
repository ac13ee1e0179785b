#pragma once

#include "framework/IParam.h"

#include <functional>

// The plug-in's parameter indexes. The order is what hosts list, what the state stores and what
// presets apply, so it never changes.
enum EParams
{
  kParamOpAWaveform = 0,        // 0
  kParamOpAInverseWaveform,     // 1
  kParamOpARatio,               // 2
  kParamOpAOffset,              // 3
  kParamOpAPhase,               // 4
  kParamOpAVelocityToFrequency, // 5
  kParamOpAVelocitySense,       // 6
  kParamOpALevel,               // 7
  kParamOpBWaveform,            // 8
  kParamOpBInverseWaveform,     // 9
  kParamOpBRatio,               // 10
  kParamOpBOffset,              // 11
  kParamOpBPhase,               // 12
  kParamOpBVelocityToFrequency, // 13
  kParamOpBVelocitySense,       // 14
  kParamOpBLevel,               // 15
  kParamOpCWaveform,            // 16
  kParamOpCInverseWaveform,     // 17
  kParamOpCRatio,               // 18
  kParamOpCOffset,              // 19
  kParamOpCPhase,               // 20
  kParamOpCVelocityToFrequency, // 21
  kParamOpCVelocitySense,       // 22
  kParamOpCLevel,               // 23
  kParamOpDWaveform,            // 24
  kParamOpDInverseWaveform,     // 25
  kParamOpDRatio,               // 26
  kParamOpDOffset,              // 27
  kParamOpDPhase,               // 28
  kParamOpDVelocityToFrequency, // 29
  kParamOpDVelocitySense,       // 30
  kParamOpDLevel,               // 31
  kParamAlgorithm,              // 32
  kParamFeedback,               // 33
  kParamFmAmount,               // 34
  kParamFilterType,             // 35
  kParamFilterCutoff,           // 36
  kParamFilterResonance,        // 37
  kParamFilterVelocitySense,    // 38
  kParamLfo1Waveform,           // 39
  kParamLfo1Rate,               // 40
  kParamLfo1RateSynced,         // 41
  kParamLfo1Sync,               // 42
  kParamLfo1Free,               // 43
  kParamLfo1Delay,              // 44
  kParamLfo2Waveform,           // 45
  kParamLfo2Rate,               // 46
  kParamLfo2RateSynced,         // 47
  kParamLfo2Sync,               // 48
  kParamLfo2Free,               // 49
  kParamLfo2Delay,              // 50
  kParamMod1Source,             // 51
  kParamMod1Destination,        // 52
  kParamMod1Amount,             // 53
  kParamMod2Source,             // 54
  kParamMod2Destination,        // 55
  kParamMod2Amount,             // 56
  kParamMod3Source,             // 57
  kParamMod3Destination,        // 58
  kParamMod3Amount,             // 59
  kParamMod4Source,             // 60
  kParamMod4Destination,        // 61
  kParamMod4Amount,             // 62
  kParamMod5Source,             // 63
  kParamMod5Destination,        // 64
  kParamMod5Amount,             // 65
  kParamMod6Source,             // 66
  kParamMod6Destination,        // 67
  kParamMod6Amount,             // 68
  kParamMod7Source,             // 69
  kParamMod7Destination,        // 70
  kParamMod7Amount,             // 71
  kParamMod8Source,             // 72
  kParamMod8Destination,        // 73
  kParamMod8Amount,             // 74
  kParamChorusStage1,           // 75
  kParamChorusStage2,           // 76
  kParamChorusDepth,            // 77
  kParamChorusMix,              // 78
  kParamDistortionGain,         // 79
  kParamDistortionShape,        // 80
  kParamDistortionMaxVolume,    // 81
  kParamDistortionMix,          // 82
  kParamDelaySync,              // 83
  kParamDelayTime,              // 84
  kParamDelayTimeSynced,        // 85
  kParamDelayFeedback,          // 86
  kParamDelayPingPongWidth,     // 87
  kParamDelayMix,               // 88
  kParamPitchBendRange,         // 89
  kParamGlideTime,              // 90
  kParamGain,                   // 91
  kParamMpe,                    // 92
  kParamPitchDrift,             // 93
  kParamMonophonic,             // 94
  kParamVintageDac,             // 95
  kParamReverbReflection,       // 96
  kParamReverbPredelay,         // 97
  kParamReverbDamping,          // 98
  kParamReverbMix,              // 99
  kParamTranspose,              // 100
  kNumParams
};

// Operator k (0..3 for A..D) owns kParamsPerOperator parameters from k * kParamsPerOperator, in the
// order of operator A's; modulation slot n (0..7) owns source, destination and amount from
// kParamMod1Source + n * kParamsPerModSlot.
inline constexpr int kParamsPerOperator = kParamOpBWaveform - kParamOpAWaveform;
inline constexpr int kNumModSlots = 8;
inline constexpr int kParamsPerModSlot = kParamMod2Source - kParamMod1Source;

static_assert(kParamsPerOperator == 8 && kParamAlgorithm == 32 && kParamLfo1Waveform == 39 &&
              kParamMod1Source == 51 && kParamMod8Amount == 74 && kParamChorusStage1 == 75 &&
              kParamDelaySync == 83 && kParamTranspose == 100 && kNumParams == 101);

// Gives the parameter object of an index 0..kNumParams - 1; it must never return null.
using ParamAccess = std::function<iplug::IParam*(int index)>;

// Declares all kNumParams parameters (names, ranges, steps, defaults, labels, groups, flags, shapes
// and display texts) on the objects that getParam hands out. Runs once per instance, on the
// constructing thread, before anything reads the parameters. Throws std::invalid_argument when
// getParam gives null for an index.
void DeclareKorvaParameters(ParamAccess getParam);
