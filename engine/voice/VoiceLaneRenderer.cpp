#include "engine/voice/VoiceLaneRenderer.h"

#include "engine/voice/KorvaVoice.h"

#include <algorithm>
#include <bit>

VoiceLaneRenderer::VoiceLaneRenderer(const VoiceSharedState& shared)
    : VoiceLaneRenderer(shared, FmLaneKernel::ForThisCpu())
{
}

VoiceLaneRenderer::VoiceLaneRenderer(const VoiceSharedState& shared, const FmLaneKernel& kernel)
    : mShared(shared), mKernel(kernel), mBlock(std::make_unique<FmLaneBlock>()),
      mFewestLaneVoices(std::max(2, (kernel.mWidth + 3) / 4))
{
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
  if (count < mFewestLaneVoices || !mKernel.mRender[1][1][1][1] || !mKernel.mSum || !mKernel.mPrepare)
  {
    for (int i = 0; i < count; ++i)
      voices[i]->ProcessSamplesAccumulating(inputs, outputs, nInputs, nOutputs, startIdx, nFrames);
    return;
  }
  double* left = (outputs && nOutputs > 0) ? outputs[0] : nullptr;
  double* right = (outputs && nOutputs > 1) ? outputs[1] : nullptr;
  // Several groups share the block's lanes: then no lane holds a voice past its chunk.
  const bool keep = count <= kMaxLanes;
  if (!keep) ReturnLaneStates();
  for (int group = 0; group < count; group += kMaxLanes)
  {
    std::array<KorvaVoice*, kMaxLanes> laneVoices{};
    int lanes = 0;
    for (int i = group; i < std::min(count, group + kMaxLanes); ++i)
    {
      // Every voice the engine adds is a KorvaVoice.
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
      RenderChunk(lanes, left, right, first, std::min(FmLaneBlock::kChunkFrames, startIdx + nFrames - first),
                  keep);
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

void VoiceLaneRenderer::RenderChunk(int lanes, double* left, double* right, int first, int count, bool keep)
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
  for (uint32_t outside = mKernel.mPrepare(block, lanes); outside != 0; outside &= outside - 1)
    mLaneVoices[static_cast<size_t>(std::countr_zero(outside))]->LeaveLane(block, std::countr_zero(outside));
  // The lanes up to the vector's width run too: silent, and reading the base's first samples.
  const int width = std::max(1, mKernel.mWidth);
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
  if (block.mAnyLadder)
    for (int lane = 0; lane < padded; ++lane)
      if (block.mLadderOn[lane] == 0.0f)
      {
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
  mKernel.mRender[allConstant ? 0 : 1][block.mAnyLadder ? 1 : 0][block.mAnyStateVariable ? 1 : 0]
                 [block.mAnyFormant ? 1 : 0](block, lanes, count);
  for (int lane = 0; lane < lanes; ++lane)
    mLaneVoices[static_cast<size_t>(lane)]->FinishLane(block, lane, count, keep);
  AddLanes(block, lanes, left, right, first, count);
}

// The voices' sum, in double precision as the voices one by one add, into both channels.
void VoiceLaneRenderer::AddLanes(const FmLaneBlock& block, int lanes, double* left, double* right, int first,
                                 int count)
{
  double sums[FmLaneBlock::kChunkFrames];
  mKernel.mSum(block, lanes, count, sums);
  if (left)
    for (int j = 0; j < count; ++j)
      left[first + j] += sums[j];
  if (right)
    for (int j = 0; j < count; ++j)
      right[first + j] += sums[j];
}
