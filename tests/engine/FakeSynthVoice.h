#pragma once

#include "engine/midi/MidiSynth.h"
#include "engine/voice/SynthVoice.h"
#include "framework/IMidiMsg.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace korva_test
{

// One call the allocator made on a voice, in the order of all calls on all voices.
struct VoiceCall
{
  enum EKind
  {
    kTrigger,
    kRelease,
    kProcess,
    kProgram,
    kControl,
    kSampleRate
  };
  int mVoice;
  EKind mKind;
  double mValue; // trigger level, program, controller value, sample rate
  int mStart;    // process start index, controller number, block size
  int mFrames;   // process frame count
};

// Log with room reserved up front, so that recording never allocates once it exists.
class VoiceCallLog
{
public:
  explicit VoiceCallLog(size_t capacity = 1 << 16) { mCalls.reserve(capacity); }
  void Add(const VoiceCall& call)
  {
    if (mCalls.size() < mCalls.capacity()) mCalls.push_back(call);
  }
  const std::vector<VoiceCall>& Calls() const { return mCalls; }
  void Clear() { mCalls.clear(); }

private:
  std::vector<VoiceCall> mCalls;
};

// A voice that is busy from a trigger to its release and records every call.
class FakeSynthVoice : public iplug::SynthVoice
{
public:
  FakeSynthVoice(int index, VoiceCallLog& log) : mIndex(index), mLog(log) {}

  bool GetBusy() const override
  {
    ++mBusyQueries;
    return mBusy;
  }
  void Trigger(double level, bool /*isRetrigger*/) override
  {
    mBusy = true;
    mLastLevel = level;
    mLog.Add({mIndex, VoiceCall::kTrigger, level, 0, 0});
  }
  void Release() override
  {
    mBusy = false;
    mLog.Add({mIndex, VoiceCall::kRelease, 0.0, 0, 0});
  }
  void ProcessSamplesAccumulating(double** /*inputs*/, double** /*outputs*/, int /*nInputs*/,
                                  int /*nOutputs*/, int startIdx, int nFrames) override
  {
    mLog.Add({mIndex, VoiceCall::kProcess, 0.0, startIdx, nFrames});
  }
  void SetSampleRateAndBlockSize(double sampleRate, int blockSize) override
  {
    mLog.Add({mIndex, VoiceCall::kSampleRate, sampleRate, blockSize, 0});
  }
  void SetProgramNumber(int program) override
  {
    mLog.Add({mIndex, VoiceCall::kProgram, double(program), 0, 0});
  }
  void SetControl(int controller, float value) override
  {
    mLog.Add({mIndex, VoiceCall::kControl, value, controller, 0});
  }

  double EndValue(int control) const { return GetControl(control).mEndValue; }
  double mLastLevel = 0.0;
  mutable int mBusyQueries = 0; // GetBusy calls

private:
  int mIndex;
  VoiceCallLog& mLog;
  bool mBusy = false;
};

// A MIDI front end with 16 recording voices in zone 0, reset to 48 kHz.
struct SynthFixture
{
  static constexpr int kVoices = 16;

  explicit SynthFixture(int maxBlock = 512) : synth(iplug::VoiceAllocator::kPolyphonic, 32)
  {
    for (int i = 0; i < kVoices; ++i)
    {
      voices.push_back(std::make_unique<FakeSynthVoice>(i, log));
      synth.GetVoiceAllocator().AddVoice(voices.back().get(), 0);
    }
    synth.SetPitchBendRange(24);
    synth.SetSampleRateAndBlockSize(48000.0, maxBlock);
    outputs.assign(2, std::vector<double>(static_cast<size_t>(maxBlock), 0.0));
    log.Clear();
  }

  bool Render(int nFrames)
  {
    double* out[2] = {outputs[0].data(), outputs[1].data()};
    return synth.ProcessBlock(nullptr, out, 0, 2, nFrames);
  }
  void Send(uint8_t status, uint8_t data1, uint8_t data2, int offset = 0)
  {
    synth.AddMidiMsgToQueue(iplug::IMidiMsg(offset, status, data1, data2));
  }
  // Sends and renders one block of 32 samples, so that every message gets its own trigger time.
  void SendAndRender(uint8_t status, uint8_t data1, uint8_t data2)
  {
    Send(status, data1, data2);
    Render(32);
  }
  FakeSynthVoice& Voice(int i) { return *voices[static_cast<size_t>(i)]; }
  // Indexes of the voices triggered since the log was last cleared, in order.
  std::vector<int> Triggered() const { return CallsOf(VoiceCall::kTrigger); }
  std::vector<int> Released() const { return CallsOf(VoiceCall::kRelease); }
  std::vector<int> CallsOf(VoiceCall::EKind kind) const
  {
    std::vector<int> result;
    for (const VoiceCall& call : log.Calls())
      if (call.mKind == kind) result.push_back(call.mVoice);
    return result;
  }

  VoiceCallLog log;
  iplug::MidiSynth synth;
  std::vector<std::unique_ptr<FakeSynthVoice>> voices;
  std::vector<std::vector<double>> outputs;
};

} // namespace korva_test
