#pragma once

#include <cstdint>

// One stage of a multistage envelope: a curved run from one level to the next.
struct EnvelopeStage
{
  float mStart = 0.0f;      // level 0..1 at the start
  float mEnd = 1.0f;        // level 0..1 at the end
  int32_t mLength = 100;    // samples, at least 1
  float mInvLength = 0.01f; // 1 / mLength
  float mSpan = 1.0f;       // |mEnd - mStart|
  int32_t mPosition = 0;    // samples of the stage already run
  // The time the length was made from. Kept so that a new sample rate rebuilds the length from the
  // same milliseconds and files get back exactly the time they gave.
  double mTimeMs = 0.0;

  bool IsFalling() const { return mStart > mEnd; }
  bool IsRising() const { return mStart < mEnd; }

  // Levels are clamped to 0..1 (non-finite becomes 0); the span follows.
  void SetLevels(float start, float end);
  // Keeps the time and sets the length by the length rule at the sample rate (Hz).
  void SetTime(double timeMs, double sampleRate);
  // Sets the length in samples (clamped to the limits) and keeps the matching time.
  void SetLength(int lengthSamples, double sampleRate);
  // Rebuilds the length from the kept time, e.g. after the rate changed.
  void ApplyLengthRule(double sampleRate);
  // Clamps the present length to the limits of the stage's direction (after a level change); the kept
  // time follows when it no longer gives this length.
  void ClampLength(double sampleRate);
  // The stage's duration in ms as it plays: length x 1000 / rate.
  double DurationMs(double sampleRate) const;
};
