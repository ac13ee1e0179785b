#pragma once

#include <array>
#include <cstdint>

// The converted settings of the global effects chain, as the parameter setter leaves them for the
// effects to read. Values are the chain's own units (factors, Hz, milliseconds), already converted
// from the parameters' plain values. One engine owns one; audio thread (or the engine's reset).
struct GlobalEffectSettings
{
  struct Chorus
  {
    std::array<bool, 2> mOn{false, false};    // "Chorus Stage I", "Chorus Stage II"
    std::array<double, 2> mRateHz{0.5, 0.83}; // LFO rates of the stages
    std::array<double, 2> mPhase{1.0, 0.0};   // start value v of each stage's LFO (it starts at 2v - 1)
    std::array<double, 2> mDelayMs{7.0, 7.0}; // base delays
    double mCentre = 0.4;                     // delay as a multiple of the base: centre
    double mDepth = 0.3;                      // and swing
    double mMix = 0.0;                        // wet share 0..1 (the dry signal always passes)
  };

  struct Distortion
  {
    double mDrive = 1.0;    // 2^(gain dB / 6)
    double mInvDrive = 1.0; // 1 / mDrive
    double mShape = 0.0;    // 2^shape
    double mThreshold = 0.0;
    double mWet = 0.0;
    double mDry = 1.0;
  };

  struct Delay
  {
    double mDivision = 5.0;   // "Delay Time" (division) value
    double mFreeTimeMs = 0.0; // "Delay Time" (ms) value; in force again when sync goes off
    double mTimeMs = 0.0;     // the time in force, clamped to what the mono line holds
    double mPingPongMs = 0.0; // the time the ping-pong line A takes: B runs at twice it
    double mFeedback = 0.0;   // 0..1, both lines
    double mMonoShare = 0.0;  // 1 - ping-pong width
    double mWidth = 0.0;      // ping-pong width 0..1
    double mMix = 0.0;        // wet 0..1 of both lines (dry 1 - wet)
  };

  struct Reverb
  {
    double mReflectionGain = 0.0; // g, one pass through a network scales by 16 g
    int32_t mPredelayMs = 0;
    double mPredelayFraction = 0.0; // of the predelay buffer: ms x 0.005
    double mDampingHz = 18000.0;    // damping low-pass frequency of both channels
    double mWet = 0.0;
    double mDry = 0.0;
  };

  Chorus mChorus;
  Distortion mDistortion;
  Delay mDelay;
  Reverb mReverb;
};
