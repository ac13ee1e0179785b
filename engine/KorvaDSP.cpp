/*
 * Turns plain parameter values, envelopes and tempo into engine state, and renders audio from the
 * voices through the global effects. Changes posted by the main thread pass through one command
 * queue; ProcessBlock drains it before rendering, or the main thread drains it itself while the
 * engine is inactive. SetParam then sorts each value by index into the patch, the effect settings,
 * the smoother targets or the voices. Each piece of a block runs the smoother first, then the
 * synth, then the effects chain. Values that depend on the sample rate are kept in their original
 * units as well, so that Reset can derive them again.
 */
#include "engine/KorvaDSP.h"

#include "engine/midi/VoiceAllocator.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/patch/PatchModelParams.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/patch/TempoDivisions.h"
#include "engine/tables/SharedTableRegistry.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{
// MaxDelayTimeMs derives the longest allowed delay from this, so it has to agree with the length
// of the chain's delay lines.
constexpr double kDelayBufferSeconds = 5.0;       // each delay line holds 5 s at any rate
constexpr double kGainToLinear = 0.1151292546497; // ln(10) / 20

// The order must match the run of parameters of one LFO, because SetParam passes the offset within
// that run as the field.
enum ELfoField
{
  kLfoFieldWaveform = 0,
  kLfoFieldRateHz,
  kLfoFieldRateDivision,
  kLfoFieldSync,
  kLfoFieldFree,
  kLfoFieldDelay
};

using patch_params::IsOn;
using patch_params::ToInt;
} // namespace

// The tables for the sample rate are not acquired here but in the first Reset; until then
// mBlockSize is 0 and ProcessBlock gives silence.
template <typename T>
KorvaDSP<T>::KorvaDSP(int nVoices, PatchModel* pPatch)
    : mPatch(pPatch), mSynth(iplug::VoiceAllocator::kPolyphonic, kPieceSize), mMidiInput(mSynth),
      mLfoTables(SharedTableRegistry::AcquireLfoTables())
{
  // Filled before the voices are built, since each of them is constructed with mShared. The voice
  // count is kept at 1 or more even for an engine without voices.
  mShared.mPatch = mPatch;
  mShared.mVoiceCount = std::max(1, nVoices);
  mShared.mSampleRate = float(mSampleRate);
  mShared.mTableStep = 8192.0f / float(mSampleRate);
  mVoices.reserve(static_cast<size_t>(std::max(0, nVoices)));
  for (int i = 0; i < nVoices; ++i)
  {
    mVoices.push_back(std::make_unique<Voice>(mShared, i));
    // The allocator gets a plain pointer; mVoices keeps the ownership.
    mSynth.GetVoiceAllocator().AddVoice(mVoices.back().get(), 0);
  }
  mSynth.GetVoiceAllocator().SetBatchRenderer(&mLanes);
  mSynth.SetPitchBendRange(kInitialBendRange);
}

template <typename T> KorvaDSP<T>::~KorvaDSP() = default;

// The order matters: queued changes land first, then the rate is set, then everything derived from
// the rate is computed again. mActive is set last, so the main thread's changes are queued only
// once the engine is ready to render.
template <typename T> void KorvaDSP<T>::Reset(double sampleRate, int blockSize)
{
  ApplyQueuedOnMainThread();
  if (std::isfinite(sampleRate) && sampleRate > 0.0) mSampleRate = sampleRate;
  const double sr = mSampleRate;
  blockSize = std::max(1, blockSize);

  // The voices, LFOs and operators read this engine's own rate values.
  mShared.mSampleRate = float(sr);
  // Table samples to advance per output sample for 1 Hz: 8192 / 48000 is about 0.171.
  mShared.mTableStep = float(8192.0 / sr);
  mLfoTableStep = float(1024.0 / sr);

  // Tables are held per whole-number rate, so a reset at the same rate keeps the set it has.
  const int rate = std::max(1, ToInt(sr));
  if (rate != mTableRate) AcquireTablesForRate(rate);

  mSynth.SetSampleRateAndBlockSize(sr, blockSize);
  mPatch->SetSampleRate(float(sr));
  UpdateDelayTime();
  mChain.Reset(sr, mEffects);

  // Values held in samples or coefficients follow the new rate.
  ApplyLfoDelay(0);
  // The delay is held in samples, so it is converted again from the milliseconds in
  // mVoiceSettings.
  ApplyLfoDelay(1);
  UpdateLfo1(mPatch->mLfo[0].mSync);
  UpdateLfo2(mPatch->mLfo[1].mSync);
  const double glideMs = mVoiceSettings.mGlideTimeMs;
  ForEachKorvaVoice([glideMs](Voice& voice) { voice.SetGlideTime(glideMs); });

  // Sized anew only for another block size; out of memory leaves buffer and size matching.
  const size_t smoothSize = static_cast<size_t>(kNumSmoothRows) * static_cast<size_t>(blockSize);
  if (mSmoothBuffer.size() == smoothSize)
    std::fill(mSmoothBuffer.begin(), mSmoothBuffer.end(), T(0));
  else
    std::vector<T>(smoothSize, T(0)).swap(mSmoothBuffer);
  // Set only after the buffer has its new size. The rows lie one after another in it: with 512
  // frames, row 3 starts at sample 1536.
  mBlockSize = blockSize;
  mRowsHoldSettledStates = false;
  for (int c = 0; c < kNumSmoothRows; ++c)
    mSmoothRows[static_cast<size_t>(c)] =
        mSmoothBuffer.data() + static_cast<size_t>(c) * static_cast<size_t>(blockSize);
  // Nothing sounded since: the smoothed values start where they stand, with no glide from old ones.
  mSmoother.SetState(mSmoothTargets);
  mRowsHoldSettledStates = false;
  mActive = true;
}

// Keeps the tables, the rate and the row buffer, which is why it needs none of Reset's
// conversions.
template <typename T> void KorvaDSP<T>::ResetOnAudioThread()
{
  // The audio thread is the queue's consumer; parking and flushing belong to the main thread.
  mCommands.Drain([this](const EngineCommand& command) { ApplyCommand(command); });
  mSynth.Reset();
  // At the rate it runs at, the chain's reset only clears its lines.
  mChain.Reset(mSampleRate, mEffects);
  mSmoother.SetState(mSmoothTargets);
  mRowsHoldSettledStates = false;
}

// If acquiring throws, pointer, owner and mTableRate are all unchanged, so the next Reset tries
// again.
template <typename T> void KorvaDSP<T>::AcquireTablesForRate(int rate)
{
  // The new set is held before the old one is let go, so the voices never point at a freed set.
  std::shared_ptr<const WavetableSet> tables = SharedTableRegistry::AcquireWavetables(rate);
  mShared.mWavetables = tables.get();
  mWavetables = std::move(tables);
  mTableRate = rate;
}

// Clearing mActive makes later Post calls apply their change themselves instead of leaving it for
// a block.
template <typename T> void KorvaDSP<T>::Deactivate()
{
  mActive = false;
  ApplyQueuedOnMainThread();
}

// The queue is drained before the MIDI values are copied to mShared, because a queued MPE change
// can alter the bend factor read here. The voices see one value of bend factor, mod wheel and
// pressure for the whole block.
template <typename T> void KorvaDSP<T>::ProcessBlock(T** outputs, int nOutputs, int nFrames)
{
  if (nFrames <= 0) return;
  mCommands.Drain([this](const EngineCommand& command) { ApplyCommand(command); });
  mShared.mMPEBendFactor = mMidiInput.GetMPEBendFactor();
  mShared.mModWheel = mMidiInput.GetModWheel();
  mShared.mAftertouch = mMidiInput.GetPressure();

  nOutputs = outputs ? std::clamp(nOutputs, 0, 2) : 0;
  // Clearing comes before the early return, so an engine that has not been reset still delivers
  // silence and not leftover buffer contents.
  for (int c = 0; c < nOutputs; ++c)
    if (outputs[c]) std::fill(outputs[c], outputs[c] + nFrames, T(0));
  if (mBlockSize == 0) return; // not reset yet: silence

  std::array<T*, 2> piece{};
  // The smoother rows hold mBlockSize frames, so longer blocks are cut: 1200 frames at a size of
  // 512 become 512, 512 and 176.
  for (int start = 0; start < nFrames; start += mBlockSize)
  {
    const int n = std::min(mBlockSize, nFrames - start);
    for (int c = 0; c < nOutputs; ++c)
      piece[static_cast<size_t>(c)] = outputs[c] ? outputs[c] + start : nullptr;
    RenderPiece(piece.data(), nOutputs, n);
  }
  // Between blocks every voice holds its own running state too (the lanes keep theirs).
  mLanes.SyncLaneStates();
}

// Smoothed rows must be ready before the synth runs, as it takes them as its inputs; row 0 is used
// again by the effects chain.
template <typename T> void KorvaDSP<T>::RenderPiece(T** outputs, int nOutputs, int nFrames)
{
  // A settled smoother only repeats its states: the rows already holding them are left alone.
  if (!mSmoother.Settled(mSmoothTargets))
  {
    mSmoother.ProcessBlock(mSmoothTargets, mSmoothRows.data(), nFrames);
    mRowsHoldSettledStates = false;
  }
  else if (!mRowsHoldSettledStates)
  {
    // Filled over mBlockSize and not just nFrames: the flag lets later pieces skip the fill, and
    // they may be longer than this one.
    for (int c = 0; c < kNumSmoothRows; ++c)
      std::fill(mSmoothRows[static_cast<size_t>(c)], mSmoothRows[static_cast<size_t>(c)] + mBlockSize,
                mSmoother.State(c));
    mRowsHoldSettledStates = true;
  }
  // Has to be told before the synth renders, so that the lanes know whether this piece's rows are
  // constant.
  mLanes.SetRowsConstant(mRowsHoldSettledStates);
  mSynth.ProcessBlock(mSmoothRows.data(), outputs, kNumSmoothRows, nOutputs, nFrames);
  RunGlobalChain(outputs, nOutputs, nFrames);
}

// A channel that is not there is handed on as null.
template <typename T> void KorvaDSP<T>::RunGlobalChain(T** outputs, int nOutputs, int nFrames)
{
  T* left = nOutputs > 0 ? outputs[0] : nullptr;
  T* right = nOutputs > 1 ? outputs[1] : nullptr;
  // The chain takes channel 0 alone and writes both.
  mChain.Process(mEffects, mPatch->mReverbOn, mPatch->mDacOn, left, right, mSmoothRows[0], nFrames);
}

// Operators, LFOs and modulation slots are laid out in equal runs, so division gives the unit and
// the remainder its field. The other indexes are handled one by one in the switch.
template <typename T> void KorvaDSP<T>::SetParam(int index, double x)
{
  if (index < 0 || index >= kNumParams || !std::isfinite(x)) return;
  if (index < kParamAlgorithm)
  {
    SetOperatorParam(index / kParamsPerOperator, index % kParamsPerOperator, x);
    return;
  }
  // The distance between the two waveform indexes is the run length. An offset equal to it
  // therefore means LFO 1, field 0, counting LFOs from 0.
  if (index >= kParamLfo1Waveform && index <= kParamLfo2Delay)
  {
    const int offset = index - kParamLfo1Waveform;
    SetLfoParam(offset / (kParamLfo2Waveform - kParamLfo1Waveform),
                offset % (kParamLfo2Waveform - kParamLfo1Waveform), x);
    return;
  }
  if (index >= kParamMod1Source && index <= kParamMod8Amount)
  {
    const int offset = index - kParamMod1Source;
    SetModSlotParam(offset / kParamsPerModSlot, offset % kParamsPerModSlot, x);
    return;
  }

  PatchModel& patch = *mPatch;
  GlobalEffectSettings::Chorus& chorus = mEffects.mChorus;
  GlobalEffectSettings::Distortion& distortion = mEffects.mDistortion;
  GlobalEffectSettings::Delay& delay = mEffects.mDelay;
  GlobalEffectSettings::Reverb& reverb = mEffects.mReverb;
  switch (index)
  {
  case kParamAlgorithm:
  case kParamFeedback:
  case kParamFmAmount:
    patch_params::SetPatchModelParam(patch, index, x);
    break;
  // The voices read type and cutoff from the patch at every rendering call; the rest is set in each voice.
  case kParamFilterType:
  {
    // Voices are told only of types from 0 to kNumFilterTypes - 1.
    const int type = ToInt(x);
    patch.mFilterType = type;
    if (type >= 0 && type < kNumFilterTypes)
      ForEachKorvaVoice([type](Voice& voice) { voice.SetFilterType(type); });
    break;
  }
  case kParamFilterCutoff:
    patch.mCutoff = x;
    if (patch.mFilterType >= kFilterFormantA)
    {
      // Maps the cutoff to a shift around zero: 0 gives -0.5, 10000 gives 0 and 20000 gives 0.5.
      const float shift = float(x) * 0.00005f - 0.5f;
      mVoiceSettings.mFormantShift = shift;
      ForEachKorvaVoice([shift](Voice& voice) { voice.SetFormantShift(shift); });
    }
    break;
  case kParamFilterResonance:
    // The patch holds a square-root curve, 25 giving 0.5, with negative input held at 0. The
    // voices get the plain value.
    patch.mResonance = std::sqrt(std::max(0.0, x * 0.01));
    mVoiceSettings.mResonance = x;
    ForEachKorvaVoice([x](Voice& voice) { voice.SetFilterResonance(x); });
    break;
  case kParamFilterVelocitySense:
    patch.mFilterVelSens = float(x);
    break;
  case kParamChorusStage1:
    chorus.mOn[0] = x >= 0.5;
    break;
  case kParamChorusStage2:
    chorus.mOn[1] = x >= 0.5;
    break;
  case kParamChorusDepth:
    // Keeping the depth 0.1 below the centre fixes the shortest delay at 0.1 of the base delay
    // whatever the setting. At 50 the centre is 0.55 and the depth 0.45, so an LFO from -1 to 1
    // sweeps 0.1 to 1.0; at 100 it sweeps 0.1 to 1.9.
    chorus.mCentre = x * 0.01 * 0.9 + 0.1;
    chorus.mDepth = chorus.mCentre - 0.1;
    break;
  case kParamChorusMix:
    chorus.mMix = x * 0.01;
    break;
  case kParamDistortionGain:
    // Every 6 units double the drive: 12 gives 4, and the stored inverse is 0.25.
    distortion.mDrive = std::pow(2.0, x / 6.0);
    distortion.mInvDrive = 1.0 / distortion.mDrive;
    break;
  case kParamDistortionShape:
    distortion.mShape = std::pow(2.0, x);
    break;
  case kParamDistortionMaxVolume:
    distortion.mThreshold = std::pow(2.0, x / 6.0);
    break;
  case kParamDistortionMix:
    distortion.mWet = x * 0.01;
    distortion.mDry = 1.0 - distortion.mWet;
    break;
  case kParamDelaySync:
    patch.mDelaySync = IsOn(x);
    UpdateDelayTime();
    break;
  case kParamDelayTime:
    delay.mFreeTimeMs = x;
    UpdateDelayTime();
    break;
  case kParamDelayTimeSynced:
    delay.mDivision = x;
    UpdateDelayTime();
    break;
  case kParamDelayFeedback:
    delay.mFeedback = x * 0.01;
    break;
  case kParamDelayPingPongWidth:
    delay.mWidth = x * 0.01;
    delay.mMonoShare = 1.0 - delay.mWidth;
    break;
  case kParamDelayMix:
    delay.mMix = x * 0.01;
    break;
  case kParamPitchBendRange:
    // The clamp keeps the product with 12 well inside an int. A range of 2 gives 24, the same as
    // kInitialBendRange.
    mSynth.SetPitchBendRange(ToInt(std::clamp(x, -1.0e6, 1.0e6)) * 12);
    break;
  case kParamGlideTime:
    mVoiceSettings.mGlideTimeMs = x;
    ForEachKorvaVoice([x](Voice& voice) { voice.SetGlideTime(x); });
    break;
  case kParamGain:
    // Decibels to linear: 0 gives 1 and -20 gives 0.1. Only the target changes here; the smoother
    // moves the gain towards it while rendering.
    mSmoothTargets[0] = T(std::exp(x * kGainToLinear));
    break;
  case kParamMpe:
    SetMPE(x > 0.0);
    break;
  case kParamPitchDrift:
    patch.mDrift = float(x) * 0.005f;
    break;
  case kParamMonophonic:
    patch.mMono = x > 0.0;
    for (OperatorOutput& output : patch.mOutputs)
      output.mScale = 0.125f;
    patch.SetAlgorithm(patch.mAlgorithm);
    mSynth.GetVoiceAllocator().SetMode(x > 0.0 ? iplug::VoiceAllocator::kMonophonic
                                               : iplug::VoiceAllocator::kPolyphonic);
    break;
  case kParamVintageDac:
    patch.mDacOn = x > 0.0;
    break;
  case kParamReverbReflection:
  {
    // r runs from 0.1 to 0.8, and the squared term makes the gain rise fast at first and then
    // flatten: 0 gives about 0.0119, 50 about 0.0436 and 100 gives 0.06.
    const double r = ToInt(x) / 100.0 * 0.7000000000000001 + 0.1;
    reverb.mReflectionGain = (1.0 - (1.0 - r) * (1.0 - r)) * 0.0625;
    break;
  }
  case kParamReverbPredelay:
    reverb.mPredelayMs = ToInt(x);
    reverb.mPredelayFraction = reverb.mPredelayMs * 0.005;
    break;
  case kParamReverbDamping:
    // An exponential sweep that falls as the parameter rises: 0 gives about 18000 Hz, 50 about
    // 2121 Hz and 100 about 250 Hz.
    reverb.mDampingHz = std::exp((1.0 - x * 0.01) * 4.276666119016055 + 5.521460917862246);
    break;
  case kParamReverbMix:
    reverb.mWet = x * 0.01;
    reverb.mDry = 1.0 - reverb.mWet;
    // A mix of 0 also switches the reverb off in the chain call, through mReverbOn.
    patch.mReverbOn = x > 0.0;
    break;
  case kParamTranspose:
    patch.mTranspose = ToInt(x);
    break;
  default:
    break;
  }
}

// The patch converts the value first, and the level's smoother target is then read back from it.
// Row 0 belongs to the output gain, so operator 2 uses row 3.
template <typename T> void KorvaDSP<T>::SetOperatorParam(int k, int field, double x)
{
  patch_params::SetPatchModelParam(*mPatch, k * kParamsPerOperator + field, x);
  if (field == kParamOpALevel)
    mSmoothTargets[static_cast<size_t>(1 + k)] = T(mPatch->mOperators[static_cast<size_t>(k)].mLevel);
}

// Free rate and division are both remembered, but only the one in force updates the LFO. Switching
// sync can thus take up the other at once.
template <typename T> void KorvaDSP<T>::SetLfoParam(int lfo, int field, double x)
{
  LfoSettings& settings = mPatch->mLfo[static_cast<size_t>(lfo)];
  switch (field)
  {
  case kLfoFieldWaveform:
    settings.mWaveform = ToInt(x);
    break;
  case kLfoFieldRateHz:
    mLfoRateHz[static_cast<size_t>(lfo)] = x;
    if (!settings.mSync) UpdateLfo(lfo, false);
    break;
  case kLfoFieldRateDivision:
    mLfoDivision[static_cast<size_t>(lfo)] = x;
    if (settings.mSync) UpdateLfo(lfo, true);
    break;
  case kLfoFieldSync:
    settings.mSync = IsOn(x);
    UpdateLfo(lfo, settings.mSync);
    break;
  case kLfoFieldFree:
    settings.mFree = IsOn(x);
    break;
  case kLfoFieldDelay:
    mVoiceSettings.mLfoDelayMs[static_cast<size_t>(lfo)] = x;
    ApplyLfoDelay(lfo);
    break;
  default:
    break;
  }
}

// Each value goes to mVoiceSettings and to all voices. Field 0 is the source, 1 the destination
// and anything else the amount, where 75 becomes 0.75.
template <typename T> void KorvaDSP<T>::SetModSlotParam(int slot, int field, double x)
{
  VoiceSettings::ModSlot& modSlot = mVoiceSettings.mModSlots[static_cast<size_t>(slot)];
  switch (field)
  {
  case 0:
  {
    const int source = ToInt(x);
    modSlot.mSource = source;
    ForEachKorvaVoice([slot, source](Voice& voice) { voice.SetModSource(slot, source); });
    break;
  }
  case 1:
  {
    const int destination = ToInt(x);
    modSlot.mDestination = destination;
    ForEachKorvaVoice([slot, destination](Voice& voice) { voice.SetModDestination(slot, destination); });
    break;
  }
  default:
  {
    const float amount = float(x) * 0.01f;
    modSlot.mAmount = amount;
    ForEachKorvaVoice([slot, amount](Voice& voice) { voice.SetModAmount(slot, amount); });
    break;
  }
  }
}

// Switching on sets the zones directly, while switching off queues messages for channels 0 and 15,
// the master channels of the lower and upper MPE zones.
template <typename T> void KorvaDSP<T>::SetMPE(bool on)
{
  if (on)
  {
    mSynth.SetMPEZones(0, 16);
    mMidiInput.SetMPE(true);
    return;
  }
  mMidiInput.SetMPE(false);
  QueueMPEZoneOff(0);
  QueueMPEZoneOff(15);
}

template <typename T> void KorvaDSP<T>::QueueMPEZoneOff(int channel)
{
  // A control change status with the channel in the low four bits: channel 15 gives 0xBF.
  const uint8_t status = uint8_t(0xB0 | (channel & 0x0F));
  mSynth.AddMidiMsgToQueue(iplug::IMidiMsg(0, status, iplug::IMidiMsg::kRPNMSB, 0));
  mSynth.AddMidiMsgToQueue(iplug::IMidiMsg(0, status, iplug::IMidiMsg::kRPNLSB, 6));
  // Must come last, since a data entry acts on the parameter number that the two messages before
  // it selected.
  mSynth.AddMidiMsgToQueue(iplug::IMidiMsg(0, status, iplug::IMidiMsg::kDataEntryMSB, 0));
}

template <typename T> void KorvaDSP<T>::UpdateLfo(int lfo, bool synced)
{
  const size_t n = static_cast<size_t>(lfo);
  double rateHz = mLfoRateHz[n];
  if (synced)
  {
    // The clamp keeps the table index valid for any stored division. A factor of 2 at 120 beats
    // per minute gives 4 Hz.
    const int division = std::clamp(ToInt(mLfoDivision[n]), 0, kNumLfoDivisions - 1);
    rateHz = kLfoDivisionFactors[division] * mTempo / 60.0;
  }
  // The LFO setters divide by the rate; a rate that is not finite and above 0 is never handed on.
  if (!std::isfinite(rateHz) || !(rateHz > 0.0)) return;
  mPatch->mLfo[n].mRateHz = rateHz;
  // The voices are told after the patch holds the new rate. Reset relies on this call even when
  // the rate in Hz is the same, because the sample rate may have changed.
  ForEachKorvaVoice([lfo](Voice& voice) { voice.UpdateLfoRate(lfo); });
}

template <typename T> void KorvaDSP<T>::ApplyLfoDelay(int lfo)
{
  const size_t n = static_cast<size_t>(lfo);
  // 500 ms at 48000 Hz become 24000 samples.
  mPatch->mLfo[n].mDelaySamples = ToInt(mVoiceSettings.mLfoDelayMs[n] * mSampleRate * 0.001);
}

// At 48000 Hz the line has 240000 samples, which leaves 239999 of them, or about 4999.98 ms.
template <typename T> double KorvaDSP<T>::MaxDelayTimeMs() const
{
  // The read index may lag the write index by at most length - 1 samples.
  const double length = std::floor(mSampleRate * kDelayBufferSeconds);
  return (length - 1.0) * 1000.0 / mSampleRate;
}

// Called whenever sync, division, free time, tempo or sample rate changes, since the result
// depends on all five.
template <typename T> void KorvaDSP<T>::UpdateDelayTime()
{
  GlobalEffectSettings::Delay& delay = mEffects.mDelay;
  double timeMs = delay.mFreeTimeMs;
  if (mPatch->mDelaySync)
  {
    const int division = std::clamp(ToInt(delay.mDivision), 0, kNumDelayDivisions - 1);
    const double factor = double(float(kDelayDivisionFactors[division]));
    const double beatsPerSecond = factor * mTempo / 60.0;
    // A factor of 2 at 120 beats per minute gives 4 per second, so 250 ms. If the product is not
    // above 0, the free time stays in use.
    if (beatsPerSecond > 0.0) timeMs = 1000.0 / beatsPerSecond;
  }
  // Slow tempos can ask for more than the 5-second buffers hold; ping-pong line B runs at twice A.
  const double maxMs = MaxDelayTimeMs();
  delay.mTimeMs = std::clamp(std::isfinite(timeMs) ? timeMs : 0.0, 0.0, maxMs);
  // Half the limit, so that twice this time still fits: a 3000 ms delay stays 3000 for the mono
  // line but becomes about 2499.99 for ping-pong at 48000 Hz.
  delay.mPingPongMs = std::min(delay.mTimeMs, 0.5 * maxMs);
}

template <typename T> void KorvaDSP<T>::ApplyEnvelope(int which, const EnvelopeStages& stages)
{
  EnvelopeStages* target = mPatch->Envelope(which);
  if (!target) return;
  *target = stages;
  // The copy brings its own rate along, so the engine's rate has to be set after the assignment.
  target->SetSampleRate(mPatch->mSampleRate);
}

// mTempo is stored first because the updates below read it. Unsynced delay and LFOs are left
// alone; they pick up the tempo when their sync is switched on.
template <typename T> void KorvaDSP<T>::ApplyTempo(double bpm)
{
  if (!std::isfinite(bpm) || !(bpm > 0.0) || bpm == mTempo) return;
  mTempo = bpm;
  if (mPatch->mDelaySync) UpdateDelayTime();
  if (mPatch->mLfo[0].mSync) UpdateLfo1(true);
  if (mPatch->mLfo[1].mSync) UpdateLfo2(true);
}

template <typename T> void KorvaDSP<T>::ApplyCommand(const EngineCommand& command)
{
  switch (command.mKind)
  {
  case EngineCommand::EKind::kParam:
    SetParam(command.mIndex, command.mValue);
    break;
  case EngineCommand::EKind::kEnvelope:
    ApplyEnvelope(command.mIndex, command.mEnvelope);
    break;
  case EngineCommand::EKind::kTempo:
    ApplyTempo(command.mValue);
    break;
  case EngineCommand::EKind::kClearReverb:
    // Runs at its place in the queue, so changes posted before it are already applied and later
    // ones are not.
    mChain.ClearReverbLines();
    break;
  // A batch arrives whole within one drain: nothing to do at its edges.
  case EngineCommand::EKind::kBatchBegin:
  case EngineCommand::EKind::kBatchEnd:
    break;
  }
}

// One pass can move no more than the ring holds, hence the loop. With a full ring of 512 and 700
// single commands parked, the passes apply 512, 512 and 188. The body runs at least once because
// the ring may hold commands while nothing is parked.
template <typename T> void KorvaDSP<T>::ApplyQueuedOnMainThread()
{
  // The audio thread does not run: the main thread takes the consumer's place.
  do
  {
    mCommands.FlushPending();
    mCommands.Drain([this](const EngineCommand& command) { ApplyCommand(command); });
  } while (mCommands.HasPending());
}

// Even while inactive the change goes through the queue, which keeps it behind older ones. Inside
// an open batch it only joins the batch, and the drain here does not reach it until
// EndChangeBatch.
template <typename T> void KorvaDSP<T>::PostParamChange(int index, double plainValue)
{
  mCommands.Post(EngineCommand::Param(index, plainValue));
  if (!mActive) ApplyQueuedOnMainThread();
}

template <typename T> void KorvaDSP<T>::PostEnvelope(int which, const EnvelopeStages& stages)
{
  mCommands.Post(EngineCommand::Envelope(which, stages));
  if (!mActive) ApplyQueuedOnMainThread();
}

template <typename T> void KorvaDSP<T>::PostClearReverb()
{
  mCommands.Post(EngineCommand::Marker(EngineCommand::EKind::kClearReverb));
  if (!mActive) ApplyQueuedOnMainThread();
}

template <typename T> void KorvaDSP<T>::BeginChangeBatch()
{
  mCommands.BeginBatch();
}

// While inactive, the outermost call is the point at which the collected changes take effect.
template <typename T> void KorvaDSP<T>::EndChangeBatch()
{
  mCommands.EndBatch();
  if (!mActive) ApplyQueuedOnMainThread();
}

template <typename T> void KorvaDSP<T>::SetTempo(double bpm)
{
  // Comes before the early return, so that parked changes move on at every call even when the
  // tempo has not changed.
  FlushPendingChanges();
  if (!std::isfinite(bpm) || !(bpm > 0.0) || bpm == mPostedTempo) return;
  // The main thread compares against its own copy, because mTempo belongs to the audio thread
  // while the engine is active.
  mPostedTempo = bpm;
  mCommands.Post(EngineCommand::Tempo(bpm));
  if (!mActive) ApplyQueuedOnMainThread();
}

// While active it only moves parked commands into the ring; draining there would make two threads
// consumers of the same queue.
template <typename T> void KorvaDSP<T>::FlushPendingChanges()
{
  if (mActive)
    mCommands.FlushPending();
  else
    ApplyQueuedOnMainThread();
}

// The member templates are defined in this source file, so another sample type needs its own
// instantiation here to link.
template class KorvaDSP<double>;
