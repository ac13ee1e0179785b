#pragma once

#include "engine/RandomGenerator.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/PatchModel.h"
#include "engine/voice/EnvelopeGenerator.h"
#include "engine/voice/Lfo.h"

#include <array>
#include <atomic>
#include <cstdint>

// The modulation matrix of one voice: eight slots, each routing a source (the voice's two modulation
// envelopes and two LFOs, the engine's modulation wheel and aftertouch, the voice's MPE pressure and
// timbre) to a destination with an amount. Evaluated once per rendering call of the voice; the sources
// advance once per sample.
//
// Threads: Evaluate and the sources run on the audio thread. The slot setters run where the parameter
// changes: on the audio thread while the engine is active (the main thread's changes are handed over
// between blocks), on the main thread only while nothing renders. The routing lists are guarded by the
// matrix's own lock all the same: the rebuild holds it, and Evaluate only tries it and keeps the last
// outputs when it is taken, so the audio thread never waits.
class ModMatrix
{
public:
  static constexpr int kNumSlots = 8;
  static constexpr int kNumSources = kNumModSources - 1;           // "-" routes nothing
  static constexpr int kNumDestinations = kNumModDestinations - 1; // idem
  // Wavetable samples of operator phase per unit of a phase destination.
  static constexpr float kPhaseScale = -1506960.0f;
  static constexpr float kSemitonesPerUnit = 12.0f;

  // What one evaluation gives, in the units the voice adds them in.
  struct Outputs
  {
    std::array<float, kNumOperators> mLevel{}; // added to each operator's amplitude
    float mFeedback = 0.0f;                    // added to D's feedback before the FM amount
    float mFmAmount = 0.0f;                    // added to the patch's FM amount
    float mCutoff = 0.0f;                      // -1..1 of the filter's cutoff range
    float mResonance = 0.0f;                   // added to the resonance 0..1
    float mGlobalPitch = 0.0f;                 // semitones
    std::array<float, kNumOperators> mPitch{}; // semitones per operator
    std::array<float, kNumOperators> mPhase{}; // wavetable samples per operator
  };

  // The engine-wide and per-voice controller values the sources read at an evaluation, 0..1.
  struct ControllerValues
  {
    float mModWheel = 0.0f;
    float mAftertouch = 0.0f;
    float mMpePressure = 0.0f;
    float mMpeTimbre = 0.0f;
  };

  struct Slot
  {
    int32_t mSource = kModSourceNone;    // EModSource
    int32_t mDestination = kModDestNone; // EModDestination
    float mAmount = 0.0f;                // -1..1
  };

  // The patch (modulation envelopes, LFO settings) and the engine's generator must outlive the matrix.
  ModMatrix(const PatchModel& patch, RandomGenerator& random);

  // Slot setters; slots outside 0..7 are ignored. Source and destination rebuild the routing.
  void SetSlotSource(int slot, int source);
  void SetSlotDestination(int slot, int destination);
  void SetSlotAmount(int slot, float amount);
  // The routing lists from the slots: a slot whose source and destination repeat an earlier slot's
  // routes nothing, nor does a slot with "-" (or a value outside the lists) on either side.
  void RebuildRouting();

  // A note starts: both modulation envelopes from the patch's, with amount 1.
  void StartEnvelopes();
  // A note starts: the LFOs that do not run free begin their cycle and their delay again.
  void RestartLfos();
  // Both modulation envelopes go on from where they are with their release.
  void ReleaseNote();
  // LFO `lfo` (0 or 1) takes rateHz at the sample rate (Hz).
  void SetLfoRate(int lfo, double rateHz, float sampleRate);
  // The envelope's sample rate follows the patch's stages; this only keeps the short first stage rule.
  void SkipShortFirstStages();

  // One sample of every source, then the outputs from the routed slots, then the sources move on by
  // further frames (as AdvanceSources). Once per rendering call.
  const Outputs& TickAndEvaluate(const ControllerValues& controllers, int further = 0);
  // The sources move on by frames samples without an evaluation (the rest of the rendering call).
  void AdvanceSources(int frames);

  const Outputs& LastOutputs() const { return mOutputs; }
  const Slot& GetSlot(int slot) const { return mSlots[static_cast<size_t>(slot)]; }
  Lfo& GetLfo(int lfo) { return mLfos[static_cast<size_t>(lfo & 1)]; }
  const EnvelopeGenerator& GetEnvelope(int env) const { return mEnvelopes[static_cast<size_t>(env & 1)]; }
  // Pairs routed at present (0..8).
  int RouteCount() const { return mRouteCount; }

private:
  struct Route
  {
    int32_t mSource;      // index into the source values, 0..7
    int32_t mSlot;        // 0..7
    int32_t mDestination; // EModDestination, 1..17
    int32_t mIndex;       // of the destination's value in Outputs, in floats
    float mScale;         // the destination's units per unit of the value
    float mAmount;        // the slot's
  };

  void Evaluate();
  static constexpr int32_t kSparePlace = 17; // Evaluate's place past the outputs' floats
  void AdvanceEnvelopes(int frames);

  std::array<EnvelopeGenerator, 2> mEnvelopes;
  std::array<Lfo, 2> mLfos;
  std::atomic_flag mRoutingLock;
  std::array<Slot, kNumSlots> mSlots{};
  const PatchModel* mPatch;
  std::array<float, kNumSources> mSourceValues{};
  // The routed pairs in destination order, and within a destination in slot order; past them, places
  // that route nothing.
  std::array<Route, kNumSlots> mRoutes{};
  int mRouteCount = 0;
  std::atomic<uint32_t> mRoutedSources{0}; // bit i: source value i is read by a route
  Outputs mOutputs;
};
