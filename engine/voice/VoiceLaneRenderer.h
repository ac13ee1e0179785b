#pragma once

#include "engine/voice/FmLaneBlock.h"
#include "engine/voice/FmLaneKernel.h"
#include "engine/voice/FmOperatorLanes.h"
#include "engine/voice/VoiceBatchRenderer.h"
#include "engine/voice/VoicePatchInputs.h"
#include "engine/voice/VoiceSharedState.h"

#include <array>
#include <memory>

class KorvaVoice;

// Renders the busy voices of a piece in the form that costs least for their number: voices side by
// side in vector lanes, in the unit whose width the voices fill best (each voice does its control-rate
// work on its own and writes its chunk into a lane; the lane kernel runs the four operators and the
// filters of all lanes at once, a chunk the lanes cannot take renders on its own, and the lanes' sum is
// added into the channels; while the voices fit in one block of lanes, each lane goes on holding its
// voice's running state from one piece to the next as long as the same voice comes to it, so that the
// voice writes only what moved); or, for a voice alone, its four operators side by side in one vector.
// The one-by-one rendering stays as the reference. Audio thread; never allocates.
class VoiceLaneRenderer final : public iplug::VoiceBatchRenderer
{
public:
  static constexpr int kMaxLanes = FmLaneBlock::kMaxLanes;
  static constexpr int kMaxKernels = 8;

  enum class EForm
  {
    kOneByOne,      // each voice on its own, in scalar code
    kOperatorLanes, // each voice on its own, its operators in the lanes of one vector
    kVoiceLanes     // the voices side by side in the lanes
  };
  struct Choice
  {
    EForm mForm = EForm::kOneByOne;
    int mKernel = 0; // of Kernels()
  };

  // Every kernel this processor runs (or those a test allowed). Main thread. Every voice handed over
  // must be a KorvaVoice of the engine whose shared state this is.
  explicit VoiceLaneRenderer(const VoiceSharedState& shared);
  // Only the given kernel (tests, benchmarks).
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

  // The form and kernel for count busy voices (at least 1; beyond kMaxLanes as for kMaxLanes).
  Choice ChoiceFor(int count) const;
  // Tests and benchmarks: every count renders in this form (with the widest kernel that has it);
  // null goes back to the choice by count.
  void ForceForm(const EForm* form);

  int KernelCount() const { return mKernelCount; }
  const FmLaneKernel& KernelAt(int index) const { return mKernels[static_cast<size_t>(index)]; }
  // The widest kernel.
  const FmLaneKernel& Kernel() const { return KernelAt(mKernelCount - 1); }

private:
  void ChooseForms();
  void RenderInLanes(const FmLaneKernel& kernel, iplug::SynthVoice* const* voices, int count, double** inputs,
                     int nInputs, double* left, double* right, int startIdx, int nFrames,
                     bool patchUnchanged);
  void RenderInOperatorLanes(const FmLaneKernel& kernel, iplug::SynthVoice* const* voices, int count,
                             double** inputs, int nInputs, double* left, double* right, int startIdx,
                             int nFrames, bool patchUnchanged);
  void RenderChunk(const FmLaneKernel& kernel, int lanes, double* left, double* right, int first, int count,
                   bool keep);
  void AddLanes(const FmLaneKernel& kernel, const FmLaneBlock& block, int lanes, double* left, double* right,
                int first, int count);

  const VoiceSharedState& mShared;
  std::array<FmLaneKernel, kMaxKernels> mKernels{}; // the narrowest first
  int mKernelCount = 0;
  std::array<Choice, kMaxLanes + 1> mChoices{}; // by count
  bool mForced = false;
  Choice mForcedChoice;
  std::unique_ptr<FmLaneBlock> mBlock;
  std::unique_ptr<FmOperatorLanes> mOperatorLanes;
  // The voices of the lanes in the last chunk; the first mHeldLanes of them may hold their lane.
  std::array<KorvaVoice*, kMaxLanes> mLaneVoices{};
  int mHeldLanes = 0;
  std::array<bool, kMaxLanes> mLaneConstant{};
  bool mRowsConstant = false;
  VoicePatchInputs mPatchInputs; // of the last piece
  bool mPatchInputsValid = false;
};
