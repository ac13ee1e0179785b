#pragma once

// The one-pole low-pass at 5 kHz that ends the DAC emulation, one per output channel.
struct DacFilter
{
  static constexpr double kCoefficient = 3.183101550488766e-05; // 1 / (2 pi x 5000 Hz)

  // Main thread, not processing: a = 1 / (rate x c + 1); the state is kept.
  void SetSampleRate(double rate)
  {
    mSampleRate = rate;
    mA = 1.0 / (rate * kCoefficient + 1.0); // rate > 0: the divisor is above 1
  }

  // Audio thread.
  double Process(double q)
  {
    mState = q * mA + (1.0 - mA) * mState;
    return mState;
  }

  double mSampleRate = 44100.0;
  double mA = 0.0;
  double mState = 0.0;
};
