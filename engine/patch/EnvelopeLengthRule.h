#pragma once

// The one rule that turns a stage time in milliseconds into a stage length in samples.
// Minimum: 200 x rate/44100 samples for a falling stage, 20 x rate/44100 otherwise; maximum: 5 s.

struct EnvelopeLengthLimits
{
  int mMin; // samples, at least 1
  int mMax; // samples
};

// Limits for a stage at the given sample rate (Hz).
EnvelopeLengthLimits EnvelopeStageLimits(double sampleRate, bool falling);

// Length in samples for a time in ms; non-finite times count as the minimum.
int EnvelopeStageLength(double timeMs, double sampleRate, bool falling);

// A time in ms that the rule turns back into exactly this length (for lengths within the limits).
double EnvelopeStageTimeMs(int lengthSamples, double sampleRate);

// The time kept for a stage: non-finite becomes 0, then clamped to 0..5000 ms; gives the same length.
double SanitizeEnvelopeTimeMs(double timeMs);
