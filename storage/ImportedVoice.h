#pragma once

#include "storage/JsonFields.h"

#include <array>
#include <optional>
#include <string>

namespace storage
{

// One operator of a decoded bank voice, with the instrument's fields as stored (no range checks).
struct ImportedOperator
{
  int mAR = 0;                  // attack rate 0..31
  int mD1R = 0;                 // first decay rate 0..31
  int mD2R = 0;                 // second decay rate 0..31; 0 holds at the first decay level
  int mRR = 0;                  // release rate 0..15
  int mD1L = 0;                 // first decay level 0..15
  int mLS = 0;                  // level scaling (not converted)
  bool mAME = false;            // amplitude modulation on
  int mEBS = 0;                 // EG bias sensitivity (not converted)
  int mKVS = 0;                 // key velocity sensitivity 0..7
  int mOUT = 0;                 // output level 0..99
  int mOSW = 0;                 // waveform 0..7
  int mDET = 3;                 // detune 0..7, 3 is none
  double mRatio = 1.0;          // frequency ratio (when not fixed)
  bool mFixed = false;          // fixed frequency instead of a ratio
  double mFixedFrequency = 0.0; // Hz
};

// One decoded voice of a bank: operators in the order A, B, C, D.
struct ImportedVoice
{
  std::string mName; // the 10 name bytes as stored
  int mALG = 0;      // algorithm 0..7
  int mFB = 0;       // feedback 0..7
  int mLfoWave = 0;  // 0..3: saw, square, triangle, sample and hold
  int mLfoSpeed = 0; // 0..99
  int mLfoDelay = 0; // 0..99
  bool mLfoSync = false;
  int mPMD = 0;       // pitch modulation depth 0..99
  int mPMS = 0;       // pitch modulation sensitivity 0..7
  int mAMD = 0;       // amplitude modulation depth 0..99
  int mAMS = 0;       // amplitude modulation sensitivity 0..3
  int mTranspose = 0; // semitones: the stored byte minus 24
  int mPitchBendRange = 0;
  bool mMono = false;
  int mPortamentoTime = 0; // 0..99
  std::array<ImportedOperator, 4> mOperators{};

  // The preset file's entry for parameter index (0..100): "index", "name", "value" in that order,
  // the value as the conversion computes it (the preset loader clamps and steps it). Any other
  // index gives an entry with "index" only.
  json::Json ToParamEntry(int index) const;
};

// The name a preset of this voice gets: trailing white space removed, bytes of 0x80 and above
// (which the instruments' character set does not have) as "_".
std::string ImportedVoicePresetName(const std::string& storedName);

// The text of a preset file for the voice: parameterCount parameter entries (the plug-in has 101),
// the four operator envelopes made from its rates and levels and two fixed modulation envelopes,
// every object's keys in insertion order, two-space indent, CRLF. Nothing when printing fails.
std::optional<std::string> ImportedVoiceToPresetJson(const ImportedVoice& voice, int parameterCount);

} // namespace storage
