#pragma once

#include <cstdint>

// The glide of a voice's pitch from the previous note to the new one, in octaves relative to key 69.
// It moves in a straight line over the glide time and stops exactly on the target. Audio thread; the
// setters run between blocks.
class Glide
{
public:
  // Hz; the glide time is kept in samples, so SetTimeMs must run again after a change of rate.
  void SetSampleRate(float sampleRate) { mSampleRate = sampleRate; }
  // "Note Glide Time" in ms: the length becomes truncate(truncate(ms) x 0.001 x rate) samples; a glide
  // under way keeps its position and takes the new slope.
  void SetTimeMs(double ms);
  // A new note: the glide runs from `from` to `to` (octaves) and starts at `from`.
  void Start(float fromOctaves, float toOctaves);
  // The pitch (octaves) at the end of the next frames samples, then moves on by them. Never beyond the
  // target.
  double Advance(int frames)
  {
    // Arrived: the counter stays at the length.
    if (mCounter == mLength && frames >= 0) return mTarget;
    return AdvanceAny(frames);
  }

  float Target() const { return mTarget; }
  int LengthSamples() const { return mLength; }

private:
  double AdvanceAny(int frames);
  void UpdateStep();

  float mSampleRate = 48000.0f;
  int32_t mLength = 0; // samples
  float mStart = 0.0f;
  float mTarget = 0.0f;
  int32_t mCounter = 0; // samples since the start, stops at the length
  float mStep = 0.0f;   // octaves per sample
};
