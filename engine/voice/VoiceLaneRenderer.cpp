#include "engine/voice/VoiceLaneRenderer.h"

#include "engine/voice/KorvaVoice.h"

#include <algorithm>
#include <bit>

VoiceLaneRenderer::VoiceLaneRenderer(const VoiceSharedState& shared)
    : mShared(shared), mBlock(std::make_unique<FmLaneBlock>()),
      mOperatorLanes(std::make_unique<FmOperatorLanes>())
{
  mKernelCount = FmLaneKernel::Available(mKernels.data(), kMaxKernels);
  if (mKernelCount == 0) mKernels[static_cast<size_t>(mKernelCount++)] = FmLaneKernel::ForThisCpu();
  ChooseForms();
}

VoiceLaneRenderer::VoiceLaneRenderer(const VoiceSharedState& shared, const FmLaneKernel& kernel)
    : mShared(shared), mBlock(std::make_unique<FmLaneBlock>()),
      mOperatorLanes(std::make_unique<FmOperatorLanes>())
{
  mKernels[0] = kernel;
  mKernelCount = 1;
  ChooseForms();
}

// Measured on the units' kernels: the path from one sample to the next is the cost of a few voices,
// and a vector costs about as much with its lanes empty as full. So a voice alone runs its operators
// side by side in four lanes, in the widest unit (the same four lanes in every unit, its best
// instructions); two voices do so together in one 256-bit vector (a 512-bit vector of three or four
// voices' operators took about 5 % longer than those voices side by side in 128-bit lanes); more
// voices run side by side in the narrowest unit they fill (of units as wide, the later, better one). The portable code renders the
// voices one by one: of its lanes of a single float, four-operator FM costs more (about 4 % in time,
// 10 % in instructions at 16 voices), though a single sine costs less.
// Floats in the widest vector that several voices' operators share.
constexpr int kWidestSharedOperatorVector = 8;

void VoiceLaneRenderer::ChooseForms()
{
  const auto voiceLanes = [](const FmLaneKernel& kernel)
  { return kernel.mWidth >= 2 && kernel.mRender[1][1][1][1] && kernel.mSum && kernel.mPrepare; };
  for (int count = 1; count <= kMaxLanes; ++count)
  {
    Choice& choice = mChoices[static_cast<size_t>(count)];
    choice = Choice{};
    int operators = -1;
    for (int i = 0; i < mKernelCount; ++i)
    {
      const FmLaneKernel& kernel = mKernels[static_cast<size_t>(i)];
      if (!kernel.mRenderOperators || kernel.mOperatorVoices < count) continue;
      if (count > 1 && kernel.mWidth > kWidestSharedOperatorVector) continue;
      if (count > 1 && operators >= 0 &&
          kernel.mOperatorVoices > mKernels[static_cast<size_t>(operators)].mOperatorVoices)
        continue;
      operators = i;
    }
    if (operators >= 0)
    {
      choice = {EForm::kOperatorLanes, operators};
      continue;
    }
    int best = -1;
    for (int i = 0; i < mKernelCount; ++i)
    {
      const FmLaneKernel& kernel = mKernels[static_cast<size_t>(i)];
      if (!voiceLanes(kernel)) continue;
      if (best >= 0 && mKernels[static_cast<size_t>(best)].mWidth >= count &&
          kernel.mWidth > mKernels[static_cast<size_t>(best)].mWidth)
        break;
      best = i;
    }
    if (best >= 0) choice = {EForm::kVoiceLanes, best};
  }
  mChoices[0] = mChoices[1];
}

VoiceLaneRenderer::Choice VoiceLaneRenderer::ChoiceFor(int count) const
{
  if (mForced) return mForcedChoice;
  return mChoices[static_cast<size_t>(std::clamp(count, 1, int(kMaxLanes)))];
}

void VoiceLaneRenderer::ForceForm(const EForm* form)
{
  mForced = form != nullptr;
  if (!form) return;
  mForcedChoice = Choice{};
  for (int i = 0; i < mKernelCount; ++i)
  {
    const FmLaneKernel& kernel = mKernels[static_cast<size_t>(i)];
    const bool has =
        *form == EForm::kOneByOne ||
        (*form == EForm::kOperatorLanes ? kernel.mRenderOperators != nullptr
                                        : kernel.mRender[1][1][1][1] && kernel.mSum && kernel.mPrepare);
    if (has) mForcedChoice = {*form, i};
  }
}

void VoiceLaneRenderer::RenderVoices(iplug::SynthVoice* const* voices, int count, double** inputs,
                                     double** outputs, int nInputs, int nOutputs, int startIdx, int nFrames)
{
  if (count <= 0 || nFrames <= 0 || startIdx < 0) return;
  // One look at the patch for all voices of the piece.
  const VoicePatchInputs patchInputs = mShared.mPatch ? VoicePatchInputs::Of(mShared) : VoicePatchInputs{};
  const bool patchUnchanged = mPatchInputsValid && patchInputs == mPatchInputs;
  mPatchInputs = patchInputs;
  mPatchInputsValid = mShared.mPatch != nullptr;
  const Choice choice = ChoiceFor(count);
  const FmLaneKernel& kernel = mKernels[static_cast<size_t>(choice.mKernel)];
  // Outside the voice lanes every voice renders from its own state.
  if (choice.mForm != EForm::kVoiceLanes) ReturnLaneStates();
  switch (choice.mForm)
  {
  case EForm::kOneByOne:
    for (int i = 0; i < count; ++i)
      voices[i]->ProcessSamplesAccumulating(inputs, outputs, nInputs, nOutputs, startIdx, nFrames);
    return;
  case EForm::kOperatorLanes:
    RenderInOperatorLanes(
        kernel, voices, count, inputs, nInputs, (outputs && nOutputs > 0) ? outputs[0] : nullptr,
        (outputs && nOutputs > 1) ? outputs[1] : nullptr, startIdx, nFrames, patchUnchanged);
    return;
  case EForm::kVoiceLanes:
    RenderInLanes(kernel, voices, count, inputs, nInputs, (outputs && nOutputs > 0) ? outputs[0] : nullptr,
                  (outputs && nOutputs > 1) ? outputs[1] : nullptr, startIdx, nFrames, patchUnchanged);
    return;
  }
}

void VoiceLaneRenderer::RenderInLanes(const FmLaneKernel& kernel, iplug::SynthVoice* const* voices, int count,
                                      double** inputs, int nInputs, double* left, double* right, int startIdx,
                                      int nFrames, bool patchUnchanged)
{
  // Several groups share the block's lanes: then no lane holds a voice past its chunk.
  const bool keep = count <= kMaxLanes;
  if (!keep) ReturnLaneStates();
  for (int group = 0; group < count; group += kMaxLanes)
  {
    std::array<KorvaVoice*, kMaxLanes> laneVoices{};
    int lanes = 0;
    for (int i = group; i < std::min(count, group + kMaxLanes); ++i)
    {
      KorvaVoice& voice = static_cast<KorvaVoice&>(*voices[i]);
      VoicePieceInputs pieceInputs = voice.PieceInputs(inputs, nInputs, mRowsConstant);
      pieceInputs.mPatchUnchanged = patchUnchanged;
      if (voice.BeginPiece(pieceInputs, nFrames)) laneVoices[static_cast<size_t>(lanes++)] = &voice;
    }
    // A lane that goes to another voice first gives its state back to the voice it held.
    for (int lane = 0; lane < mHeldLanes; ++lane)
    {
      KorvaVoice* held = mLaneVoices[static_cast<size_t>(lane)];
      if (held != laneVoices[static_cast<size_t>(lane)]) held->ReturnLaneState(*mBlock, lane);
    }
    mLaneVoices = laneVoices;
    mHeldLanes = keep ? lanes : 0;
    for (int first = startIdx; lanes > 0 && first < startIdx + nFrames; first += FmLaneBlock::kChunkFrames)
      RenderChunk(kernel, lanes, left, right, first,
                  std::min(FmLaneBlock::kChunkFrames, startIdx + nFrames - first), keep);
  }
}

void VoiceLaneRenderer::RenderInOperatorLanes(const FmLaneKernel& kernel, iplug::SynthVoice* const* voices,
                                              int count, double** inputs, int nInputs, double* left,
                                              double* right, int startIdx, int nFrames, bool patchUnchanged)
{
  FmOperatorLanes& lanes = *mOperatorLanes;
  lanes.mBase = mShared.mWavetables ? mShared.mWavetables->Table(0, 0) : nullptr;
  const int perVector = std::clamp(kernel.mOperatorVoices, 1, int(FmOperatorLanes::kMaxVoices));
  for (int group = 0; group < count; group += perVector)
  {
    std::array<KorvaVoice*, FmOperatorLanes::kMaxVoices> groupVoices{};
    int voicesIn = 0;
    for (int i = group; i < std::min(count, group + perVector); ++i)
    {
      // Every voice the engine adds is a KorvaVoice.
      KorvaVoice& voice = static_cast<KorvaVoice&>(*voices[i]);
      VoicePieceInputs pieceInputs = voice.PieceInputs(inputs, nInputs, mRowsConstant);
      pieceInputs.mPatchUnchanged = patchUnchanged;
      if (!voice.BeginPiece(pieceInputs, nFrames)) continue;
      voice.BeginOperatorLanes(lanes, voicesIn);
      groupVoices[static_cast<size_t>(voicesIn++)] = &voice;
    }
    if (voicesIn == 0) continue;
    // The vector's width in voices: 1, 2 or 4; the blocks past the voices run silent.
    lanes.mVoices = voicesIn == 1 ? 1 : voicesIn == 2 ? 2 : 4;
    std::array<KorvaVoice::OperatorChunk, FmOperatorLanes::kMaxVoices> chunks{};
    for (int first = startIdx; first < startIdx + nFrames; first += FmOperatorLanes::kChunkFrames)
    {
      const int n = std::min(FmOperatorLanes::kChunkFrames, startIdx + nFrames - first);
      bool constant = true, allAudible = true, unclamped = true;
      for (int v = 0; v < voicesIn; ++v)
      {
        chunks[static_cast<size_t>(v)] =
            groupVoices[static_cast<size_t>(v)]->LoadOperatorLanes(lanes, v, first, n);
        const KorvaVoice::OperatorChunk& chunk = chunks[static_cast<size_t>(v)];
        constant = constant && chunk.mConstant;
        allAudible = allAudible && chunk.mAllAudible;
        unclamped = unclamped && chunk.mUnclamped;
      }
      for (int v = voicesIn; v < lanes.mVoices; ++v)
      {
        KorvaVoice::SilenceOperatorLanes(lanes, v);
        allAudible = false;
      }
      // Amplitudes per sample for one voice are per sample for all: the others' levels fill their rows.
      if (!constant)
        for (int v = 0; v < voicesIn; ++v)
          if (chunks[static_cast<size_t>(v)].mConstant)
            for (int j = 0; j < n; ++j)
              for (int lane = v * kNumOperators; lane < (v + 1) * kNumOperators; ++lane)
                lanes.mAmplitude[j][lane] = lanes.mLevel[lane];
      lanes.mAllAudible = allAudible;
      lanes.mUnclamped = unclamped;
      kernel.mRenderOperators(lanes, !constant, n);
      for (int v = 0; v < voicesIn; ++v)
        groupVoices[static_cast<size_t>(v)]->FinishOperatorLanes(lanes, v, chunks[static_cast<size_t>(v)],
                                                                 left, right, first, n);
    }
  }
}

void VoiceLaneRenderer::SyncLaneStates()
{
  for (int lane = 0; lane < mHeldLanes; ++lane)
    mLaneVoices[static_cast<size_t>(lane)]->SyncLaneState(*mBlock, lane);
}

void VoiceLaneRenderer::ReturnLaneStates()
{
  for (int lane = 0; lane < mHeldLanes; ++lane)
    mLaneVoices[static_cast<size_t>(lane)]->ReturnLaneState(*mBlock, lane);
  mHeldLanes = 0;
}

void VoiceLaneRenderer::RenderChunk(const FmLaneKernel& kernel, int lanes, double* left, double* right,
                                    int first, int count, bool keep)
{
  FmLaneBlock& block = *mBlock;
  block.mBase = mShared.mWavetables ? mShared.mWavetables->Table(0, 0) : nullptr;
  std::fill(std::begin(block.mAudible), std::end(block.mAudible), false);
  block.mAnyLadder = false;
  block.mAnyStateVariable = false;
  block.mAnyFormant = false;
  bool allConstant = true;
  for (int lane = 0; lane < lanes; ++lane)
  {
    const bool constant = mLaneVoices[static_cast<size_t>(lane)]->LoadLane(block, lane, first, count);
    mLaneConstant[static_cast<size_t>(lane)] = constant;
    allConstant = allConstant && constant;
  }
  // Lanes whose FM inputs could leave the bounded step's range render alone.
  for (uint32_t outside = kernel.mPrepare(block, lanes); outside != 0; outside &= outside - 1)
    mLaneVoices[static_cast<size_t>(std::countr_zero(outside))]->LeaveLane(block, std::countr_zero(outside));
  // The lanes up to the vector's width run too: silent, and reading the base's first samples.
  const int width = std::max(1, kernel.mWidth);
  const int padded = std::min(kMaxLanes, (lanes + width - 1) / width * width);
  for (int lane = lanes; lane < padded; ++lane)
  {
    for (int k = 0; k < kNumOperators; ++k)
    {
      block.mTable[k][lane] = 0;
      block.mPhase[k][lane] = block.mIncrement[k][lane] = block.mFm[k][lane] = 0.0f;
      block.mOffset[k][lane] = block.mConstant[k][lane] = block.mMix[k][lane] = 0.0f;
      block.mPhaseOffset[k][lane] = block.mRoutingBound[k][lane] = 0.0f;
      block.mLevel[k][lane] = 0.0f;
      if (!allConstant)
        for (int j = 0; j < count; ++j)
          block.mAmplitude[j][k][lane] = 0.0f;
    }
    for (float(&coefficient)[kMaxLanes] : block.mCoefficient)
      coefficient[lane] = 0.0f;
    block.mGain[lane] = 0.0f;
    block.mLadderOn[lane] = 0.0f;
    block.mStateVariableOn[lane] = 0.0f;
    block.mFormantOn[lane] = 0.0f;
  }
  // Lanes outside the ladder run it on zeros, which stay zeros.
  block.mLadderEverywhere = block.mAnyLadder;
  if (block.mAnyLadder)
    for (int lane = 0; lane < padded; ++lane)
      if (block.mLadderOn[lane] == 0.0f)
      {
        // The padding lanes' ladder on zeros gives their zeros all the same.
        if (lane < lanes) block.mLadderEverywhere = false;
        for (float(&weight)[kMaxLanes] : block.mLadder)
          weight[lane] = 0.0f;
        for (float(&state)[kMaxLanes] : block.mLadderState)
          state[lane] = 0.0f;
        for (float(&term)[kMaxLanes] : block.mSaturation)
          term[lane] = 1.0f;
      }
  if (block.mAnyStateVariable)
    for (int lane = 0; lane < padded; ++lane)
      if (block.mStateVariableOn[lane] == 0.0f)
      {
        for (float(&term)[kMaxLanes] : block.mStateVariable)
          term[lane] = 0.0f;
        for (float(&state)[kMaxLanes] : block.mStateVariableState)
          state[lane] = 0.0f;
      }
  if (block.mAnyFormant)
    for (int lane = 0; lane < padded; ++lane)
      if (block.mFormantOn[lane] == 0.0f)
      {
        for (float(&term)[kMaxLanes] : block.mFormant)
          term[lane] = 0.0f;
        for (float(&state)[kMaxLanes] : block.mFormantState)
          state[lane] = 0.0f;
      }
  if (!allConstant)
    for (int lane = 0; lane < lanes; ++lane)
      if (mLaneConstant[static_cast<size_t>(lane)])
        for (int j = 0; j < count; ++j)
          for (int k = 0; k < kNumOperators; ++k)
            block.mAmplitude[j][k][lane] = block.mLevel[k][lane];
  kernel.mRender[allConstant ? 0 : 1][block.mAnyLadder ? 1 : 0][block.mAnyStateVariable ? 1 : 0]
                [block.mAnyFormant ? 1 : 0](block, lanes, count);
  for (int lane = 0; lane < lanes; ++lane)
    mLaneVoices[static_cast<size_t>(lane)]->FinishLane(block, lane, count, keep);
  AddLanes(kernel, block, lanes, left, right, first, count);
}

// The voices' sum, in double precision as the voices one by one add, into both channels.
void VoiceLaneRenderer::AddLanes(const FmLaneKernel& kernel, const FmLaneBlock& block, int lanes,
                                 double* left, double* right, int first, int count)
{
  double sums[FmLaneBlock::kChunkFrames];
  kernel.mSum(block, lanes, count, sums);
  if (left)
    for (int j = 0; j < count; ++j)
      left[first + j] += sums[j];
  if (right)
    for (int j = 0; j < count; ++j)
      right[first + j] += sums[j];
}
