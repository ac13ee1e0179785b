/*
 * Four constant tables turn an enumeration value straight into its menu text, so each table has to
 * follow its enumeration entry by entry. The bounds come from the enumeration counts: a surplus
 * text does not compile, but a missing one leaves a null pointer at the end.
 */
#pragma once

#include "engine/patch/EngineEnums.h"
#include "engine/patch/ParameterEnums.h"

// Display texts of the enumerated parameters, indexed by the enumeration's value. The editor's menus
// show the same texts.

inline constexpr const char* kWaveformNames[kNumWaveforms] = {
    "Sine",  "Saw",   "Square", "Triangle", "TX W2",  "TX W3",  "TX W4", "TX W5",
    "TX W6", "TX W7", "TX W8",  "TX W9",    "TX W10", "TX W11", "TX W12"};

inline constexpr const char* kLfoWaveformNames[kNumLfoWaveforms] = {"Sine",     "Saw",   "Square",
                                                                    "Triangle", "S & H", "Perlin"};

inline constexpr const char* kFilterTypeNames[kNumFilterTypes] = {
    "Lowpass 6 db/Oct",   "Lowpass 12 db/Oct",  "Lowpass 18 db/Oct", "Lowpass 24 db/Oct",
    "Highpass 12 db/Oct", "Bandpass 12 db/Oct", "Formant A",         "Formant E",
    "Formant I",          "Formant O",          "Formant U"};

inline constexpr const char* kModSourceNames[kNumModSources] = {
    "-", "Mod Env 1", "Mod Env 2", "LFO 1", "LFO 2", "Modwheel", "Aftertouch", "MPE Pressure", "MPE Timbre"};

// Index 9 is kModDestOpDFeedback and 13 is kModDestGlobalPitch, so the four operator pitches sit
// at 14 to 17.
inline constexpr const char* kModDestinationNames[kNumModDestinations] = {
    "-",          "Op A Level",   "Op B Level", "Op C Level",    "Op D Level", "Op A Phase",
    "Op B Phase", "Op C Phase",   "Op D Phase", "Op D Feedback", "FM Amount",  "Cutoff",
    "Resonance",  "Global Pitch", "Op A Pitch", "Op B Pitch",    "Op C Pitch", "Op D Pitch"};
