#pragma once
#include <memory>

#include "engine/KorvaParameters.h"
#include "engine/PatchModel.h"
#include "framework/IPlugCLAP.h"

// The plug-in class: the one object the factory creates for each instance.
class Korva final : public iplug::IPlugCLAP
{
public:
  explicit Korva(const iplug::InstanceInfo& info);

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;

  // Reads the parameter values only when the chunk holds all of them: a damaged state changes nothing.
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;

  static iplug::Config MakeConfig();

  const PatchModel& GetPatch() const { return *mPatch; }

private:
  // Creates the shared patch model and declares the 101 parameters.
  void InitParameters();

  std::unique_ptr<PatchModel> mPatch;
};
