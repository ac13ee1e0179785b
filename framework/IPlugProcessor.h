#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/Config.h"
#include "framework/IChannelData.h"
#include "framework/IMidiMsg.h"
#include "framework/IOConfig.h"
#include "framework/ITimeInfo.h"

namespace iplug
{

// The audio side of the plug-in: type, MIDI abilities, sample rate and block size, transport,
// channel configurations, and the pointer arrays through which the host's buffers reach the
// block processing. Constructed and activated on the main thread; everything else runs on the
// thread that processes.
class IPlugProcessor
{
public:
  explicit IPlugProcessor(const Config& config);
  virtual ~IPlugProcessor();
  IPlugProcessor(const IPlugProcessor&) = delete;
  IPlugProcessor& operator=(const IPlugProcessor&) = delete;

  // inputs is null when the plug-in has no input channels; one element per channel otherwise.
  virtual void ProcessBlock(double** inputs, double** outputs, int nFrames) = 0;
  // Passes the message on to SendMidiMsg.
  virtual void ProcessMidiMsg(const IMidiMsg& msg);
  virtual void ProcessSysEx(const ISysEx& /*msg*/) {}
  virtual void OnReset() {}
  virtual void OnActivate(bool /*active*/) {}
  virtual bool SendMidiMsg(const IMidiMsg& msg) = 0;
  virtual bool SendSysEx(const ISysEx& /*msg*/) { return false; }
  // "Output", "Output %i", "Input", "Main"/"Aux", "Input %i" by direction and number of buses.
  virtual void GetBusName(ERoute direction, int busIdx, int nBuses, std::string& name) const;

  // Parses configurations separated by blanks, each "<in>-<out>", each part buses joined by "."
  // ("*" = any number of channels). Returns the number of configurations; the largest channel
  // totals and bus counts (each at least 0) come out through the references.
  static int ParseChannelIOStr(const char* IOStr, std::vector<IOConfig>& channelIOList, int& totalNInChans,
                               int& totalNOutChans, int& totalNInBuses, int& totalNOutBuses);

  // Largest bus count of that direction over all configurations; the index of the last
  // configuration with it goes to pConfigIdxWithTheMostBuses (0 when there is none).
  int MaxNBuses(ERoute direction, int* pConfigIdxWithTheMostBuses = nullptr) const;
  // Largest channel count of one bus over all configurations (0 when no configuration has it).
  int MaxNChannelsForBus(ERoute direction, int busIdx) const;
  int NIOConfigs() const { return static_cast<int>(mIOConfigs.size()); }
  // Null for an index that does not exist.
  const IOConfig* GetIOConfig(int idx) const;

  // Channel records (the largest channel totals over all configurations).
  int NInChannels() const { return NChannels(kInput); }
  int NOutChannels() const { return NChannels(kOutput); }
  int NChannels(ERoute direction) const { return static_cast<int>(mChannelData[direction].size()); }
  int MaxNChannels(ERoute direction) const { return NChannels(direction); }
  int NChannelsConnected(ERoute direction) const;
  bool IsChannelConnected(ERoute direction, int chIdx) const;

  bool IsInstrument() const { return mPlugType == 1; }
  int GetPlugType() const { return mPlugType; }
  bool DoesMIDIIn() const { return mDoesMIDIIn; }
  bool DoesMIDIOut() const { return mDoesMIDIOut; }
  bool DoesMPE() const { return mDoesMPE; }
  int GetLatency() const { return mLatency; }
  int GetTailSize() const { return mTailSize; }
  bool GetRenderingOffline() const { return mRenderingOffline; }
  void SetRenderingOffline(bool offline) { mRenderingOffline = offline; }

  double GetSampleRate() const { return mSampleRate; }
  void SetSampleRate(double sampleRate) { mSampleRate = sampleRate; }
  int GetBlockSize() const { return mBlockSize; }
  // Resizes and zeroes every scratch buffer when the size changes, and points every channel's
  // element at its scratch buffer again; an unchanged size touches nothing.
  void SetBlockSize(int blockSize);

  const ITimeInfo& GetTimeInfo() const { return mTimeInfo; }
  ITimeInfo& GetTimeInfo() { return mTimeInfo; }
  void SetTimeInfo(const ITimeInfo& timeInfo) { mTimeInfo = timeInfo; }
  double GetTempo() const { return mTimeInfo.mTempo; }

  // Host buffers of one block. Channels chIdx .. chIdx + n - 1 that exist; a disconnected channel
  // points at its scratch buffer.
  void SetChannelConnections(ERoute direction, int chIdx, int n, bool connected);
  // 64-bit host: each connected channel in the range takes the next of the n host pointers; a null
  // array or a null pointer counts as absent and gives the scratch buffer (zeroed for inputs).
  void AttachBuffers(ERoute direction, int chIdx, int n, double** ppData);
  // 32-bit host: outputs remember the host pointer and process into scratch; inputs are converted
  // into scratch (at most the block size; only the pointing when nFrames <= 0).
  void AttachBuffers(ERoute direction, int chIdx, int n, float** ppData, int nFrames);
  // Calls ProcessBlock. At most the block size is processed, because disconnected and 32-bit
  // channels use the block-size scratch buffers: larger host blocks must be split by the caller.
  void ProcessBuffers(double tag, int nFrames);
  // As above, then converts each connected output's scratch samples into its host 32-bit buffer.
  void ProcessBuffers(float tag, int nFrames);

protected:
  ITimeInfo mTimeInfo;

private:
  int ClampFrames(int nFrames) const;
  void PointAtScratch(IChannelData& channel);

  int mPlugType = 0;
  bool mDoesMIDIIn = false;
  bool mDoesMIDIOut = false;
  bool mDoesMPE = false;
  int mLatency = 0;
  double mSampleRate = 48000.0;
  int mBlockSize = 0;
  int mTailSize = 0;
  bool mRenderingOffline = false;
  std::vector<IOConfig> mIOConfigs;
  std::vector<double*> mChannelPointers[2];
  std::vector<std::unique_ptr<IChannelData>> mChannelData[2];
};

} // namespace iplug
