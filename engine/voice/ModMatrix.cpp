#include "engine/voice/ModMatrix.h"

#include <cstddef>
#include <cstring>
#include <thread>

namespace
{
bool IsSource(int source)
{
  return source > kModSourceNone && source < kNumModSources;
}

// Where a destination's value goes in the outputs (bytes from their start) and the factor of its
// units; every destination from kModDestOpALevel to kModDestOpDPitch has one.
struct DestinationPlace
{
  int32_t mOffset;
  float mScale;
};

DestinationPlace PlaceOf(int destination)
{
  using Outputs = ModMatrix::Outputs;
  const auto at = [](size_t offset, int index) { return int32_t(offset + size_t(index) * sizeof(float)); };
  switch (destination)
  {
  case kModDestOpALevel:
  case kModDestOpBLevel:
  case kModDestOpCLevel:
  case kModDestOpDLevel:
    return {at(offsetof(Outputs, mLevel), destination - kModDestOpALevel), 1.0f};
  case kModDestOpAPhase:
  case kModDestOpBPhase:
  case kModDestOpCPhase:
  case kModDestOpDPhase:
    return {at(offsetof(Outputs, mPhase), destination - kModDestOpAPhase), ModMatrix::kPhaseScale};
  case kModDestOpDFeedback:
    return {at(offsetof(Outputs, mFeedback), 0), 1.0f};
  case kModDestFmAmount:
    return {at(offsetof(Outputs, mFmAmount), 0), 1.0f};
  case kModDestCutoff:
    return {at(offsetof(Outputs, mCutoff), 0), 1.0f};
  case kModDestResonance:
    return {at(offsetof(Outputs, mResonance), 0), 1.0f};
  case kModDestGlobalPitch:
    return {at(offsetof(Outputs, mGlobalPitch), 0), ModMatrix::kSemitonesPerUnit};
  default:
    return {at(offsetof(Outputs, mPitch), destination - kModDestOpAPitch), ModMatrix::kSemitonesPerUnit};
  }
}
} // namespace

ModMatrix::ModMatrix(const PatchModel& patch, RandomGenerator& random)
    : mEnvelopes{EnvelopeGenerator("", true), EnvelopeGenerator("", true)}, mLfos{Lfo(patch.mLfo[0], random),
                                                                                  Lfo(patch.mLfo[1], random)},
      mPatch(&patch)
{
  RebuildRouting(); // no routes yet: every place routes nothing
}

void ModMatrix::SetSlotSource(int slot, int source)
{
  if (slot < 0 || slot >= kNumSlots) return;
  // Stored unchecked: a value outside the list stays in the slot, and RebuildRouting passes over
  // it.
  mSlots[static_cast<size_t>(slot)].mSource = source;
  RebuildRouting();
}

void ModMatrix::SetSlotDestination(int slot, int destination)
{
  if (slot < 0 || slot >= kNumSlots) return;
  mSlots[static_cast<size_t>(slot)].mDestination = destination;
  RebuildRouting();
}

void ModMatrix::SetSlotAmount(int slot, float amount)
{
  if (slot < 0 || slot >= kNumSlots) return;
  mSlots[static_cast<size_t>(slot)].mAmount = amount;
  // The routes carry their slot's amount, under the lock as the rebuild writes them.
  while (mRoutingLock.test_and_set(std::memory_order_acquire))
    std::this_thread::yield();
  for (int r = 0; r < mRouteCount; ++r)
    if (mRoutes[static_cast<size_t>(r)].mSlot == slot) mRoutes[static_cast<size_t>(r)].mAmount = amount;
  mRoutingLock.clear(std::memory_order_release);
}

void ModMatrix::RebuildRouting()
{
  // Only Evaluate can hold the lock, and only for a moment; the hand-over means it never does in practice.
  while (mRoutingLock.test_and_set(std::memory_order_acquire))
    std::this_thread::yield();
  int count = 0;
  for (int destination = kModDestNone + 1; destination < kNumModDestinations; ++destination)
  {
    for (int s = 0; s < kNumSlots; ++s)
    {
      const Slot& slot = mSlots[static_cast<size_t>(s)];
      if (slot.mDestination != destination || !IsSource(slot.mSource)) continue;
      bool repeated = false;
      for (int r = 0; r < count; ++r)
        repeated |= mRoutes[static_cast<size_t>(r)].mDestination == destination &&
                    mRoutes[static_cast<size_t>(r)].mSource == slot.mSource - 1;
      const DestinationPlace place = PlaceOf(destination);
      const int32_t index = place.mOffset / int32_t(sizeof(float));
      const Route route{slot.mSource - 1, s, destination, index, place.mScale, slot.mAmount};
      if (!repeated) mRoutes[static_cast<size_t>(count++)] = route;
    }
  }
  mRouteCount = count;
  // The places past the routes add nothing into a spare place of Evaluate's row.
  for (int r = count; r < kNumSlots; ++r)
    mRoutes[static_cast<size_t>(r)] = {0, -1, kModDestNone, kSparePlace, 0.0f, 0.0f};
  uint32_t routed = 0;
  for (int r = 0; r < count; ++r)
    routed |= 1u << mRoutes[static_cast<size_t>(r)].mSource;
  mRoutedSources.store(routed, std::memory_order_relaxed);
  mRoutingLock.clear(std::memory_order_release);
}

void ModMatrix::StartEnvelopes()
{
  for (int e = 0; e < 2; ++e)
    mEnvelopes[static_cast<size_t>(e)].Start(mPatch->mModEnvelopes[static_cast<size_t>(e)], 1.0f);
}

void ModMatrix::RestartLfos()
{
  for (Lfo& lfo : mLfos)
    lfo.Restart();
}

void ModMatrix::ReleaseNote()
{
  for (EnvelopeGenerator& envelope : mEnvelopes)
    envelope.StartRelease();
}

void ModMatrix::SetLfoRate(int lfo, double rateHz, float sampleRate)
{
  if (lfo < 0 || lfo > 1) return;
  mLfos[static_cast<size_t>(lfo)].SetRate(rateHz, sampleRate);
}

void ModMatrix::SkipShortFirstStages()
{
  for (EnvelopeGenerator& envelope : mEnvelopes)
    envelope.SetSkipShortFirstStage(true);
}

const ModMatrix::Outputs& ModMatrix::TickAndEvaluate(const ControllerValues& controllers, int further)
{
#pragma GCC unroll 2
  for (int e = 0; e < 2; ++e)
  {
    EnvelopeGenerator& envelope = mEnvelopes[static_cast<size_t>(e)];
    mSourceValues[static_cast<size_t>(kModSourceModEnv1 - 1 + e)] =
        envelope.HoldsLevel() ? envelope.TickHeld() : envelope.Tick();
  }
  // An LFO no slot reads moves on as its tick would, without reading its table; one that draws no
  // random values takes the further frames at once (the draws keep their order).
  const uint32_t routed = mRoutedSources.load(std::memory_order_relaxed);
  std::array<bool, 2> movedOn{};
#pragma GCC unroll 2
  for (int lfo = 0; lfo < 2; ++lfo)
  {
    const int source = kModSourceLfo1 - 1 + lfo;
    Lfo& generator = mLfos[static_cast<size_t>(lfo)];
    float& value = mSourceValues[static_cast<size_t>(source)];
    if (routed & (1u << source))
    {
      if (!(movedOn[static_cast<size_t>(lfo)] = generator.TryTickThenAdvance(further, value)))
        value = generator.Tick();
    }
    else if (!(movedOn[static_cast<size_t>(lfo)] = generator.TryAdvanceTwice(1, further)))
      generator.Advance(1);
  }
  mSourceValues[kModSourceModwheel - 1] = controllers.mModWheel;
  mSourceValues[kModSourceAftertouch - 1] = controllers.mAftertouch;
  mSourceValues[kModSourceMpePressure - 1] = controllers.mMpePressure;
  mSourceValues[kModSourceMpeTimbre - 1] = controllers.mMpeTimbre;
  if (!mRoutingLock.test_and_set(std::memory_order_acquire))
  {
    Evaluate();
    mRoutingLock.clear(std::memory_order_release);
  }
  if (further > 0)
  {
    AdvanceEnvelopes(further);
#pragma GCC unroll 2
    for (int lfo = 0; lfo < 2; ++lfo)
      if (!movedOn[static_cast<size_t>(lfo)]) mLfos[static_cast<size_t>(lfo)].Advance(further);
  }
  return mOutputs;
}

void ModMatrix::AdvanceSources(int frames)
{
  AdvanceEnvelopes(frames);
  mLfos[0].Advance(frames);
  mLfos[1].Advance(frames);
}

void ModMatrix::AdvanceEnvelopes(int frames)
{
#pragma GCC unroll 2
  // An idle or sustaining envelope gives the same value at every tick, so its ticks can stop there.
  for (EnvelopeGenerator& envelope : mEnvelopes)
  {
    for (int i = 0; i < frames; ++i)
    {
      const EnvelopeGenerator::EState state = envelope.State();
      if (state == EnvelopeGenerator::EState::kIdle || state == EnvelopeGenerator::EState::kSustaining) break;
      envelope.Tick();
    }
  }
}

void ModMatrix::Evaluate()
{
  // Each routed value, times its destination's units (1 for most: the same value), added in route
  // order, into a local copy that nothing else can reach.
  static_assert(sizeof(Outputs) % sizeof(float) == 0, "the outputs are floats");
  static_assert(kSparePlace == sizeof(Outputs) / sizeof(float), "the spare place follows the outputs");
  if (mRouteCount == 0)
  {
    mOutputs = Outputs{};
    return;
  }
  // Every place of the routes, a fixed count the compiler unrolls; the places past the routes add into
  // the spare place, which is not read.
  float outputs[kSparePlace + 1] = {};
  for (const Route& route : mRoutes)
  {
    const float value = mSourceValues[static_cast<size_t>(route.mSource)] * route.mAmount;
    outputs[route.mIndex] += value * route.mScale;
  }
  std::memcpy(&mOutputs, outputs, sizeof mOutputs);
}
