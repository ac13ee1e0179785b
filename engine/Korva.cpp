/*
 * Sets up the plug-in instance: its configuration, its patch model and its parameters, plus the
 * factory function that creates it. The base class receives the configuration first, so the
 * parameter slots exist before InitParameters describes them through GetParam.
 */
#include "engine/Korva.h"

#include <algorithm>
#include <mutex>

#include "engine/EnvelopeCurve.h"
#include "framework/PlugDescriptor.h"

Korva::Korva(const iplug::InstanceInfo& info) : iplug::IPlugCLAP(MakeConfig(), info)
{
  BuildEnvelopeCurves();
  InitParameters();
}

void Korva::InitParameters()
{
  mPatch = std::make_unique<PatchModel>();
  DeclareKorvaParameters([this](int idx) { return GetParam(idx); });
}

iplug::Config Korva::MakeConfig()
{
  iplug::Config config;
  config.nParams = kNumParams;
  config.nPresets = 1;
  config.channelIOStr = "0-2";
  config.pluginName = "Korva";
  config.productName = "Korva";
  config.mfrName = "Tallowick";
  config.vendorVersion = 0x00010400;
  config.uniqueID = 0x4B67724F;
  config.mfrID = 'Q' << 24 | 'x' << 16 | 'v' << 8 | 'l';
  config.latency = 0;
  config.plugDoesMidiIn = true;
  config.plugDoesMidiOut = true;
  config.plugDoesMPE = true;
  config.plugDoesChunks = true;
  config.plugType = 1;
  config.plugHasUI = true;
  config.plugWidth = 1011;
  config.plugHeight = 718;
  // The limits are a third and three times the default size: 1011 / 3 = 337 and 718 * 3 = 2154.
  config.plugMinWidth = 337;
  config.plugMaxWidth = 3033;
  config.plugMinHeight = 239;
  config.plugMaxHeight = 2154;
  config.plugHostResize = false;
  return config;
}

void Korva::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  // No synthesis engine yet: the instrument is silent.
  for (int c = 0; c < NOutChannels(); ++c)
    std::fill_n(outputs[c], nFrames, 0.0);
}

int Korva::UnserializeState(const iplug::IByteChunk& chunk, int startPos)
{
  // The size check comes before any parameter is touched. With 101 parameters of 8 bytes, 808
  // bytes must follow startPos; 64-bit arithmetic keeps the sum from overflowing.
  const int64_t needed = static_cast<int64_t>(NParams()) * static_cast<int64_t>(sizeof(double));
  if (startPos < 0 || chunk.Size() - static_cast<int64_t>(startPos) < needed) return -1;
  return UnserializeParams(chunk, startPos);
}

namespace iplug
{

clap::helpers::Plugin* MakePlug(const InstanceInfo& info)
{
  static std::mutex creationLock;
  // Held until the constructor returns, so two instances created at once on different threads run
  // their set-up, including BuildEnvelopeCurves, one after the other.
  std::lock_guard lock(creationLock);
  return new Korva(info);
}

} // namespace iplug
