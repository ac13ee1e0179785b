#pragma once

#include "engine/patch/EnvelopeStages.h"

#include <cstdint>

// One change that the main thread hands to the audio thread: a parameter's plain value, a whole
// envelope (carried by value, so nothing is shared or freed across threads), the host tempo, or a
// request to clear the reverb, or a marker around a batch (a preset or a state) that is applied as a whole.
struct EngineCommand
{
  enum class EKind : uint8_t
  {
    kParam,       // mIndex: EParams index, mValue: plain value
    kEnvelope,    // mIndex: envelope 0..5 (operators A..D, modulation envelopes 1, 2), mEnvelope
    kTempo,       // mValue: beats per minute
    kClearReverb, // a new patch starts without the old one's reverb tail
    kBatchBegin,  // the commands up to the matching kBatchEnd arrive in one drain
    kBatchEnd
  };

  EKind mKind = EKind::kParam;
  int32_t mIndex = 0;
  double mValue = 0.0;
  EnvelopeStages mEnvelope;

  static EngineCommand Param(int index, double plainValue) { return {EKind::kParam, index, plainValue, {}}; }
  static EngineCommand Envelope(int which, const EnvelopeStages& stages)
  {
    return {EKind::kEnvelope, which, 0.0, stages};
  }
  static EngineCommand Tempo(double bpm) { return {EKind::kTempo, 0, bpm, {}}; }
  static EngineCommand Marker(EKind kind) { return {kind, 0, 0.0, {}}; }
};
