#pragma once

#include "engine/RandomGenerator.h"
#include "engine/patch/LfoSettings.h"
#include "engine/tables/LfoTables.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

// One LFO of a voice: the four table shapes, sample-and-hold and Perlin noise, with a delay after each
// note unless it runs free. Waveform, delay and the free flag are read from the patch's settings at every
// tick; only the rate is copied in by SetRate. Audio thread, except construction and destruction.
class Lfo
{
public:
  // The settings live in the patch and the generator in the engine; both must outlive the LFO. Holds the
  // process-wide LFO tables (acquired here, on the constructing thread).
  Lfo(const LfoSettings& settings, RandomGenerator& random);

  // rateHz: cycles (or sample-and-hold steps) per second; sampleRate in Hz. A rate or sample rate that is
  // not finite and above 0 changes nothing, so no step is ever divided by 0.
  void SetRate(double rateHz, float sampleRate);
  // A new note: a synchronised (not free) LFO starts its cycle and its delay again; the held value stays.
  void Restart();
  // One sample of output, -1..1 (Perlin noise -2..2).
  float Tick()
  {
    // Past its delay, a table shape reads and steps its phase; the rest takes the general path.
    if (RunsTableShape())
    {
      const float value = Interpolate(mTables->Shape(mSettings->mWaveform), mPhase);
      mPhase = Wrap(mPhase + mIncrement, kCycle);
      return value;
    }
    return TickAny();
  }
  // A table shape past its delay gives Tick() and moves on by further frames as Advance(further)
  // would, into value, and true; anything else does nothing and gives false.
  bool TryTickThenAdvance(int further, float& value)
  {
    if (further <= 0 || !RunsTableShape()) return false;
    value = Interpolate(mTables->Shape(mSettings->mWaveform), mPhase);
    mPhase = Wrap(mPhase + mIncrement, kCycle);
    mPhase = Wrap(mPhase + mIncrement * double(further), kCycle);
    return true;
  }
  // A table shape past its delay (which draws no random values) moves on as Advance(first) then
  // Advance(then) would, and true; anything else moves nothing and gives false.
  bool TryAdvanceTwice(int first, int then)
  {
    if (first <= 0 || then <= 0 || !RunsTableShape()) return false;
    mPhase = Wrap(mPhase + mIncrement * double(first), kCycle);
    mPhase = Wrap(mPhase + mIncrement * double(then), kCycle);
    return true;
  }
  // Moves on by frames samples exactly as that many ticks would, without the output.
  void Advance(int frames)
  {
    if (frames > 0 && RunsTableShape())
      mPhase = Wrap(mPhase + mIncrement * double(frames), kCycle);
    else
      AdvanceAny(frames);
  }

  double Phase() const { return mPhase; }             // LFO table samples, 0 <= phase < 1024
  double Increment() const { return mIncrement; }     // LFO table samples (1024 per cycle) per sample
  int SampleAndHoldStep() const { return mHoldStep; } // samples per held value

private:
  static constexpr double kCycle = LfoTables::kShapeSize;
  static constexpr double kNoiseLength = LfoTables::kNoiseSize;

  // Samples of the delay still to wait out at the start of this run of frames; consumes them.
  int ConsumeDelay(int frames)
  {
    const LfoSettings& settings = *mSettings;
    if (settings.mFree || mDelayCounter >= settings.mDelaySamples) return 0;
    const int waiting = std::min(frames, settings.mDelaySamples - mDelayCounter);
    mDelayCounter += waiting;
    return waiting;
  }
  bool RunsTableShape() const
  {
    const LfoSettings& settings = *mSettings;
    return (settings.mFree || mDelayCounter >= settings.mDelaySamples) && settings.mWaveform >= kLfoSine &&
           settings.mWaveform <= kLfoTriangle;
  }
  float TickAny();
  void AdvanceAny(int frames);
  float NextHeldValue();
  static float Interpolate(const float* table, double position)
  {
    const int j = static_cast<int>(position);
    return table[j] + (table[j + 1] - table[j]) * float(position - double(j));
  }
  // Into 0 <= position < length with floor arithmetic; what is not finite becomes 0.
  static double Wrap(double position, double length)
  {
    if (position >= 0.0 && position < length) return position;
    double wrapped = position - length * std::floor(position / length);
    if (!(wrapped >= 0.0 && wrapped < length)) wrapped = 0.0;
    return wrapped;
  }

  const LfoSettings* mSettings;
  RandomGenerator* mRandom;
  std::shared_ptr<const LfoTables> mTables;
  // Positions in double precision: at slow rates and high sample rates a float would lose the increment's
  // last digits and a synchronised LFO would drift off the tempo.
  double mPhase = 0.0;     // 0 <= phase < 1024
  double mIncrement = 0.0; // per sample
  int32_t mHoldCounter = 0;
  int32_t mHoldStep = 0; // samples
  float mHeld = 0.0f;
  double mNoisePosition = 0.0;  // 0 <= position < 16384
  double mNoiseIncrement = 0.0; // per sample
  int32_t mDelayCounter = 0;
};
