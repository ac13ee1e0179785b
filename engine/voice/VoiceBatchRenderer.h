#pragma once

namespace iplug
{
class SynthVoice;

// Renders the busy voices of one piece together, in place of one call per voice: the allocator hands
// them all over at once, in voice order. Audio thread; never allocates.
class VoiceBatchRenderer
{
public:
  virtual ~VoiceBatchRenderer() = default;
  // voices[0 .. count): the busy voices; the arguments as SynthVoice::ProcessSamplesAccumulating's.
  virtual void RenderVoices(SynthVoice* const* voices, int count, double** inputs, double** outputs,
                            int nInputs, int nOutputs, int startIdx, int nFrames) = 0;
};
} // namespace iplug
