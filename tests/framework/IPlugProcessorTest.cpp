/*
 * Checks the host-facing side of an audio processor: parsing channel layouts, connecting and
 * attaching host buffers, and running a block. The usual path is SetBlockSize,
 * SetChannelConnections, AttachBuffers, then ProcessBuffers, which calls the ProcessBlock override
 * of TestProcessor. That override records the pointers it was handed and writes a known pattern,
 * so a test can tell host memory from the processor's own scratch buffers. Layout queries and MIDI
 * forwarding are tested without audio.
 */
#include "framework/IPlugProcessor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using iplug::IPlugProcessor;
using iplug::kInput;
using iplug::kOutput;

namespace
{
iplug::Config MakeConfig(const char* channelIO)
{
  iplug::Config config;
  config.channelIOStr = channelIO;
  // Type 1 goes with IsInstrument() being true in the tests below.
  config.plugType = 1;
  config.plugDoesMidiIn = true;
  config.plugDoesMidiOut = true;
  config.plugDoesMPE = true;
  return config;
}

// Writes channel c, sample s = (c + 1) * 100 + s + 0.25 into every output, and remembers what it
// was handed.
class TestProcessor : public IPlugProcessor
{
public:
  explicit TestProcessor(const char* channelIO) : IPlugProcessor(MakeConfig(channelIO)) {}

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    mInputs = inputs;
    mFrames = nFrames;
    // Keeps the channel pointers, not the samples, so a test can compare them with its own buffers
    // after the block.
    mSeenOutputs.assign(outputs, outputs + NOutChannels());
    mSeenInputs.clear();
    // inputs is null for a layout without input channels. The loop below then runs zero times and
    // does not touch it.
    if (inputs) mSeenInputs.assign(inputs, inputs + NInChannels());
    mFirstInputSamples.clear();
    // -1.0 stands for "no frame to read", because an empty block has no sample 0.
    for (int c = 0; c < NInChannels(); ++c)
      mFirstInputSamples.push_back(nFrames > 0 ? inputs[c][0] : -1.0);
    // The pattern differs per channel and sample, so swapped or shifted buffers show up: the
    // second channel's sample 63 is 200 + 63 + 0.25 = 263.25. A quarter is exact in float too,
    // which lets the 32-bit tests compare for equality.
    for (int c = 0; c < NOutChannels(); ++c)
      for (int s = 0; s < nFrames; ++s)
        outputs[c][s] = (c + 1) * 100 + s + 0.25;
  }

  bool SendMidiMsg(const iplug::IMidiMsg& msg) override
  {
    // Recording the message instead of sending it lets a test see what the base class forwards.
    mSent.push_back(msg);
    return true;
  }

  double** mInputs = nullptr;
  int mFrames = -1;
  std::vector<double*> mSeenOutputs;
  std::vector<double*> mSeenInputs;
  std::vector<double> mFirstInputSamples;
  std::vector<iplug::IMidiMsg> mSent;
};
} // namespace

TEST(IPlugProcessor, ParsesChannelIOTexts)
{
  // Spaces separate layouts, '-' parts inputs from outputs, and '.' parts buses. The counts are
  // the largest over the layouts: "0-2   2-4" gives 2 in and 4 out. '*' makes a bus but adds 0
  // channels; other non-numbers make no bus, so "x-2.y.1" has output buses of 2 and 1, three
  // channels in total. Without '-' the text is inputs alone.
  const struct
  {
    const char* text;
    int nConfigs, inChans, outChans, inBuses, outBuses;
  } cases[] = {
      {"0-2", 1, 0, 2, 0, 1},          {"2-2 1-1", 2, 2, 2, 1, 1}, {"*-2", 1, 0, 2, 1, 1},
      {"1.1-2", 1, 2, 2, 2, 1},        {"", 0, 0, 0, 0, 0},        {"x-2.y.1", 1, 0, 3, 0, 2},
      {"  0-2   2-4 ", 2, 2, 4, 1, 1}, {"2", 1, 2, 0, 1, 0},       {"+3-8", 1, 3, 8, 1, 1},
  };
  for (const auto& c : cases)
  {
    std::vector<iplug::IOConfig> configs;
    // Starting at -1 shows that the parser writes the results even for an empty text, where they
    // must be 0.
    int inChans = -1, outChans = -1, inBuses = -1, outBuses = -1;
    SCOPED_TRACE(c.text);
    EXPECT_EQ(IPlugProcessor::ParseChannelIOStr(c.text, configs, inChans, outChans, inBuses, outBuses),
              c.nConfigs);
    EXPECT_EQ(static_cast<int>(configs.size()), c.nConfigs);
    EXPECT_EQ(inChans, c.inChans);
    EXPECT_EQ(outChans, c.outChans);
    EXPECT_EQ(inBuses, c.inBuses);
    EXPECT_EQ(outBuses, c.outBuses);
  }
}

TEST(IPlugProcessor, ParsedBusesCarryTheirChannelCounts)
{
  std::vector<iplug::IOConfig> configs;
  // Filled by the parser and not read here; this test looks at the layouts.
  int a, b, c, d;
  IPlugProcessor::ParseChannelIOStr("*-2 1.1-2", configs, a, b, c, d);
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[0].NChansOnBusSAFE(kInput, 0), iplug::IBusInfo::kAnyChannels);
  EXPECT_EQ(configs[0].NChansOnBusSAFE(kOutput, 0), 2);
  EXPECT_EQ(configs[1].NBuses(kInput), 2);
  EXPECT_EQ(configs[1].NChansOnBusSAFE(kInput, 1), 1);
  // The second layout has input buses 0 and 1. Asking for bus 2 gives 0 channels here and null
  // from GetBusInfo.
  EXPECT_EQ(configs[1].NChansOnBusSAFE(kInput, 2), 0);
  EXPECT_EQ(configs[1].GetBusInfo(kInput, 2), nullptr);
  EXPECT_EQ(configs[1].GetTotalNChannels(kInput), 2);
}

TEST(IPlugProcessor, ThisProductsConfigurationGivesTwoOutputChannels)
{
  TestProcessor processor("0-2");
  EXPECT_EQ(processor.NIOConfigs(), 1);
  EXPECT_EQ(processor.NInChannels(), 0);
  EXPECT_EQ(processor.NOutChannels(), 2);
  EXPECT_EQ(processor.MaxNBuses(kInput), 0);
  int configIdx = -1;
  EXPECT_EQ(processor.MaxNBuses(kOutput, &configIdx), 1);
  EXPECT_EQ(configIdx, 0);
  EXPECT_EQ(processor.MaxNChannelsForBus(kOutput, 0), 2);
  EXPECT_EQ(processor.GetIOConfig(1), nullptr);
  // These are the values before a host has set anything. The block size is 0, so SetBlockSize must
  // come before a block can carry frames.
  EXPECT_EQ(processor.GetSampleRate(), 48000.0);
  EXPECT_EQ(processor.GetBlockSize(), 0);
  EXPECT_TRUE(processor.IsInstrument());
  EXPECT_TRUE(processor.DoesMIDIIn());
  EXPECT_TRUE(processor.DoesMPE());
  EXPECT_EQ(processor.GetTimeInfo().mTempo, 120.0);
  EXPECT_EQ(processor.GetTimeInfo().mNumerator, 4);
  // -1 means that no position is known yet; 0 would be a real one, the start of the song.
  EXPECT_EQ(processor.GetTimeInfo().mSamplePos, -1.0);
}

TEST(IPlugProcessor, MaxNBusesReportsTheLastConfigurationWithTheMost)
{
  // Layouts 1 and 2 both have two input buses, and the later one wins the tie, hence index 2. Bus
  // 0 has 1, 2 and 1 channels in the three layouts, so its maximum is 2; a bus found in none of
  // them gives 0.
  TestProcessor processor("1-2 2.2-2 1.1-1");
  int configIdx = -1;
  EXPECT_EQ(processor.MaxNBuses(kInput, &configIdx), 2);
  EXPECT_EQ(configIdx, 2);
  EXPECT_EQ(processor.MaxNChannelsForBus(kInput, 0), 2);
  EXPECT_EQ(processor.MaxNChannelsForBus(kInput, 5), 0);
}

TEST(IPlugProcessor, NamesBusesByDirectionAndCount)
{
  TestProcessor processor("0-2");
  // A single bus gets the plain direction name. Two input buses are "Main" and "Aux"; the larger
  // counts tested add the bus index, which starts at zero.
  const struct
  {
    iplug::ERoute direction;
    int busIdx, nBuses;
    const char* name;
  } cases[] = {{kOutput, 0, 1, "Output"}, {kOutput, 1, 3, "Output 1"}, {kInput, 0, 1, "Input"},
               {kInput, 0, 2, "Main"},    {kInput, 1, 2, "Aux"},       {kInput, 2, 4, "Input 2"}};
  for (const auto& c : cases)
  {
    std::string name;
    processor.GetBusName(c.direction, c.busIdx, c.nBuses, name);
    EXPECT_EQ(name, c.name);
  }
}

TEST(IPlugProcessor, UnchangedBlockSizeLeavesScratchBuffersAlone)
{
  TestProcessor processor("0-2");
  processor.SetBlockSize(64);
  processor.ProcessBuffers(0.0, 64); // both outputs disconnected: written into scratch
  const double* scratch = processor.mSeenOutputs[1];
  ASSERT_NE(scratch, nullptr);
  EXPECT_EQ(scratch[63], 263.25);

  processor.SetBlockSize(64);
  // Zero frames make ProcessBlock report its pointers without writing. The 263.25 below is
  // therefore left from the first block, and clearing scratch for an unchanged size would turn it
  // into 0.
  processor.ProcessBuffers(0.0, 0);
  EXPECT_EQ(processor.mSeenOutputs[1], scratch);
  EXPECT_EQ(scratch[63], 263.25);

  processor.SetBlockSize(128);
  processor.ProcessBuffers(0.0, 0);
  // Fetched again because a new size may move the buffers; the old scratch pointer must not be
  // used from here on.
  const double* resized = processor.mSeenOutputs[1];
  for (int s = 0; s < 128; ++s)
    ASSERT_EQ(resized[s], 0.0) << s;
}

TEST(IPlugProcessor, HandsA64BitHostsBuffersThrough)
{
  TestProcessor processor("0-2");
  processor.SetBlockSize(16);
  std::vector<double> left(16), right(16);
  double* host[2] = {left.data(), right.data()};
  // Connecting comes before attaching: it marks the channels as used by the host, and
  // AttachBuffers then supplies their memory.
  processor.SetChannelConnections(kOutput, 0, 2, true);
  processor.AttachBuffers(kOutput, 0, 2, host);
  processor.ProcessBuffers(0.0, 16);
  EXPECT_EQ(processor.mInputs, nullptr); // no input channels
  // The same addresses mean that 64-bit samples are written straight into the host's memory,
  // without a copy.
  EXPECT_EQ(processor.mSeenOutputs[0], left.data());
  EXPECT_EQ(processor.mSeenOutputs[1], right.data());
  EXPECT_EQ(right[15], 215.25);
  EXPECT_EQ(processor.NChannelsConnected(kOutput), 2);
}

TEST(IPlugProcessor, ConvertsOutputsFor32BitHosts)
{
  TestProcessor processor("0-2");
  processor.SetBlockSize(32);
  // Starts at -1, so a sample that was not converted back fails the comparison.
  std::vector<float> left(32, -1.f), right(32, -1.f);
  float* host[2] = {left.data(), right.data()};
  processor.SetChannelConnections(kOutput, 0, 2, true);
  processor.AttachBuffers(kOutput, 0, 2, host, 32);
  // The type of the first argument picks the sample format: 0.0f here is the 32-bit path, 0.0 the
  // 64-bit one.
  processor.ProcessBuffers(0.0f, 32);
  EXPECT_NE(processor.mSeenOutputs[0], nullptr);
  for (int s = 0; s < 32; ++s)
  {
    ASSERT_EQ(left[s], static_cast<float>(100 + s + 0.25));
    ASSERT_EQ(right[s], static_cast<float>(200 + s + 0.25));
  }
}

TEST(IPlugProcessor, ConvertsInputsFor32BitHosts)
{
  TestProcessor processor("2-2");
  processor.SetBlockSize(8);
  // Both values are exact in float and double, so the widened samples can be compared for
  // equality.
  std::vector<float> in0(8, 0.5f), in1(8, -0.25f);
  float* host[2] = {in0.data(), in1.data()};
  processor.SetChannelConnections(kInput, 0, 2, true);
  processor.AttachBuffers(kInput, 0, 2, host, 8);
  processor.ProcessBuffers(0.0f, 8);
  ASSERT_NE(processor.mInputs, nullptr);
  EXPECT_EQ(processor.mFirstInputSamples, (std::vector<double>{0.5, -0.25}));
}

TEST(IPlugProcessor, DisconnectedAndAbsentChannelsUseScratch)
{
  TestProcessor processor("2-2");
  processor.SetBlockSize(8);
  std::vector<double> out0(8), in0(8, 0.75);
  // Both channels are disconnected first and then the first one is connected, leaving the second
  // without host memory.
  processor.SetChannelConnections(kOutput, 0, 2, false);
  processor.SetChannelConnections(kOutput, 0, 1, true);
  double* outputs[1] = {out0.data()};
  processor.AttachBuffers(kOutput, 0, 1, outputs);

  // A null channel pointer counts as absent: the block still gets a buffer, with silence.
  processor.SetChannelConnections(kInput, 0, 2, true);
  double* inputs[2] = {nullptr, in0.data()};
  processor.AttachBuffers(kInput, 0, 2, inputs);

  processor.ProcessBuffers(0.0, 8);
  EXPECT_EQ(processor.mSeenOutputs[0], out0.data());
  ASSERT_NE(processor.mSeenOutputs[1], nullptr);
  EXPECT_NE(processor.mSeenOutputs[1], out0.data());
  EXPECT_EQ(out0[7], 107.25);
  EXPECT_EQ(processor.mFirstInputSamples, (std::vector<double>{0.0, 0.75}));
  EXPECT_FALSE(processor.IsChannelConnected(kOutput, 1));
  // The layout has two outputs; an index beyond them counts as not connected.
  EXPECT_FALSE(processor.IsChannelConnected(kOutput, 9));
}

TEST(IPlugProcessor, AttachingNeverReadsPastTheHostsArray)
{
  TestProcessor processor("0-2");
  processor.SetBlockSize(8);
  processor.SetChannelConnections(kOutput, 0, 2, true);

  // The host offers one channel for two connected ones: the second gets scratch. (ASan would
  // report a read of host[1].)
  auto* host = new double*[1];
  std::vector<double> left(8);
  host[0] = left.data();
  processor.AttachBuffers(kOutput, 0, 1, host);
  processor.ProcessBuffers(0.0, 8);
  EXPECT_EQ(processor.mSeenOutputs[0], left.data());
  EXPECT_NE(processor.mSeenOutputs[1], nullptr);
  delete[] host;

  // More host channels than the processor has, ranges starting beyond its channels, and a null array.
  std::vector<double> b0(8), b1(8), b2(8), b3(8);
  double* many[4] = {b0.data(), b1.data(), b2.data(), b3.data()};
  // The processor has two outputs, so two of the four pointers are used.
  processor.AttachBuffers(kOutput, 0, 4, many);
  processor.AttachBuffers(kOutput, 5, 4, many);
  // A negative start drops the whole range. Channel 0 would otherwise get many[3], which is b3,
  // but the check below expects b0.
  processor.AttachBuffers(kOutput, -3, 4, many);
  processor.SetChannelConnections(kOutput, 7, 100, false);
  processor.ProcessBuffers(0.0, 8);
  EXPECT_EQ(processor.mSeenOutputs[0], b0.data());
  processor.AttachBuffers(kOutput, 0, 2, static_cast<double**>(nullptr));
  processor.ProcessBuffers(0.0, 8);
  // After the null array the channel falls back to another valid buffer, so ProcessBlock can still
  // write to it.
  EXPECT_NE(processor.mSeenOutputs[0], b0.data());
  EXPECT_NE(processor.mSeenOutputs[0], nullptr);

  float* floats[1] = {nullptr};
  processor.AttachBuffers(kOutput, 0, 1, floats, 8);
  processor.ProcessBuffers(0.0f, 8); // a null 32-bit output is skipped, not written
}

TEST(IPlugProcessor, NeverProcessesMoreThanTheBlockSize)
{
  TestProcessor processor("0-2");
  processor.SetBlockSize(64);
  processor.ProcessBuffers(0.0, 100);
  // The buffers hold 64 samples, so a request for 100 is cut to that; a negative count becomes 0.
  EXPECT_EQ(processor.mFrames, 64);
  processor.ProcessBuffers(0.0f, -5);
  EXPECT_EQ(processor.mFrames, 0);
}

TEST(IPlugProcessor, MidiPassesThroughByDefault)
{
  TestProcessor processor("0-2");
  // The base ProcessMidiMsg hands the message to SendMidiMsg, which is overridden above to record
  // it. SendSysEx is not overridden and returns false.
  processor.ProcessMidiMsg(iplug::IMidiMsg(5, 0x90, 60, 100));
  ASSERT_EQ(processor.mSent.size(), 1u);
  EXPECT_EQ(processor.mSent[0].mOffset, 5);
  EXPECT_EQ(processor.mSent[0].mData1, 60);
  EXPECT_FALSE(processor.SendSysEx(iplug::ISysEx()));
}
