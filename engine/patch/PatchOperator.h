#pragma once

#include "engine/patch/EnvelopeStages.h"

#include <cstdint>

// One operator of the patch as the engine reads it.
struct PatchOperator
{
  int32_t mWaveform = 0;        // EWaveform
  float mRatio = 1.0f;          // frequency ratio
  float mOffset = 0.0f;         // Hz
  float mVelToFreq = 0.0f;      // semitones at full velocity (parameter x 0.24)
  float mPhase = 0.0f;          // wavetable samples (parameter x -16384 / 180)
  float mPhaseMod = 0.0f;       // wavetable samples; the rendering voice's modulation matrix writes it
  float mLevel = 0.0f;          // linear level
  float mVelSense = 0.0f;       // 0..1
  float mPreviewFmInput = 0.0f; // wavetable samples; the waveform preview's alone
  float mTableStep = 8192.0f / 48000.0f;    // wavetable samples per sample of a 1 Hz cycle (8192 / rate)
  int32_t mPreviewWidth = 408;              // points of the waveform preview
  float mPreviewStep = 16384.0f / 48000.0f; // preview table step per point
  EnvelopeStages mEnvelope;                 // amplitude envelope

  // Parameter fields to their defaults and a fresh default envelope at the old envelope's rate.
  void Reset();
};
