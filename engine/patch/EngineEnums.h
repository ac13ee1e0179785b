#pragma once

// Operator waveforms; the value is also the index into a wavetable set.
enum EWaveform
{
  kWaveSine = 0,
  kWaveSaw,
  kWaveSquare,
  kWaveTriangle,
  kWaveTxW2,
  kWaveTxW3,
  kWaveTxW4,
  kWaveTxW5,
  kWaveTxW6,
  kWaveTxW7,
  kWaveTxW8,
  kWaveTxW9,
  kWaveTxW10,
  kWaveTxW11,
  kWaveTxW12,
  kNumWaveforms
};

// LFO waveforms; the first four read the LFO shape tables.
enum ELfoWaveform
{
  kLfoSine = 0,
  kLfoSaw,
  kLfoSquare,
  kLfoTriangle,
  kLfoSampleAndHold,
  kLfoPerlin,
  kNumLfoWaveforms
};
