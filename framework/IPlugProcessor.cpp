/*
 * Turns a channel configuration string into one record per channel and routes the host's audio
 * through those records to ProcessBlock. The constructor parses the string and creates records for
 * the largest input and output totals; each record keeps the address of its element in a pointer
 * array, and that array is what ProcessBlock receives. SetBlockSize has to come before any audio,
 * since frames are clamped to the block size, which starts at 0. It also resets the pointers, so
 * AttachBuffers follows it, and then ProcessBuffers with the same sample type.
 */
#include "framework/IPlugProcessor.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

namespace iplug
{

namespace
{
// The channels chIdx .. chIdx + n - 1 that exist, as [first, end): a host's counts never index past
// the records (64-bit so that chIdx + n cannot overflow).
std::pair<long long, long long> ChannelRange(size_t nChannels, int chIdx, int n)
{
  // A negative start is cut off, not shifted: with 8 channels, chIdx -2 and n 4 give [0, 2). A
  // negative n or a start past the last channel gives end <= first, so the callers' loops do
  // nothing.
  const long long first = std::max(chIdx, 0);
  const long long end =
      std::min<long long>(static_cast<long long>(chIdx) + n, static_cast<long long>(nChannels));
  return {first, end};
}
} // namespace

namespace
{
// One bus token: "*" is any number of channels, otherwise a decimal number (0 when it is none).
int BusTokenValue(std::string_view token)
{
  if (token == "*") return IBusInfo::kAnyChannels;
  // std::from_chars accepts no leading plus sign, so it is removed first. Parsing stops at the
  // first non-digit, so "2x" gives 2, while a number too large for int gives 0.
  if (!token.empty() && token.front() == '+') token.remove_prefix(1);
  int value = 0;
  const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
  return result.ec == std::errc() ? value : 0;
}

// Adds the buses of one part ("2", "1.1", "*") and returns its channel sum.
long long ParseBusPart(std::string_view part, ERoute direction, IOConfig& config)
{
  long long sum = 0;
  size_t start = 0;
  while (true)
  {
    const size_t dot = part.find('.', start);
    const int value = BusTokenValue(part.substr(start, dot == std::string_view::npos ? dot : dot - start));
    // An empty or zero token adds no bus: "0-2" has no input bus, while the part "1.1" adds two
    // buses and sums to 2.
    if (value != 0) config.AddBusInfo(direction, value);
    sum += value;
    if (dot == std::string_view::npos) return sum;
    start = dot + 1;
  }
}

// Bus sums are 64-bit: two buses of 2000000000 channels add up to 4000000000, which becomes
// INT_MAX here instead of wrapping.
int ClampToInt(long long value)
{
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
} // namespace

IPlugProcessor::IPlugProcessor(const Config& config)
    : mPlugType(config.plugType), mDoesMIDIIn(config.plugDoesMidiIn), mDoesMIDIOut(config.plugDoesMidiOut),
      mDoesMPE(config.plugDoesMPE), mLatency(config.latency)
{
  int totalNInChans = 0, totalNOutChans = 0, totalNInBuses = 0, totalNOutBuses = 0;
  ParseChannelIOStr(config.channelIOStr.c_str(), mIOConfigs, totalNInChans, totalNOutChans, totalNInBuses,
                    totalNOutBuses);

  // Indexed by ERoute, like the two member arrays below.
  const int totals[2] = {totalNInChans, totalNOutChans};
  for (int direction = kInput; direction <= kOutput; ++direction)
  {
    // The pointer array is sized once, so the element addresses that the records keep stay valid.
    const size_t nChannels = static_cast<size_t>(totals[direction]);
    mChannelPointers[direction].assign(nChannels, nullptr);
    for (size_t i = 0; i < nChannels; ++i)
    {
      auto channel = std::make_unique<IChannelData>();
      channel->mData = &mChannelPointers[direction][i];
      // The block size is still 0, so the scratch buffer is empty and holds no usable samples
      // until SetBlockSize.
      PointAtScratch(*channel);
      mChannelData[direction].push_back(std::move(channel));
    }
  }
}

IPlugProcessor::~IPlugProcessor() = default;

void IPlugProcessor::ProcessMidiMsg(const IMidiMsg& msg)
{
  SendMidiMsg(msg);
}

// Numbers show busIdx as passed, so the first of three inputs is "Input 0". Only a pair of inputs
// gets "Main" and "Aux"; a pair of outputs is "Output 0" and "Output 1".
void IPlugProcessor::GetBusName(ERoute direction, int busIdx, int nBuses, std::string& name) const
{
  char text[32];
  if (direction == kOutput)
  {
    if (nBuses == 1)
      name = "Output";
    else
    {
      std::snprintf(text, sizeof(text), "Output %i", busIdx);
      name = text;
    }
    return;
  }
  if (nBuses == 1)
    name = "Input";
  else if (nBuses == 2)
    name = busIdx == 0 ? "Main" : "Aux";
  else
  {
    std::snprintf(text, sizeof(text), "Input %i", busIdx);
    name = text;
  }
}

// Each total is its own maximum and may come from a different configuration: "1-1 1.1-2" gives 2
// input channels, 2 output channels, 2 input buses and 1 output bus. The list is appended to, not
// cleared, so the returned count includes entries it already held. A null string counts as empty.
int IPlugProcessor::ParseChannelIOStr(const char* IOStr, std::vector<IOConfig>& channelIOList,
                                      int& totalNInChans, int& totalNOutChans, int& totalNInBuses,
                                      int& totalNOutBuses)
{
  totalNInChans = totalNOutChans = totalNInBuses = totalNOutBuses = 0;
  const std::string_view text = IOStr ? IOStr : "";

  size_t pos = 0;
  while (pos < text.size())
  {
    if (IsBlank(text[pos]))
    {
      ++pos;
      continue;
    }
    size_t end = pos;
    while (end < text.size() && !IsBlank(text[end]))
      ++end;
    const std::string_view configText = text.substr(pos, end - pos);
    pos = end;

    // A configuration without "-" has only an input part.
    const size_t dash = configText.find('-');
    const std::string_view inputPart = configText.substr(0, dash);
    const std::string_view outputPart =
        dash == std::string_view::npos ? std::string_view() : configText.substr(dash + 1);

    IOConfig config;
    const int inSum = ClampToInt(ParseBusPart(inputPart, kInput, config));
    const int outSum = ClampToInt(ParseBusPart(outputPart, kOutput, config));
    totalNInChans = std::max(totalNInChans, inSum);
    totalNOutChans = std::max(totalNOutChans, outSum);
    totalNInBuses = std::max(totalNInBuses, config.NBuses(kInput));
    totalNOutBuses = std::max(totalNOutBuses, config.NBuses(kOutput));
    channelIOList.push_back(std::move(config));
  }
  return static_cast<int>(channelIOList.size());
}

int IPlugProcessor::MaxNBuses(ERoute direction, int* pConfigIdxWithTheMostBuses) const
{
  int maxNBuses = 0;
  int configIdx = 0;
  for (int i = 0; i < NIOConfigs(); ++i)
  {
    const int nBuses = mIOConfigs[static_cast<size_t>(i)].NBuses(direction);
    // With >= a later configuration wins a tie: bus counts 1, 2, 2 give index 2.
    if (nBuses >= maxNBuses)
    {
      maxNBuses = nBuses;
      configIdx = i;
    }
  }
  if (pConfigIdxWithTheMostBuses) *pConfigIdxWithTheMostBuses = configIdx;
  return maxNBuses;
}

int IPlugProcessor::MaxNChannelsForBus(ERoute direction, int busIdx) const
{
  int maxNChans = 0;
  for (const IOConfig& config : mIOConfigs)
    maxNChans = std::max(maxNChans, config.NChansOnBusSAFE(direction, busIdx));
  return maxNChans;
}

const IOConfig* IPlugProcessor::GetIOConfig(int idx) const
{
  if (idx < 0 || idx >= NIOConfigs()) return nullptr;
  // Points into mIOConfigs, which is filled only during construction, so the pointer lasts as long
  // as the processor.
  return &mIOConfigs[static_cast<size_t>(idx)];
}

int IPlugProcessor::NChannelsConnected(ERoute direction) const
{
  int count = 0;
  for (const auto& channel : mChannelData[direction])
    count += channel->mConnected ? 1 : 0;
  return count;
}

bool IPlugProcessor::IsChannelConnected(ERoute direction, int chIdx) const
{
  return chIdx >= 0 && chIdx < NChannels(direction) &&
         mChannelData[direction][static_cast<size_t>(chIdx)]->mConnected;
}

void IPlugProcessor::SetBlockSize(int blockSize)
{
  blockSize = std::max(blockSize, 0);
  if (blockSize == mBlockSize) return;
  // Disconnected channels are resized too, because ProcessBlock gets an element for them as well.
  // Host pointers attached earlier are dropped here.
  for (auto& channels : mChannelData)
    for (auto& channel : channels)
    {
      channel->mScratchBuf.assign(static_cast<size_t>(blockSize), 0.0);
      // The buffer moved: nothing may keep pointing at the old one.
      PointAtScratch(*channel);
    }
  mBlockSize = blockSize;
}

// Writes through mData into the pointer array, so ProcessBlock sees the change without the array
// being rebuilt.
void IPlugProcessor::PointAtScratch(IChannelData& channel)
{
  *channel.mData = channel.mScratchBuf.data();
}

void IPlugProcessor::SetChannelConnections(ERoute direction, int chIdx, int n, bool connected)
{
  auto& channels = mChannelData[direction];
  const auto [first, end] = ChannelRange(channels.size(), chIdx, n);
  for (long long i = first; i < end; ++i)
  {
    IChannelData& channel = *channels[static_cast<size_t>(i)];
    channel.mConnected = connected;
    if (!connected)
    {
      // Forgetting the 32-bit host pointer keeps a later block from writing to a buffer the host
      // has withdrawn. Connecting only sets the flag; the pointer changes at the next
      // AttachBuffers.
      channel.mIncomingData = nullptr;
      PointAtScratch(channel);
    }
  }
}

void IPlugProcessor::AttachBuffers(ERoute direction, int chIdx, int n, double** ppData)
{
  auto& channels = mChannelData[direction];
  const auto [first, end] = ChannelRange(channels.size(), chIdx, n);
  // At most end - chIdx <= n connected channels are visited, so the host array is never read past n.
  int hostIdx = 0;
  for (long long i = first; i < end; ++i)
  {
    IChannelData& channel = *channels[static_cast<size_t>(i)];
    if (!channel.mConnected) continue;
    // Host pointers are packed over the connected channels: if channel 1 of 0..2 is disconnected,
    // channel 0 takes ppData[0] and channel 2 takes ppData[1].
    double* pHost = ppData ? ppData[hostIdx] : nullptr;
    ++hostIdx;
    if (pHost)
    {
      *channel.mData = pHost;
      continue;
    }
    PointAtScratch(channel);
    // An absent input has to read as silence, not as samples left from an earlier block.
    if (direction == kInput) std::fill(channel.mScratchBuf.begin(), channel.mScratchBuf.end(), 0.0);
  }
}

void IPlugProcessor::AttachBuffers(ERoute direction, int chIdx, int n, float** ppData, int nFrames)
{
  auto& channels = mChannelData[direction];
  const auto [first, end] = ChannelRange(channels.size(), chIdx, n);
  int hostIdx = 0;
  for (long long i = first; i < end; ++i)
  {
    IChannelData& channel = *channels[static_cast<size_t>(i)];
    if (!channel.mConnected) continue;
    float* pHost = ppData ? ppData[hostIdx] : nullptr;
    ++hostIdx;
    PointAtScratch(channel);
    if (direction == kOutput)
    {
      // Kept for ProcessBuffers(float), which writes to it after processing, so the host buffer
      // must stay valid until then. Null means the output is discarded.
      channel.mIncomingData = pHost;
      continue;
    }
    // Must precede the cast below, which would turn a negative count into a huge size.
    if (nFrames <= 0) continue;
    // With 600 frames and a 512-sample scratch buffer, 512 are copied. Samples past count keep
    // their old values, so ProcessBuffers should not be given more frames than were attached.
    const size_t count = std::min(static_cast<size_t>(nFrames), channel.mScratchBuf.size());
    if (pHost)
      std::copy(pHost, pHost + count, channel.mScratchBuf.begin());
    else
      std::fill(channel.mScratchBuf.begin(), channel.mScratchBuf.end(), 0.0);
  }
}

// SetBlockSize keeps mBlockSize at 0 or more, as std::clamp needs its lower bound not to exceed
// the upper.
int IPlugProcessor::ClampFrames(int nFrames) const
{
  return std::clamp(nFrames, 0, mBlockSize);
}

void IPlugProcessor::ProcessBuffers(double /*tag*/, int nFrames)
{
  double** inputs = NInChannels() > 0 ? mChannelPointers[kInput].data() : nullptr;
  ProcessBlock(inputs, mChannelPointers[kOutput].data(), ClampFrames(nFrames));
}

void IPlugProcessor::ProcessBuffers(float /*tag*/, int nFrames)
{
  // Clamped here as well because the copy loop below needs the same count; host samples past it
  // are left untouched.
  const int frames = ClampFrames(nFrames);
  // The 0.0 only selects the double overload.
  ProcessBuffers(0.0, frames);
  for (const auto& channel : mChannelData[kOutput])
  {
    if (!channel->mConnected || !channel->mIncomingData) continue;
    const double* pScratch = channel->mScratchBuf.data();
    float* pHost = channel->mIncomingData;
    for (int s = 0; s < frames; ++s)
      pHost[s] = static_cast<float>(pScratch[s]);
  }
}

} // namespace iplug
