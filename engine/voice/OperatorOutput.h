#pragma once

// An operator's share of the voice output.
struct OperatorOutput
{
  float mMix = 0.0f;     // mScale x mSign for a carrier of the current algorithm, else 0
  float mScale = 0.125f; // output scale per carrier
  float mSign = 1.0f;    // -1 when the operator's waveform is inverted
};
