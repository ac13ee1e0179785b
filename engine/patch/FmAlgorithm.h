#pragma once

#include <array>
#include <cstdint>

// Operator indexes as the patch holds them.
enum EOperator
{
  kOpA = 0,
  kOpB,
  kOpC,
  kOpD,
  kNumOperators
};

constexpr int kNumAlgorithms = 16;

// One FM algorithm as routing data: which operator modulates which, and which are carriers.
struct FmAlgorithm
{
  uint16_t mModulation; // bit source x 4 + target: source's output modulates target's phase
  uint8_t mCarriers;    // bit k: operator k goes to the output

  constexpr bool Modulates(int source, int target) const
  {
    return (mModulation >> (source * kNumOperators + target)) & 1u;
  }
  constexpr bool IsCarrier(int op) const { return (mCarriers >> op) & 1u; }
};

namespace fm_routing
{
constexpr uint16_t To(int source, int target)
{
  return uint16_t(1u << (source * kNumOperators + target));
}
constexpr uint8_t Out(int op)
{
  return uint8_t(1u << op);
}
} // namespace fm_routing

// The sixteen algorithms, "1" to "16". D's feedback path (D to D) exists in every one of them and is
// not listed here.
inline constexpr std::array<FmAlgorithm, kNumAlgorithms> kFmAlgorithms = []
{
  using fm_routing::Out;
  using fm_routing::To;
  return std::array<FmAlgorithm, kNumAlgorithms>{{
      {uint16_t(To(kOpD, kOpC) | To(kOpC, kOpB) | To(kOpB, kOpA)), Out(kOpA)},
      {uint16_t(To(kOpD, kOpB) | To(kOpC, kOpB) | To(kOpB, kOpA)), Out(kOpA)},
      {uint16_t(To(kOpD, kOpA) | To(kOpC, kOpB) | To(kOpB, kOpA)), Out(kOpA)},
      {uint16_t(To(kOpD, kOpC) | To(kOpC, kOpA) | To(kOpB, kOpA)), Out(kOpA)},
      {uint16_t(To(kOpD, kOpC) | To(kOpB, kOpA)), uint8_t(Out(kOpA) | Out(kOpC))},
      {uint16_t(To(kOpD, kOpA) | To(kOpD, kOpB) | To(kOpD, kOpC)),
       uint8_t(Out(kOpA) | Out(kOpB) | Out(kOpC))},
      {To(kOpD, kOpC), uint8_t(Out(kOpA) | Out(kOpB) | Out(kOpC))},
      {uint16_t(To(kOpD, kOpB) | To(kOpD, kOpC) | To(kOpB, kOpA) | To(kOpC, kOpA)), Out(kOpA)},
      {uint16_t(To(kOpB, kOpA) | To(kOpC, kOpA) | To(kOpD, kOpA)), Out(kOpA)},
      {uint16_t(To(kOpD, kOpB) | To(kOpB, kOpA)), uint8_t(Out(kOpA) | Out(kOpC))},
      {uint16_t(To(kOpC, kOpB) | To(kOpB, kOpA)), uint8_t(Out(kOpA) | Out(kOpD))},
      {uint16_t(To(kOpD, kOpC) | To(kOpC, kOpA) | To(kOpC, kOpB)), uint8_t(Out(kOpA) | Out(kOpB))},
      {uint16_t(To(kOpC, kOpA) | To(kOpD, kOpA)), uint8_t(Out(kOpA) | Out(kOpB))},
      {uint16_t(To(kOpB, kOpA) | To(kOpC, kOpA)), uint8_t(Out(kOpA) | Out(kOpD))},
      {uint16_t(To(kOpD, kOpB) | To(kOpD, kOpC)), uint8_t(Out(kOpA) | Out(kOpB) | Out(kOpC))},
      {0, uint8_t(Out(kOpA) | Out(kOpB) | Out(kOpC) | Out(kOpD))},
  }};
}();

constexpr float kModulationGain = 16384.0f; // wavetable samples of phase per unit of modulator output
constexpr float kFeedbackGain = 3000.0f;    // D's feedback path, before the patch's feedback amount
