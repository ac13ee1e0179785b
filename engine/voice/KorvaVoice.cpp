#include "engine/voice/KorvaVoice.h"

#include "engine/voice/FmLaneKernel.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

static_assert(FmLaneKernel::kBoundedIndexLimit == kBoundedIndexLimit,
              "the lanes bound FM inputs as the voice does");

namespace
{
constexpr int kReferenceKey = 69; // the key of 440 Hz
constexpr double kReferenceHz = 440.0;
constexpr int kHighestKey = 127;
constexpr double kVelocityCurve = 0.8; // amount = (1 - sense + sense x velocity)^0.8

std::array<WavetableOscillator, kNumOperators> OscillatorsFor(PatchModel& patch)
{
  return {WavetableOscillator(patch.mOperators[kOpA]), WavetableOscillator(patch.mOperators[kOpB]),
          WavetableOscillator(patch.mOperators[kOpC]), WavetableOscillator(patch.mOperators[kOpD])};
}

std::array<EnvelopeGenerator, kNumOperators> OperatorEnvelopes()
{
  return {EnvelopeGenerator("Op EG 0"), EnvelopeGenerator("Op EG 1"), EnvelopeGenerator("Op EG 2"),
          EnvelopeGenerator("Op EG 3")};
}

// An offset of whole cycles reads the same samples; kept within one cycle, the per-sample single precision
// loses nothing of it.
double WithinOneCycle(double tableSamples)
{
  constexpr double cycle = WavetableOscillator::kTableSize;
  if (tableSamples >= 0.0 && tableSamples < cycle) return tableSamples;
  // With a cycle of 8192, -100 becomes -100 + 8192 = 8092 and 9000 becomes 808.
  const double wrapped = tableSamples - cycle * std::floor(tableSamples / cycle);
  // A tiny negative offset such as -1e-20 rounds up to the whole cycle, and a NaN or infinity
  // fails the comparisons; each of these reads from 0 instead.
  return (wrapped >= 0.0 && wrapped < cycle) ? wrapped : 0.0;
}

// Equal object representations, compared a word at a time (no call).
template <typename Word> Word WordDifference(const char* a, const char* b)
{
  Word x, y;
  std::memcpy(&x, a, sizeof x);
  std::memcpy(&y, b, sizeof y);
  return x ^ y;
}
template <typename T> bool SameBytes(const T& a, const T& b)
{
  static_assert(sizeof(T) % sizeof(uint32_t) == 0);
  const char* x = reinterpret_cast<const char*>(&a);
  const char* y = reinterpret_cast<const char*>(&b);
  uint64_t difference = 0;
  size_t i = 0;
  for (; i + sizeof(uint64_t) <= sizeof(T); i += sizeof(uint64_t))
    difference |= WordDifference<uint64_t>(x + i, y + i);
  if (i < sizeof(T)) difference |= WordDifference<uint32_t>(x + i, y + i);
  return difference == 0;
}

// A chunk's samples y[0 .. count) into both channels from first (null channels are skipped).
void AddToChannels(const float* y, double* left, double* right, int first, int count)
{
  if (left)
    for (int j = 0; j < count; ++j)
      left[first + j] += double(y[j]);
  if (right)
    for (int j = 0; j < count; ++j)
      right[first + j] += double(y[j]);
}
} // namespace

KorvaVoice::KorvaVoice(VoiceSharedState& engine, int voiceIndex)
    : mEngine(engine), mOscillators(OscillatorsFor(*engine.mPatch)), mEnvelopes(OperatorEnvelopes()),
      mMatrix(*engine.mPatch, engine.mRandom), mVoiceIndex(voiceIndex)
{
  // Until the first reset the voice runs at the engine's published rate.
  mFilter.SetSampleRate(engine.mSampleRate);
  mGlide.SetSampleRate(engine.mSampleRate);
  // Gives the oscillators a usable frequency if a piece is rendered before the first note.
  mOperatorHz.fill(kReferenceHz);
}

void KorvaVoice::Trigger(double level, bool /*isRetrigger*/)
{
  StartNote(mKey, level);
}

void KorvaVoice::ProcessSamplesAccumulating(double** inputs, double** outputs, int nInputs, int nOutputs,
                                            int startIdx, int nFrames)
{
  // The rows are passed as not constant, so a level row is read sample by sample and not once per
  // chunk.
  RenderPiece(PieceInputs(inputs, nInputs, false), outputs, nOutputs, startIdx, nFrames);
}

void KorvaVoice::SetSampleRateAndBlockSize(double sampleRate, int /*blockSize*/)
{
  // The glide length and the LFO rates follow when the engine runs their setters again.
  if (!std::isfinite(sampleRate) || !(sampleRate > 0.0)) return;
  ReturnLaneState();
  mSetUpsStale = true;
  mGlide.SetSampleRate(float(sampleRate));
  mFilter.SetSampleRate(float(sampleRate));
}

void KorvaVoice::Reset()
{
  ReturnLaneState();
  mSetUpsStale = true;
  // A reset silences every voice: nothing of the old sound rings on in the filter.
  mFilter.Clear();
  mMatrix.SkipShortFirstStages();
}

void KorvaVoice::UpdateLfoRate(int lfo)
{
  if (lfo < 0 || lfo > 1) return;
  mMatrix.SetLfoRate(lfo, mEngine.mPatch->mLfo[static_cast<size_t>(lfo)].mRateHz, mEngine.mSampleRate);
}

void KorvaVoice::StartNote(int key, double velocity)
{
  ReturnLaneState(); // a new note may restart the phases and clear the filter
  mSetUpsStale = true;
  PatchModel& patch = *mEngine.mPatch;
  if (!std::isfinite(velocity)) velocity = 1.0;
  velocity = std::clamp(velocity, 0.0, 1.0);
  ComputeOperatorPitches(key, velocity);
  const int previousKey = mEngine.mLastKey;
  mEngine.mLastKey = key;
  const float drift = mEngine.mRandom.NextBipolar();
  if (patch.mMono)
    StartMonophonic(velocity, previousKey, drift);
  else
    StartPolyphonic(velocity, previousKey, drift);
  for (int k = 0; k < kNumOperators; ++k)
    mOperatorHz[k] = kReferenceHz * std::exp2(mOperatorPitch[k] / 12.0);
}

void KorvaVoice::ComputeOperatorPitches(int key, double velocity)
{
  const PatchModel& patch = *mEngine.mPatch;
  const double note = double(patch.mTranspose) + key;
  // Key 60 without transpose, at velocity 0.5 with mVelToFreq 5, gives trunc(62.5) = 62, stored as
  // 62 - 69 = -7 semitones. The clamp keeps each operator within keys 0 to 127 before the drift is
  // added.
  for (int k = 0; k < kNumOperators; ++k)
  {
    const double shifted = std::trunc(note + velocity * patch.mOperators[k].mVelToFreq);
    mOperatorPitch[k] = static_cast<float>(std::clamp(shifted, 0.0, double(kHighestKey)) - kReferenceKey);
  }
}

void KorvaVoice::StartPolyphonic(double velocity, int previousKey, float drift)
{
  const PatchModel& patch = *mEngine.mPatch;
  const double note = double(patch.mTranspose) + mEngine.mLastKey;
  // Only the distance to the target counts later, because BeginPiece subtracts the target; the
  // velocity shifts and the drift therefore stay out of the glide. From key 57 to key 69 without
  // transpose it runs from -1 to 0 octaves.
  mGlide.Start(float((previousKey + patch.mTranspose - kReferenceKey) / 12.0),
               float((note - kReferenceKey) / 12.0));
  for (float& pitch : mOperatorPitch)
    pitch += patch.mDrift * drift;
  StartOperatorEnvelopes(velocity);
  StartModulation(velocity);
  RestartOscillators();
}

// The allocator triggers every voice for a monophonic note, voice 0 first; the note moves on to the next
// voice in turn and the others release, so the previous note fades on its own voice.
void KorvaVoice::StartMonophonic(double velocity, int previousKey, float drift)
{
  PatchModel& patch = *mEngine.mPatch;
  const int voiceCount = std::max(1, mEngine.mVoiceCount);
  // Voice 0 decides for all voices, so it has to be triggered first. With 4 voices and the counter
  // at 3, voice 3 sounds and the counter wraps to 0. The previous key is stored for the others
  // because voice 0 has already replaced mLastKey by the time they read it.
  if (mVoiceIndex == 0)
  {
    patch.mMonoVoice = mEngine.mMonoCounter;
    mEngine.mMonoCounter = (mEngine.mMonoCounter + 1) % voiceCount;
    patch.mMonoLastKey = previousKey;
  }
  const bool sounding = mVoiceIndex == patch.mMonoVoice;
  if (sounding)
  {
    StartOperatorEnvelopes(velocity);
    StartModulation(velocity);
  }
  else
  {
    // The other voices release, yet they still take the new pitches and the glide below. Their
    // oscillators and filter run on without a restart, so the fading sound is not cut.
    ReleaseOperatorEnvelopes();
    mMatrix.ReleaseNote();
  }
  // Each voice has drawn its own drift, but all of them use the one of voice 0, so the whole
  // monophonic note shares one detuning.
  if (mVoiceIndex == 0) patch.mMonoDrift = drift;
  for (float& pitch : mOperatorPitch)
    pitch += patch.mDrift * patch.mMonoDrift;
  const double note = double(patch.mTranspose) + mEngine.mLastKey;
  mGlide.Start(float((patch.mMonoLastKey + patch.mTranspose - kReferenceKey) / 12.0),
               float((note - kReferenceKey) / 12.0));
  if (sounding) RestartOscillators();
}

void KorvaVoice::StartOperatorEnvelopes(double velocity)
{
  const PatchModel& patch = *mEngine.mPatch;
  for (int k = 0; k < kNumOperators; ++k)
  {
    const double sense = patch.mOperators[k].mVelSense;
    // The floor at 0 matters because pow gives NaN for a negative base with this exponent. Sense
    // 0.5 at velocity 0.5 gives 0.75^0.8, about 0.79; sense 0 gives 1 at any velocity.
    const double base = std::max(0.0, 1.0 - sense + sense * velocity);
    mEnvelopes[k].Start(patch.mOperators[k].mEnvelope, static_cast<float>(std::pow(base, kVelocityCurve)));
  }
}

// The modulation envelopes start with the operators'; the note's velocity sets its filter cutoff.
void KorvaVoice::StartModulation(double velocity)
{
  mMatrix.StartEnvelopes();
  mFilter.SetVelocity(velocity, mEngine.mPatch->mFilterVelSens);
}

void KorvaVoice::ReleaseOperatorEnvelopes()
{
  for (EnvelopeGenerator& envelope : mEnvelopes)
    envelope.StartRelease();
}

void KorvaVoice::RestartOscillators()
{
  for (WavetableOscillator& oscillator : mOscillators)
    oscillator.Restart();
  mMatrix.RestartLfos();
  // The filter history goes too, so nothing of the voice's previous note rings into the new one.
  mFilter.Clear();
}

void KorvaVoice::ReleaseNote()
{
  mLaneLevelsStand = false; // the envelopes leave their held levels
  ReleaseOperatorEnvelopes();
  mMatrix.ReleaseNote();
}

// Operator A counts in every algorithm, the others only where the patch marks them as carriers. A
// modulator's long release does not keep the voice busy, since it cannot be heard once the
// carriers are idle.
bool KorvaVoice::IsBusy() const
{
  const PatchModel& patch = *mEngine.mPatch;
  const auto& carriers = patch.mCarriers[std::clamp<int32_t>(patch.mAlgorithm, 0, kNumAlgorithms - 1)];
  if (!mEnvelopes[kOpA].IsIdle()) return true;
  for (int k = kOpB; k < kNumOperators; ++k)
    if (carriers[k] && !mEnvelopes[k].IsIdle()) return true;
  return false;
}

bool KorvaVoice::CanSoundAgain() const
{
  for (const EnvelopeGenerator& envelope : mEnvelopes)
    if (!envelope.IsIdle()) return true;
  return false;
}

// glideOctaves: the glide's pitch less its target, 0 once it has arrived.
void KorvaVoice::SetUpOscillators(double bendSemitones, double glideOctaves,
                                  const ModMatrix::Outputs& modulation, bool fresh)
{
  // The note's own pitches are worked out at the trigger; what moves them all takes one power here.
  // Only moved inputs take a new power.
  const double exponent = (bendSemitones + modulation.mGlobalPitch) / 12.0 + glideOctaves;
  if (!(exponent == mSharedPitch.mInput)) mSharedPitch = {exponent, std::exp2(exponent)};
  const double shared = mSharedPitch.mFactor;
#pragma GCC unroll 4
  for (int k = 0; k < kNumOperators; ++k)
  {
    const float pitch = modulation.mPitch[k];
    PitchFactor& own = mOperatorPitchFactor[k];
    if (!(pitch == own.mInput)) own = {pitch, pitch == 0.0f ? 1.0 : std::exp2(pitch / 12.0)};
    const double noteHz = mOperatorHz[k] * shared * own.mFactor;
    // Since the last fresh call, which set them all, the patch and the tables stand.
    mOscillators[k].SetFrequency(noteHz, *mEngine.mWavetables, mEngine.mTableStep, !fresh);
  }
}

void KorvaVoice::RenderPiece(const VoicePieceInputs& inputs, double* const* outputs, int nOutputs, int start,
                             int n)
{
  if (n <= 0 || start < 0) return;
  ReturnLaneState();
  if (!BeginPiece(inputs, n)) return;
  double* left = (outputs && nOutputs > 0) ? outputs[0] : nullptr;
  double* right = (outputs && nOutputs > 1) ? outputs[1] : nullptr;
  AmplitudeChunk amplitude;
  for (int first = start; first < start + n; first += kChunkFrames)
  {
    const int count = std::min(kChunkFrames, start + n - first);
    TickAmplitudes(mPiece, first, count, amplitude);
    float y[kChunkFrames];
    RenderChunk(mPiece.mRouting, mPiece.mGain, amplitude, y, count);
    AddToChannels(y, left, right, first, count);
  }
}

VoicePieceInputs KorvaVoice::PieceInputs(double** rows, int rowCount, bool rowsConstant) const
{
  // Only the end value of the bend ramp counts, once per piece.
  return VoicePieceInputs{rows,
                          rowCount,
                          mInputs[iplug::kVoiceControlPitchBend].mEndValue,
                          mGain,
                          mInputs[iplug::kVoiceControlPressure].mEndValue,
                          mInputs[iplug::kVoiceControlTimbre].mEndValue,
                          rowsConstant};
}

bool KorvaVoice::BeginPiece(const VoicePieceInputs& inputs, int n)
{
  if (!mEngine.mWavetables)
  {
    // Nothing to read yet: the envelopes and sources still run their course, so the voice ends as it would.
    for (int i = 0; i < n; ++i)
      for (EnvelopeGenerator& envelope : mEnvelopes)
        envelope.Tick();
    mGlide.Advance(n);
    mMatrix.AdvanceSources(n);
    return false;
  }

  const double glideOctaves = mGlide.Advance(n) - double(mGlide.Target());
  const double bend = inputs.mPitchBend * mEngine.mMPEBendFactor;
  // The sources tick once for the call's first sample, which the matrix evaluates, then once for each
  // further sample: exactly one tick per sample, so tempo-synchronised LFOs keep tempo.
  const ModMatrix::ControllerValues controllers{mEngine.mModWheel, mEngine.mAftertouch,
                                                float(inputs.mPressure), float(inputs.mTimbre)};
  const ModMatrix::Outputs& modulation = mMatrix.TickAndEvaluate(controllers, n - 1);
  // Held notes mostly repeat their inputs: only the set-ups whose inputs moved run again.
  const bool fresh = !inputs.mPatchUnchanged || mSetUpsStale;
  static_assert(sizeof(ModMatrix::Outputs) == 17 * sizeof(float), "compared as bytes");
  if (fresh ||
      !(bend == mSetUpBend && glideOctaves == mSetUpGlide && SameBytes(modulation, mSetUpModulation)))
  {
    SetUpPiece(inputs, modulation, bend, glideOctaves, fresh);
    return true;
  }
  {
    // The same inputs again: every set-up stands, and only the call's gain and rows are taken.
    PieceConstants& constants = mPiece;
    constants.mGain = static_cast<float>(inputs.mGain);
    constants.mRowsConstant = inputs.mRowsConstant;
#pragma GCC unroll 4
    for (int k = 0; k < kNumOperators; ++k)
    {
      const int row = kFirstLevelRow + k;
      constants.mLevelRow[k] = (inputs.mRows && row < inputs.mRowCount) ? inputs.mRows[row] : nullptr;
    }
    mSetUpsStood = true;
    mFilterStood = true;
    return true;
  }
}

// The set-ups whose inputs moved (all of them when fresh).
void KorvaVoice::SetUpPiece(const VoicePieceInputs& inputs, const ModMatrix::Outputs& modulation, double bend,
                            double glideOctaves, bool fresh)
{
  const ModMatrix::Outputs& last = mSetUpModulation;
  const bool pitchesStand = !fresh && bend == mSetUpBend && glideOctaves == mSetUpGlide &&
                            modulation.mGlobalPitch == last.mGlobalPitch && modulation.mPitch == last.mPitch;
  if (!pitchesStand) SetUpOscillators(bend, glideOctaves, modulation, fresh);
  const PatchModel& patch = *mEngine.mPatch;
  // Another type may hand the states of one design over to the other, which the voice must hold.
  if (patch.mFilterType != mSetUpFilterType) ReturnLaneState();
  mSetUpFilterType = patch.mFilterType;
  const bool filterStands =
      !fresh && modulation.mCutoff == last.mCutoff && modulation.mResonance == last.mResonance;
  if (!filterStands)
    mFilter.SetUp(patch.mFilterType, patch.mCutoff, modulation.mCutoff, modulation.mResonance);
  const bool routingStands = PreparePiece(inputs, modulation, fresh);
  mSetUpsStood = pitchesStand && routingStands && filterStands;
  mFilterStood = filterStands;
  mSetUpModulation = modulation;
  mSetUpBend = bend;
  mSetUpGlide = glideOctaves;
  mSetUpsStale = false;
}

bool KorvaVoice::AmplitudesHeld() const
{
  const PieceConstants& constants = mPiece;
  bool constant = true;
  for (int k = 0; k < kNumOperators; ++k)
    constant = constant && mEnvelopes[k].HoldsLevel() && (!constants.mLevelRow[k] || constants.mRowsConstant);
  return constant;
}

bool KorvaVoice::LoadLaneAmplitudes(FmLaneBlock& block, int lane, int first, int count,
                                    std::array<float, kNumOperators>& sum)
{
  const PieceConstants& constants = mPiece;
  const bool constant = AmplitudesHeld();
  // What LaneStands compares the next chunk's constant amplitudes with.
  if (constant)
  {
    for (int k = 0; k < kNumOperators; ++k)
      mLaneLevelInputs[k] = constants.mLevelRow[k] ? constants.mLevelRow[k][first] : constants.mPatchLevel[k];
    mLaneLevelOffsets = constants.mLevelOffset;
  }
  mLaneLevelsStand = constant;
  constexpr int stride = FmLaneBlock::kMaxLanes;
  FillAmplitudes(constant, &block.mLevel[0][lane], &block.mAmplitude[0][0][lane], kNumOperators * stride,
                 stride, first, count, sum);
  return constant;
}

void KorvaVoice::FillAmplitudes(bool constant, float* level, float* amplitude, int jStep, int kStep,
                                int first, int count, std::array<float, kNumOperators>& sum,
                                std::array<float, kNumOperators>* largest)
{
  const PieceConstants& constants = mPiece;
  for (int k = 0; k < kNumOperators; ++k)
  {
    const double* row = constants.mLevelRow[k];
    const double offset = constants.mLevelOffset[k];
    if (constant)
    {
      // A held level gives its one value with one tick, as a chunk of ticks would.
      const float envelope = mEnvelopes[k].TickHeld();
      const float a = static_cast<float>(envelope * (row ? row[first] : constants.mPatchLevel[k]) + offset);
      level[k * kStep] = a;
      sum[k] = std::fabs(a) * float(count);
      if (largest) (*largest)[k] = std::fabs(a);
      continue;
    }
    float envelope[kChunkFrames];
    mEnvelopes[k].TickChunk(envelope, count);
    float size = 0.0f, most = 0.0f;
    for (int j = 0; j < count; ++j)
    {
      const float a =
          static_cast<float>(envelope[j] * (row ? row[first + j] : constants.mPatchLevel[k]) + offset);
      amplitude[j * jStep + k * kStep] = a;
      size += std::fabs(a);
      most = std::max(most, std::fabs(a));
    }
    sum[k] = size;
    if (largest) (*largest)[k] = most;
  }
}

bool KorvaVoice::ReachOfLanes(const float* base, const std::array<float, kNumOperators>& sum,
                              std::array<int32_t, kNumOperators>& table,
                              std::array<float, kNumOperators>& offset) const
{
  constexpr float cycle = WavetableOscillator::kTableSize;
  // Table offsets from the base, in floats, with room for the last sample read.
  constexpr intptr_t farthest = (intptr_t(1) << 31) - 2 * (intptr_t(cycle) + 1);
  bool covers = base != nullptr;
  for (int k = 0; k < kNumOperators; ++k)
  {
    const WavetableOscillator& oscillator = mOscillators[k];
    // The chunks the scalar voice runs through the bounded step, and only those (FmInputBound).
    const float bound = std::max(mPiece.mRoutingBound[k], std::fabs(oscillator.FmInput()));
    const intptr_t bytes = reinterpret_cast<intptr_t>(oscillator.Table()) - reinterpret_cast<intptr_t>(base);
    const intptr_t floats = bytes / intptr_t(sizeof(float));
    covers = covers && bound < kBoundedIndexLimit && std::isfinite(sum[k]) &&
             bytes % intptr_t(sizeof(float)) == 0 && floats > -farthest && floats < farthest;
    if (!covers) return false;
    // As many whole cycles as the FM input can reach below 0 (the ceiling of bound / cycle, exactly).
    const float cycles = bound / cycle;
    const int whole = static_cast<int>(cycles);
    const float raise = float(whole) < cycles ? float(whole + 1) : float(whole);
    table[k] = static_cast<int32_t>(floats);
    offset[k] = mPiece.mRouting.mPhaseOffset[k] + cycle * raise;
  }
  return true;
}

bool KorvaVoice::LoadLane(FmLaneBlock& block, int lane, int first, int count)
{
  // A held lane keeps the phases, FM inputs and filter states the kernel left, and what was written
  // into it that has not moved since.
  const bool held = mHeldBlock == &block && mHeldLane == lane;
  // The bypass reads the samples it kept in the lane's column later, unless this chunk replaces them.
  if (count < FmLaneBlock::kChunkFrames || !held) mFilter.FlushPassedSamples();
  if (held && LaneStands(block, lane, first)) return true;
  return LoadLaneInFull(block, lane, first, count, held);
}

// Another filter design takes the state back first.
bool KorvaVoice::LoadLaneInFull(FmLaneBlock& block, int lane, int first, int count, bool held)
{
  if (held && mFilter.LaneDesign() != mLaneDesign)
  {
    ReturnLaneState();
    held = false;
  }
  // Amplitudes that stand were finite, and sound in the operators they sounded in.
  std::array<float, kNumOperators> sum{};
  const bool amplitudesStand = held && AmplitudesStand(first);
  if (amplitudesStand)
    mLaneConstant = true;
  else
    mLaneConstant = LoadLaneAmplitudes(block, lane, first, count, sum);
  const FmRouting& routing = mPiece.mRouting;
  constexpr float cycle = WavetableOscillator::kTableSize;
  // Table offsets from the block's base, in floats, with room for the last sample read.
  constexpr intptr_t farthest = (intptr_t(1) << 31) - 2 * (intptr_t(cycle) + 1);
  const bool sameBase = held && mLaneBase == block.mBase;
  // The FM inputs' reach is the kernel's to check, across the lanes (FmLaneKernel::mPrepare).
  bool covers = block.mBase != nullptr;
#pragma GCC unroll 4
  for (int k = 0; k < kNumOperators; ++k)
  {
    const WavetableOscillator& oscillator = mOscillators[k];
    covers = covers && (amplitudesStand || std::isfinite(sum[k]));
    // A table the lane already reads from the same base was in reach then.
    if (sameBase && oscillator.Table() == mLaneTable[k]) continue;
    const intptr_t bytes =
        reinterpret_cast<intptr_t>(oscillator.Table()) - reinterpret_cast<intptr_t>(block.mBase);
    const intptr_t table = bytes / intptr_t(sizeof(float));
    const bool inReach = bytes % intptr_t(sizeof(float)) == 0 && table > -farthest && table < farthest;
    covers = covers && inReach;
    block.mTable[k][lane] = inReach ? static_cast<int32_t>(table) : 0;
    mLaneTable[k] = inReach ? oscillator.Table() : nullptr;
  }
  mLaneBase = block.mBase;
  if (!covers)
  {
    LeaveLane(block, lane);
    return mLaneConstant;
  }
  mLaneAlone = false;
#pragma GCC unroll 4
  for (int k = 0; k < kNumOperators; ++k)
  {
    const WavetableOscillator& oscillator = mOscillators[k];
    if (!held)
    {
      block.mPhase[k][lane] = oscillator.Phase();
      block.mFm[k][lane] = oscillator.FmInput();
    }
    block.mIncrement[k][lane] = oscillator.PhaseIncrement();
    if (!amplitudesStand) mLaneAudible[k] = sum[k] != 0.0f;
    if (mLaneAudible[k]) block.mAudible[k] = true;
  }
  if (!held || mLanePhaseVersion != mPhaseVersion)
#pragma GCC unroll 4
    for (int k = 0; k < kNumOperators; ++k)
      block.mPhaseOffset[k][lane] = routing.mPhaseOffset[k];
  mLanePhaseVersion = mPhaseVersion;
  if (!held || mLaneRoutingVersion != mRoutingVersion)
  {
    for (int k = 0; k < kNumOperators; ++k)
    {
      block.mConstant[k][lane] = routing.mConstant[k];
      block.mMix[k][lane] = routing.mMix[k];
      block.mRoutingBound[k][lane] = mPiece.mRoutingBound[k];
    }
    const auto& c = routing.mCoefficient;
    block.mCoefficient[FmLaneBlock::kDtoD][lane] = c[kOpD][kOpD];
    block.mCoefficient[FmLaneBlock::kDtoC][lane] = c[kOpC][kOpD];
    block.mCoefficient[FmLaneBlock::kCtoB][lane] = c[kOpB][kOpC];
    block.mCoefficient[FmLaneBlock::kDtoB][lane] = c[kOpB][kOpD];
    block.mCoefficient[FmLaneBlock::kBtoA][lane] = c[kOpA][kOpB];
    block.mCoefficient[FmLaneBlock::kCtoA][lane] = c[kOpA][kOpC];
    block.mCoefficient[FmLaneBlock::kDtoA][lane] = c[kOpA][kOpD];
  }
  else if (mLaneFeedbackVersion != mFeedbackVersion)
  {
    block.mConstant[kOpD][lane] = routing.mConstant[kOpD];
    block.mRoutingBound[kOpD][lane] = mPiece.mRoutingBound[kOpD];
  }
  mLaneRoutingVersion = mRoutingVersion;
  mLaneFeedbackVersion = mFeedbackVersion;
  block.mGain[lane] = mPiece.mGain;
  mLaneGain = mPiece.mGain;
  // A held lane holds the coefficients of a filter that was not set up again.
  if (held && mFilterStood)
  {
    block.mAnyLadder = block.mAnyLadder || mLaneDesign == VoiceFilter::ELaneDesign::kLadder;
    block.mAnyStateVariable =
        block.mAnyStateVariable || mLaneDesign == VoiceFilter::ELaneDesign::kStateVariable;
    block.mAnyFormant = block.mAnyFormant || mLaneDesign == VoiceFilter::ELaneDesign::kFormant;
  }
  else
    LoadLaneFilter(block, lane, held);
  return mLaneConstant;
}

void KorvaVoice::BeginOperatorLanes(FmOperatorLanes& lanes, int group)
{
  const FmRouting& routing = mPiece.mRouting;
  const int at = group * kNumOperators;
  for (int k = 0; k < kNumOperators; ++k)
  {
    lanes.mConstant[at + k] = routing.mConstant[k];
    lanes.mMix[at + k] = routing.mMix[k];
    for (int source = kOpB; source < kNumOperators; ++source)
      lanes.mFrom[source - kOpB][at + k] = routing.mCoefficient[k][source];
  }
  lanes.mGain[group] = mPiece.mGain;
}

void KorvaVoice::SilenceOperatorLanes(FmOperatorLanes& lanes, int group, bool keepRouting)
{
  for (int lane = group * kNumOperators; lane < (group + 1) * kNumOperators; ++lane)
  {
    lanes.mTable[lane] = lanes.mAudible[lane] = 0;
    lanes.mPhase[lane] = lanes.mIncrement[lane] = lanes.mFm[lane] = lanes.mOffset[lane] = 0.0f;
    lanes.mLevel[lane] = 0.0f;
    for (float(&amplitude)[FmOperatorLanes::kLanes] : lanes.mAmplitude)
      amplitude[lane] = 0.0f;
    if (keepRouting) continue;
    lanes.mConstant[lane] = lanes.mMix[lane] = 0.0f;
    for (float(&from)[FmOperatorLanes::kLanes] : lanes.mFrom)
      from[lane] = 0.0f;
  }
  if (!keepRouting) lanes.mGain[group] = 0.0f;
}

KorvaVoice::OperatorChunk KorvaVoice::LoadOperatorLanes(FmOperatorLanes& lanes, int group, int first,
                                                        int count)
{
  OperatorChunk chunk;
  const int at = group * kNumOperators;
  std::array<float, kNumOperators> sum{}, largest{};
  chunk.mConstant = AmplitudesHeld();
  FillAmplitudes(chunk.mConstant, lanes.mLevel + at, lanes.mAmplitude[0] + at, FmOperatorLanes::kLanes, 1,
                 first, count, sum, &largest);
  std::array<int32_t, kNumOperators> table{};
  std::array<float, kNumOperators> offset{};
  if (!ReachOfLanes(lanes.mBase, sum, table, offset))
  {
    // A rare path: the group stays silent, and its amplitudes wait for FinishOperatorLanes (the rows
    // past count stay zero).
    mAloneAmplitudes.fill(OperatorAmplitudes{});
    for (int j = 0; j < count; ++j)
      for (int k = 0; k < kNumOperators; ++k)
        mAloneAmplitudes[j].mOf[k] = chunk.mConstant ? lanes.mLevel[at + k] : lanes.mAmplitude[j][at + k];
    // Its routing stays for the next chunk; its output, at amplitude 0, is not read.
    SilenceOperatorLanes(lanes, group, true);
    chunk.mAlone = true;
    chunk.mAllAudible = false;
    return chunk;
  }
  // As the bounded step decides them (the largest size against the table's peak).
  constexpr float belowFullScale = 0.999999f;
  for (int k = 0; k < kNumOperators; ++k)
  {
    const WavetableOscillator& oscillator = mOscillators[k];
    lanes.mTable[at + k] = table[k];
    lanes.mOffset[at + k] = offset[k];
    lanes.mPhase[at + k] = oscillator.Phase();
    lanes.mIncrement[at + k] = oscillator.PhaseIncrement();
    lanes.mFm[at + k] = oscillator.FmInput();
    lanes.mAudible[at + k] = sum[k] != 0.0f ? -1 : 0;
    chunk.mAllAudible = chunk.mAllAudible && sum[k] != 0.0f;
    chunk.mUnclamped = chunk.mUnclamped && largest[k] * oscillator.TablePeak() < belowFullScale;
  }
  return chunk;
}

void KorvaVoice::FinishOperatorLanes(FmOperatorLanes& lanes, int group, const OperatorChunk& chunk,
                                     double* left, double* right, int first, int count)
{
  float* y = lanes.mOutput[group];
  if (chunk.mAlone)
  {
    RenderChunk(mPiece.mRouting, mPiece.mGain, mAloneAmplitudes, y, count);
    AddToChannels(y, left, right, first, count);
    return;
  }
  const int at = group * kNumOperators;
  for (int k = 0; k < kNumOperators; ++k)
    mOscillators[k].Resume(lanes.mPhase[at + k], lanes.mFm[at + k]);
  if (mFilter.Bypassed())
  {
    // The bypass keeps the newest samples in one copy; the next chunk writes over y.
    mFilter.KeepPassedSamplesLater(y, 1, count);
    mFilter.FlushPassedSamples();
  }
  else
    mFilter.Process(y, count);
  AddToChannels(y, left, right, first, count);
}

// The held lane's constant amplitudes stand: held envelopes (which tick to the value they gave) and
// the levels and offsets the lane's amplitudes were made of. The envelopes held when the amplitudes
// were made (mLaneLevelsStand) and hold still: while the lane is held only a release moves them,
// which clears the flag.
bool KorvaVoice::AmplitudesStand(int first) const
{
  const PieceConstants& c = mPiece;
  if (!mLaneLevelsStand) return false;
#pragma GCC unroll 4
  for (int k = 0; k < kNumOperators; ++k)
  {
    const double* row = c.mLevelRow[k];
    if (row && !c.mRowsConstant) return false;
    const double level = row ? row[first] : c.mPatchLevel[k];
    if (!(level == mLaneLevelInputs[k] && c.mLevelOffset[k] == mLaneLevelOffsets[k])) return false;
  }
  return true;
}

// Everything the voice gave its held lane stands for this chunk: set-ups, gain, held envelopes and
// their levels.
bool KorvaVoice::LaneStands(FmLaneBlock& block, int lane, int first)
{
  const PieceConstants& c = mPiece;
  if (!(mSetUpsStood && mLaneGain == c.mGain && AmplitudesStand(first))) return false;
  // Held envelopes tick to the value they gave: nothing of the voice moves.
  for (int k = 0; k < kNumOperators; ++k)
    if (mLaneAudible[k]) block.mAudible[k] = true;
  block.mAnyLadder = block.mAnyLadder || mLaneDesign == VoiceFilter::ELaneDesign::kLadder;
  block.mAnyStateVariable =
      block.mAnyStateVariable || mLaneDesign == VoiceFilter::ELaneDesign::kStateVariable;
  block.mAnyFormant = block.mAnyFormant || mLaneDesign == VoiceFilter::ELaneDesign::kFormant;
  mLaneConstant = true;
  return true;
}

// The chunk renders on its own (FinishLane): the voice takes its state back, and its lane reads the
// base's first samples, silently. The amplitudes stay for the voice to read.
void KorvaVoice::LeaveLane(FmLaneBlock& block, int lane)
{
  ReturnLaneState();
  mLaneAlone = true;
  for (int k = 0; k < kNumOperators; ++k)
  {
    block.mTable[k][lane] = 0;
    block.mPhase[k][lane] = block.mIncrement[k][lane] = block.mFm[k][lane] = 0.0f;
    block.mOffset[k][lane] = block.mConstant[k][lane] = block.mMix[k][lane] = 0.0f;
    block.mPhaseOffset[k][lane] = block.mRoutingBound[k][lane] = 0.0f;
  }
  mLaneTable.fill(nullptr);
  for (float(&coefficient)[FmLaneBlock::kMaxLanes] : block.mCoefficient)
    coefficient[lane] = 0.0f;
  block.mGain[lane] = 0.0f;
  LoadLaneFilter(block, lane, false);
}

// held: the lane holds the filter's states, and the ladder rows of mLaneLadderVersion.
void KorvaVoice::LoadLaneFilter(FmLaneBlock& block, int lane, bool held)
{
  mLaneDesign = mLaneAlone ? VoiceFilter::ELaneDesign::kOther : mFilter.LaneDesign();
  const bool ladder = mLaneDesign == VoiceFilter::ELaneDesign::kLadder;
  const bool stateVariable = mLaneDesign == VoiceFilter::ELaneDesign::kStateVariable;
  block.mLadderOn[lane] = ladder ? 1.0f : 0.0f;
  block.mStateVariableOn[lane] = stateVariable ? 1.0f : 0.0f;
  const bool formant = mLaneDesign == VoiceFilter::ELaneDesign::kFormant;
  block.mFormantOn[lane] = formant ? 1.0f : 0.0f;
  if (formant)
  {
    constexpr int n = FmLaneBlock::kFormants;
    const auto& sections = mFilter.FormantForLanes().SectionsForLanes();
    for (int j = 0; j < n; ++j)
    {
      const FormantSection& section = sections[static_cast<size_t>(j)];
      block.mFormant[j][lane] = section.mB0;
      block.mFormant[n + j][lane] = section.mB2;
      block.mFormant[2 * n + j][lane] = section.mA1;
      block.mFormant[3 * n + j][lane] = section.mA2;
      if (held) continue;
      block.mFormantState[j][lane] = section.mY1;
      block.mFormantState[n + j][lane] = section.mY2;
    }
    if (!held)
    {
      block.mFormantState[2 * n][lane] = sections[0].mX1;
      block.mFormantState[2 * n + 1][lane] = sections[0].mX2;
    }
    block.mAnyFormant = true;
    return;
  }
  if (stateVariable)
  {
    StateVariableFilter& filter = mFilter.StateVariableForLanes();
    const StateVariableFilter::Coefficients c = filter.KernelCoefficients();
    const float values[FmLaneBlock::kNumStateVariableTerms] = {c.mG,          c.mG2,         c.mDamping,
                                                               c.mHighWeight, c.mBandWeight, c.mLowWeight};
    for (int t = 0; t < FmLaneBlock::kNumStateVariableTerms; ++t)
      block.mStateVariable[t][lane] = values[t];
    if (!held)
    {
      const std::array<float, 2> states = filter.States();
      block.mStateVariableState[0][lane] = states[0];
      block.mStateVariableState[1][lane] = states[1];
    }
    block.mAnyStateVariable = true;
    return;
  }
  if (!ladder) return;
  block.mAnyLadder = true;
  LadderFilter& filter = mFilter.LadderForLanes();
  const LadderFilter::Rows& rows = filter.CurrentRows();
  if (held && mLaneLadderVersion == filter.RowsVersion()) return;
  mLaneLadderVersion = filter.RowsVersion();
  const LadderFilter::Row* const ordered[FmLaneBlock::kLadderRows] = {&rows.mW, &rows.mS2, &rows.mS3,
                                                                      &rows.mS4, &rows.mOutput};
  for (int r = 0; r < FmLaneBlock::kLadderRows; ++r)
    for (int i = 0; i < FmLaneBlock::kLadderWeights; ++i)
      block.mLadder[r * FmLaneBlock::kLadderWeights + i][lane] = (*ordered[r])[static_cast<size_t>(i)];
  const LadderFilter::Saturation& terms = filter.SaturationTerms();
  const float values[FmLaneBlock::kNumSaturationTerms] = {terms.mSmallW2, terms.mK3, terms.mK5,
                                                          terms.mK7,      terms.mA,  terms.mInvA};
  for (int t = 0; t < FmLaneBlock::kNumSaturationTerms; ++t)
    block.mSaturation[t][lane] = values[t];
  if (held) return;
  const std::array<float, 4> states = filter.States();
  for (int i = 0; i < 4; ++i)
    block.mLadderState[i][lane] = states[static_cast<size_t>(i)];
}

// The chunk rendered alone (mLaneAlone), or filtered on its own (kOther), into the lane's column.
void KorvaVoice::FinishLaneAlone(FmLaneBlock& block, int lane, int count)
{
  float y[kChunkFrames];
  if (mLaneAlone)
  {
    AmplitudeChunk amplitude{}; // a rare path: the rows past count stay zero
    for (int j = 0; j < count; ++j)
      for (int k = 0; k < kNumOperators; ++k)
        amplitude[j].mOf[k] = mLaneConstant ? block.mLevel[k][lane] : block.mAmplitude[j][k][lane];
    RenderChunk(mPiece.mRouting, mPiece.mGain, amplitude, y, count);
  }
  else
  {
    for (int j = 0; j < count; ++j)
      y[j] = block.mOutput[j][lane];
    mFilter.Process(y, count);
  }
  for (int j = 0; j < count; ++j)
    block.mOutput[j][lane] = y[j];
}

void KorvaVoice::ReturnLaneState()
{
  if (mHeldLane < 0) return;
  mFilter.FlushPassedSamples();
  CopyLaneState(*mHeldBlock, mHeldLane);
  mHeldBlock = nullptr;
  mHeldLane = -1;
}

// The bypass's samples stay in the lane's column: the filter takes them when it reads its ring.
void KorvaVoice::CopyLaneState(const FmLaneBlock& block, int lane)
{
  for (int k = 0; k < kNumOperators; ++k)
    mOscillators[k].Resume(block.mPhase[k][lane], block.mFm[k][lane]);
  switch (mLaneDesign)
  {
  case VoiceFilter::ELaneDesign::kLadder:
    mFilter.LadderForLanes().SetStates({block.mLadderState[0][lane], block.mLadderState[1][lane],
                                        block.mLadderState[2][lane], block.mLadderState[3][lane]});
    break;
  case VoiceFilter::ELaneDesign::kStateVariable:
    mFilter.StateVariableForLanes().SetStates(
        {block.mStateVariableState[0][lane], block.mStateVariableState[1][lane]});
    break;
  case VoiceFilter::ELaneDesign::kFormant:
  {
    constexpr int n = FmLaneBlock::kFormants;
    auto& sections = mFilter.FormantForLanes().SectionsForLanes();
    for (int j = 0; j < n; ++j)
    {
      FormantSection& section = sections[static_cast<size_t>(j)];
      section.mY1 = block.mFormantState[j][lane];
      section.mY2 = block.mFormantState[n + j][lane];
      section.mX1 = block.mFormantState[2 * n][lane];
      section.mX2 = block.mFormantState[2 * n + 1][lane];
    }
    break;
  }
  default:
    break;
  }
}

bool KorvaVoice::PreparePiece(const VoicePieceInputs& inputs, const ModMatrix::Outputs& modulation,
                              bool fresh)
{
  const PatchModel& patch = *mEngine.mPatch;
  PieceConstants& constants = mPiece;
  constants.mGain = static_cast<float>(inputs.mGain);
  constants.mRowsConstant = inputs.mRowsConstant;
  if (!fresh && mRoutingValid)
  {
#pragma GCC unroll 4
    for (int k = 0; k < kNumOperators; ++k)
    {
      const int row = kFirstLevelRow + k;
      constants.mLevelRow[k] = (inputs.mRows && row < inputs.mRowCount) ? inputs.mRows[row] : nullptr;
      constants.mLevelOffset[k] = modulation.mLevel[k];
    }
    return PrepareMovedRouting(modulation);
  }
  RoutingInputs routing{patch.mFMAmount, patch.mFeedback, modulation.mFmAmount, modulation.mFeedback,
                        patch.mModGains};
  for (int k = 0; k < kNumOperators; ++k)
  {
    const PatchOperator& op = patch.mOperators[k];
    constants.mPatchLevel[k] = op.mLevel;
    const int row = kFirstLevelRow + k;
    constants.mLevelRow[k] = (inputs.mRows && row < inputs.mRowCount) ? inputs.mRows[row] : nullptr;
    constants.mLevelOffset[k] = modulation.mLevel[k];
    routing.mMix[k] = patch.mOutputs[k].mMix;
    routing.mPhase[k] = op.mPhase;
    routing.mPhaseMod[k] = op.mPhaseMod;
    routing.mModPhase[k] = modulation.mPhase[k];
  }
  // Held notes mostly keep their routing from one call to the next.
  if (mRoutingValid && std::memcmp(&routing, &mRoutingInputs, sizeof routing) == 0) return true;
  mRoutingInputs = routing;
  mRoutingValid = true;
  ++mRoutingVersion;
  ++mPhaseVersion;
  PrepareRouting(routing);
  return false;
}

// The patch's part of the routing stands: only what the matrix moved is formed again, as
// PrepareRouting forms it.
bool KorvaVoice::PrepareMovedRouting(const ModMatrix::Outputs& modulation)
{
  RoutingInputs& in = mRoutingInputs;
  FmRouting& routing = mPiece.mRouting;
  bool stands = true;
  if (!(modulation.mPhase == in.mModPhase))
  {
#pragma GCC unroll 4
    for (int k = 0; k < kNumOperators; ++k)
      if (!(modulation.mPhase[k] == in.mModPhase[k]))
      {
        in.mModPhase[k] = modulation.mPhase[k];
        routing.mPhaseOffset[k] =
            static_cast<float>(WithinOneCycle(double(in.mPhase[k]) + in.mPhaseMod[k] + in.mModPhase[k]));
      }
    ++mPhaseVersion;
    stands = false;
  }
  if (!(modulation.mFmAmount == in.mModFmAmount))
  {
    in.mModFmAmount = modulation.mFmAmount;
    in.mModFeedback = modulation.mFeedback;
    ++mRoutingVersion;
    PrepareRouting(in);
    return false;
  }
  if (!(modulation.mFeedback == in.mModFeedback))
  {
    // Only D's constant, and D's bound, follow the feedback's modulation.
    in.mModFeedback = modulation.mFeedback;
    routing.mConstant[kOpD] = static_cast<float>((in.mFmAmount + in.mModFmAmount) * in.mModFeedback);
    mPiece.mRoutingBound[kOpD] = FmInputBound(routing, kOpD, 0.0f);
    ++mFeedbackVersion;
    stands = false;
  }
  return stands;
}

void KorvaVoice::PrepareRouting(const RoutingInputs& in)
{
  FmRouting& routing = mPiece.mRouting;
  // Clears what is not written below: coefficients from earlier operators to later ones, and the
  // constants of A, B and C, must be 0.
  routing = FmRouting{};
  const double fmAmount = in.mFmAmount + in.mModFmAmount;
  // The two tables are indexed the opposite way round: the gain from D to A is
  // mModGains[kOpD][kOpA] but becomes mCoefficient[kOpA][kOpD].
  for (int k = 0; k < kNumOperators; ++k)
  {
    routing.mPhaseOffset[k] =
        static_cast<float>(WithinOneCycle(double(in.mPhase[k]) + in.mPhaseMod[k] + in.mModPhase[k]));
    routing.mMix[k] = in.mMix[k];
    // Only later operators modulate earlier ones (D modulates A, B, C; C modulates A, B; B modulates A).
    for (int source = k + 1; source < kNumOperators; ++source)
      routing.mCoefficient[k][source] = static_cast<float>(fmAmount * in.mModGains[source][k]);
  }
  // Only D feeds itself. mFeedback scales D's own output, while mModFeedback enters as a constant
  // that does not depend on that output.
  routing.mCoefficient[kOpD][kOpD] = static_cast<float>(fmAmount * in.mModGains[kOpD][kOpD] * in.mFeedback);
  routing.mConstant[kOpD] = static_cast<float>(fmAmount * in.mModFeedback);
  // The part of the bound that depends on the routing alone, hence the starting input of 0;
  // LoadLane raises it to the oscillator's present FM input for each chunk. Coefficients of 3000
  // and -1000 with no constant give 4000.
  for (int k = 0; k < kNumOperators; ++k)
    mPiece.mRoutingBound[k] = FmInputBound(routing, k, 0.0f);
}

// The envelopes do not depend on the sound, so a chunk of them runs ahead of the oscillators; the sample
// loop then has no calls in it.
void KorvaVoice::TickAmplitudes(const PieceConstants& constants, int first, int count,
                                AmplitudeChunk& amplitude)
{
  // Operator by operator into rows, which vectorise, then interleaved sample by sample.
  float rows[kNumOperators][kChunkFrames];
  // The product and offset are formed in double and then narrowed, just as in LoadLaneAmplitudes.
  // The two must change together, or a voice would sound different in a lane and on its own.
  for (int k = 0; k < kNumOperators; ++k)
  {
    float envelope[kChunkFrames];
    mEnvelopes[k].TickChunk(envelope, count);
    const double* row = constants.mLevelRow[k];
    const double offset = constants.mLevelOffset[k];
    if (row)
      for (int j = 0; j < count; ++j)
        rows[k][j] = static_cast<float>(envelope[j] * row[first + j] + offset);
    else
      for (int j = 0; j < count; ++j)
        rows[k][j] = static_cast<float>(envelope[j] * constants.mPatchLevel[k] + offset);
  }
  for (int j = 0; j < count; ++j)
    amplitude[j].mOf = {rows[0][j], rows[1][j], rows[2][j], rows[3][j]};
}

void KorvaVoice::RenderChunk(const FmRouting& routing, float gain, const AmplitudeChunk& amplitude, float* y,
                             int count)
{
  // Copies the oscillators' phases and FM inputs and scans the amplitudes before any sample is
  // made. If it does not cover the chunk, it is dropped and the oscillators are still as they
  // were.
  const BoundedFmStep bounded(mOscillators, routing, amplitude.data(), count);
  mFilter.Visit(
      [&](auto& filter)
      {
        // The choice is made once per chunk, outside the sample loop, so each pairing of filter
        // and step gets its own loop without a test per sample.
        if (bounded.Covers())
          RenderChunkThrough(filter, bounded, gain, amplitude, y, count);
        else
          RenderChunkThrough(filter, GeneralFmStep(mOscillators, routing), gain, amplitude, y, count);
      });
}

// The filter runs inside the operators' sample loop: both are chains from one sample to the next, and
// side by side the processor works on them at the same time.
template <typename FilterKernel, typename FmStep>
void KorvaVoice::RenderChunkThrough(FilterKernel& kernel, FmStep operators, float gain,
                                    const AmplitudeChunk& amplitude, float* y, int count)
{
  // Local copies stay in registers; the caller's kernel and the oscillators keep the states afterwards.
  FilterKernel filter = kernel;
  // The gain comes before the filter, so in a filter that saturates it also changes the tone and
  // not just the loudness. The order of the samples matters: each one starts from the states the
  // last one left.
  for (int j = 0; j < count; ++j)
    y[j] = filter.Tick(gain * operators.Next(amplitude[j]));
  // The bounded step has worked on its own copies, so the oscillators get their phases and FM
  // inputs here; the general step moved the oscillators directly and has nothing to return.
  operators.Store(mOscillators);
  // Without this copy the filter would begin the next chunk from the history it had before this
  // one.
  kernel = filter;
}
