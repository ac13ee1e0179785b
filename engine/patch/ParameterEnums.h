#pragma once

// The enumerations behind the filter-type and modulation-slot parameters. Their values are stored in
// state and preset files, so the order is fixed.

enum EFilterType
{
  kFilterLowpass6 = 0,
  kFilterLowpass12,
  kFilterLowpass18,
  kFilterLowpass24,
  kFilterHighpass12,
  kFilterBandpass12,
  kFilterFormantA,
  kFilterFormantE,
  kFilterFormantI,
  kFilterFormantO,
  kFilterFormantU,
  kNumFilterTypes
};

enum EModSource
{
  kModSourceNone = 0,
  kModSourceModEnv1,
  kModSourceModEnv2,
  kModSourceLfo1,
  kModSourceLfo2,
  kModSourceModwheel,
  kModSourceAftertouch,
  kModSourceMpePressure,
  kModSourceMpeTimbre,
  kNumModSources
};

enum EModDestination
{
  kModDestNone = 0,
  kModDestOpALevel,
  kModDestOpBLevel,
  kModDestOpCLevel,
  kModDestOpDLevel,
  kModDestOpAPhase,
  kModDestOpBPhase,
  kModDestOpCPhase,
  kModDestOpDPhase,
  kModDestOpDFeedback,
  kModDestFmAmount,
  kModDestCutoff,
  kModDestResonance,
  kModDestGlobalPitch,
  kModDestOpAPitch,
  kModDestOpBPitch,
  kModDestOpCPitch,
  kModDestOpDPitch,
  kNumModDestinations
};
