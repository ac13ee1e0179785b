#pragma once

#include "engine/voice/FmLaneBlock.h"
#include "engine/voice/FmLaneKernel.h"
#include "engine/voice/VoiceBatchRenderer.h"
#include "engine/voice/VoicePatchInputs.h"
#include "engine/voice/VoiceSharedState.h"

#include <array>
#include <memory>

class KorvaVoice;

// Renders the busy voices of a piece side by side in vector lanes: each voice does its control-rate
// work on its own (envelopes, matrix, pitches, filter set-up) and writes its chunk into a lane; the
// lane kernel runs the four operators and the filters of all lanes at once (a chunk the lanes cannot
// take renders on its own), and the lanes' sum is added into the channels. While the voices fit in
// one block of lanes, each lane goes on holding its voice's running state from one piece to the next
// as long as the same voice comes to it, so that the voice writes only what moved. Even one voice costs less
// in mostly empty lanes than on its own; the one-by-one rendering stays as the reference. Audio thread; never
// allocates.
class VoiceLaneRenderer final : public iplug::VoiceBatchRenderer
{
public:
  static constexpr int kMaxLanes = FmLaneBlock::kMaxLanes;

  // The kernel of the best vector unit there is. Main thread. Every voice handed over must be a
  // KorvaVoice of the engine whose shared state this is.
  explicit VoiceLaneRenderer(const VoiceSharedState& shared);
  // The same with a chosen kernel (tests, benchmarks).
  VoiceLaneRenderer(const VoiceSharedState& shared, const FmLaneKernel& kernel);

  void RenderVoices(iplug::SynthVoice* const* voices, int count, double** inputs, double** outputs,
                    int nInputs, int nOutputs, int startIdx, int nFrames) override;
  // Every voice takes back the running state its lane holds (ReturnLaneStates), or a copy of it while
  // the lane goes on holding it (SyncLaneStates). Audio thread; the engine syncs at the end of each
  // block, so that between blocks every voice holds its own state as well.
  void ReturnLaneStates();
  void SyncLaneStates();
  // Audio thread, before each piece: true when the engine's control rows hold one value each over it.
  void SetRowsConstant(bool constant) { mRowsConstant = constant; }
  // Busy voices from which the lanes run (at least 1; unless set 2, or a quarter of the vector's
  // width when that is more); fewer render one by one.
  void SetFewestLaneVoices(int count) { mFewestLaneVoices = count < 1 ? 1 : count; }
  int FewestLaneVoices() const { return mFewestLaneVoices; }

  const FmLaneKernel& Kernel() const { return mKernel; }

private:
  void RenderChunk(int lanes, double* left, double* right, int first, int count, bool keep);
  void AddLanes(const FmLaneBlock& block, int lanes, double* left, double* right, int first, int count);

  const VoiceSharedState& mShared;
  FmLaneKernel mKernel;
  std::unique_ptr<FmLaneBlock> mBlock;
  // The voices of the lanes in the last chunk; the first mHeldLanes of them may hold their lane.
  std::array<KorvaVoice*, kMaxLanes> mLaneVoices{};
  int mHeldLanes = 0;
  std::array<bool, kMaxLanes> mLaneConstant{};
  bool mRowsConstant = false;
  VoicePatchInputs mPatchInputs; // of the last piece
  bool mPatchInputsValid = false;
  int mFewestLaneVoices = 1;
};
