#pragma once

// Tempo divisions of the synchronised LFO rates and delay times, indexed by the value of the
// synchronised "LFO 1 Rate", "LFO 2 Rate" and "Delay Time" parameters. The dotted factors are kept as
// the product has always used them (0.66665, not 2/3), so synchronised timing stays the same.

inline constexpr int kNumLfoDivisions = 16;
inline constexpr int kNumDelayDivisions = 14;

inline constexpr const char* kLfoDivisionNames[kNumLfoDivisions] = {
    "8/1",  "4/1", "2/1",  "1/1",   "1/2",  "1/4D",  "1/4",  "1/4T",
    "1/8D", "1/8", "1/8T", "1/16D", "1/16", "1/16T", "1/32", "1/64"};

// LFO cycles per beat: a synchronised LFO runs at factor * tempo / 60 Hz.
inline constexpr float kLfoDivisionFactors[kNumLfoDivisions] = {
    0.03125f,  0.0625f, 0.125f, 0.25f,    0.5f, 0.66665f, 1.0f, 1.5f,
    1.333325f, 2.0f,    3.0f,   2.66665f, 4.0f, 6.0f,     8.0f, 16.0f};

inline constexpr const char* kDelayDivisionNames[kNumDelayDivisions] = {
    "1/64", "1/32", "1/16T", "1/16", "1/16D", "1/8T", "1/8",
    "1/8D", "1/4T", "1/4",   "1/4D", "1/2",   "1/1",  "2/1"};

// Delay repeats per beat: a synchronised delay lasts 1000 / (factor * tempo / 60) ms.
inline constexpr double kDelayDivisionFactors[kNumDelayDivisions] = {
    16.0, 8.0, 6.0, 4.0, 2.66665, 3.0, 2.0, 1.333325, 1.5, 1.0, 0.66665, 0.5, 0.25, 0.125};
