#pragma once

#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "framework/IMidiMsg.h"
#include "framework/IParam.h"

#include <array>
#include <memory>
#include <vector>

// A patch and an engine of 16 voices (or as many as given) with every parameter applied at its default, as the activation
// pass does, and the engine reset; plus stereo output buffers for rendering blocks.
class EngineRig
{
public:
  explicit EngineRig(double sampleRate = 48000.0, int blockSize = 256, int voices = 16)
      : mDsp(std::make_unique<KorvaDSP<double>>(voices, &mPatch))
  {
    DeclareKorvaParameters([this](int index) { return &mParams.at(static_cast<size_t>(index)); });
    for (int i = 0; i < kNumParams; ++i)
      mDsp->SetParam(i, mParams[static_cast<size_t>(i)].Value());
    Reset(sampleRate, blockSize);
  }

  void Reset(double sampleRate, int blockSize)
  {
    mDsp->Reset(sampleRate, blockSize);
    mLeft.assign(static_cast<size_t>(blockSize), 0.0);
    mRight.assign(static_cast<size_t>(blockSize), 0.0);
    mOutputs = {mLeft.data(), mRight.data()};
  }

  KorvaDSP<double>& Dsp() { return *mDsp; }
  PatchModel& Patch() { return mPatch; }
  double Default(int index) const { return mParams[static_cast<size_t>(index)].Value(); }

  void NoteOn(int key, int velocity = 127, int offset = 0)
  {
    iplug::IMidiMsg msg;
    msg.MakeNoteOnMsg(key, velocity, offset);
    mDsp->GetMidiInput().ProcessMidiMsg(msg, false);
  }
  void NoteOff(int key, int offset = 0)
  {
    iplug::IMidiMsg msg;
    msg.MakeNoteOffMsg(key, offset);
    mDsp->GetMidiInput().ProcessMidiMsg(msg, false);
  }

  // One block of the reset's size into the rig's buffers.
  void RenderBlock() { mDsp->ProcessBlock(mOutputs.data(), 2, static_cast<int>(mLeft.size())); }
  // frames samples (whole blocks); appends channel 0 and notes whether the channels ever differ.
  std::vector<double> Render(int frames)
  {
    std::vector<double> out;
    out.reserve(static_cast<size_t>(frames));
    while (static_cast<int>(out.size()) < frames)
    {
      RenderBlock();
      for (size_t i = 0; i < mLeft.size(); ++i)
      {
        if (mLeft[i] != mRight[i]) mChannelsDiffer = true;
        out.push_back(mLeft[i]);
      }
    }
    out.resize(static_cast<size_t>(frames));
    return out;
  }
  bool ChannelsDiffer() const { return mChannelsDiffer; }
  double** Outputs() { return mOutputs.data(); }
  int BlockSize() const { return static_cast<int>(mLeft.size()); }

private:
  PatchModel mPatch;
  std::array<iplug::IParam, kNumParams> mParams;
  std::unique_ptr<KorvaDSP<double>> mDsp;
  std::vector<double> mLeft, mRight;
  std::array<double*, 2> mOutputs{};
  bool mChannelsDiffer = false;
};
