#pragma once
#include <memory>

#include "engine/KorvaDSP.h"
#include "engine/KorvaParameters.h"
#include "engine/MidiInputRouter.h"
#include "engine/PatchModel.h"
#include "framework/IPlugCLAP.h"

// The plug-in class: the one object the factory creates for each instance. It builds the patch,
// the parameters and the engine, and connects the framework's hooks to them.
class Korva final : public iplug::IPlugCLAP, private MidiInputRouter::IOutput
{
public:
  static constexpr int kNumVoices = 16;

  explicit Korva(const iplug::InstanceInfo& info);
  ~Korva() override;

  static iplug::Config MakeConfig();

  // Audio thread
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void ProcessMidiMsg(const iplug::IMidiMsg& msg) override;

  // Main thread, not processing (activation), or the host's reset on the audio thread
  void OnReset() override;
  void OnActivate(bool active) override;

  // Any thread that delivers a parameter change
  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override;

  // Main thread, every tick: the host tempo, and the front end's diagnostic lines
  void OnIdle() override;

  // Reads the parameter values only when the chunk holds all of them: a damaged state changes nothing.
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;

  // The link switch: a single change of an operator parameter is copied to all four operators.
  void SetOperatorLink(bool on) { mOperatorLink = on; }
  bool GetOperatorLink() const { return mOperatorLink; }

  const PatchModel& GetPatch() const { return *mPatch; }
  KorvaDSP<double>& GetDSP() { return *mDSP; }

private:
  // Creates the shared patch model and declares the 101 parameters.
  void InitParameters();
  // Hands one plain value to the engine: at once on the audio thread or while inactive, else
  // queued for the next block.
  void ApplyToEngine(int paramIdx, double value);
  void CopyToLinkedOperators(int paramIdx);

  void EchoMidiMsg(const iplug::IMidiMsg& msg) override;
  void OnResonanceController(int value) override;

  std::unique_ptr<KorvaDSP<double>> mDSP;
  std::unique_ptr<PatchModel> mPatch;
  bool mOperatorLink = false;
};
