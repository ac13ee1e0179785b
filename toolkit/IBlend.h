#pragma once

namespace iplug::igraphics
{

enum class EBlend
{
  Default, // source over
  Add,
  Multiply
};

// How a drawing call mixes with what is below: a method and a weight (0..1) that scales its opacity.
struct IBlend
{
  EBlend mMethod = EBlend::Default;
  float mWeight = 1.f;

  constexpr IBlend() = default;
  constexpr explicit IBlend(EBlend method, float weight = 1.f) : mMethod(method), mWeight(weight) {}
};

// The weight of an optional blend; no blend is weight 1.
inline float BlendWeight(const IBlend* pBlend)
{
  return pBlend ? pBlend->mWeight : 1.f;
}

} // namespace iplug::igraphics
