// The whole plug-in in-process, driven through its CLAP record: processing allocates nothing.
#include <gtest/gtest.h>

#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "tests/engine/AllocationCounter.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

namespace
{

constexpr uint32_t kFrames = 256;

struct Block
{
  std::vector<double> left = std::vector<double>(kFrames), right = std::vector<double>(kFrames);
  double* channels[2] = {left.data(), right.data()};
  clap_audio_buffer output{};
  testhost::OutputEvents out{4096};
  clap_process process{};

  explicit Block(const testhost::InputEvents& in)
  {
    output.data64 = channels;
    output.channel_count = 2;
    process.frames_count = kFrames;
    process.audio_outputs = &output;
    process.audio_outputs_count = 1;
    process.in_events = in.List();
    process.out_events = out.List();
  }
};

} // namespace

TEST(KorvaProcess, AllocatesNothingWithNotesMidiBurstsParameterChangesAndResets)
{
  testhost::Host host;
  auto* korva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), host.ClapHost()});
  const clap_plugin* plugin = korva->clapPlugin();
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, kFrames));

  // Every event list is built before counting starts, as a host builds its own.
  std::vector<testhost::InputEvents> lists(64);
  for (size_t b = 0; b < lists.size(); ++b)
  {
    testhost::InputEvents& in = lists[b];
    for (int16_t key = 40; key < 60; ++key) // more notes than voices: stealing
      in.NoteOn(static_cast<uint32_t>(key - 40) * 8, 0, static_cast<int16_t>(key + (b % 12)), 0.8);
    for (int i = 0; i < 200; ++i)
      in.Midi(static_cast<uint32_t>(i), 0xB0, 1, static_cast<uint8_t>(i % 128)); // a controller burst
    in.Midi(10, 0xE0, 0, static_cast<uint8_t>(b % 128));
    in.Midi(20, 0xB0, 71, 64); // resonance: echoed to the host and the editor
    in.ParamValue(30, kParamOpBLevel, static_cast<double>(b % 100));
    in.ParamValue(40, kParamAlgorithm, static_cast<double>(b % 16));
    in.ParamValue(50, kParamFilterCutoff, 0.5);
    for (int16_t key = 40; key < 60; ++key)
      in.NoteOff(200, 0, static_cast<int16_t>(key + (b % 12)));
  }
  std::vector<std::unique_ptr<Block>> blocks;
  for (const testhost::InputEvents& in : lists)
    blocks.push_back(std::make_unique<Block>(in));

  long allocations = 0;
  {
    testhost::Host::AudioScope audio(host);
    ASSERT_TRUE(plugin->start_processing(plugin));
    plugin->process(plugin, &blocks[0]->process); // the first block may warm caches, never allocate either
    korva_test::ScopedAllocationCount count;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
      if (b % 8 == 7) plugin->reset(plugin); // the host's reset comes on the audio thread too
      EXPECT_EQ(plugin->process(plugin, &blocks[b]->process), CLAP_PROCESS_CONTINUE);
    }
    allocations = count.Count();
    plugin->stop_processing(plugin);
  }
  EXPECT_EQ(allocations, 0);

  bool sounded = false;
  for (auto& block : blocks)
    for (double v : block->left)
      sounded = sounded || v != 0.0;
  EXPECT_TRUE(sounded);

  plugin->deactivate(plugin);
  plugin->destroy(plugin);
}

TEST(KorvaProcess, AllocatesNothingForABurstBeyondItsQueues)
{
  testhost::Host host;
  auto* korva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), host.ClapHost()});
  const clap_plugin* plugin = korva->clapPlugin();
  ASSERT_TRUE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, kFrames));

  // Far more notes than the queues towards the synthesizer and the host's MIDI output hold; the rest
  // is dropped, and the notes that were taken end as usual. The last of them are timed past the
  // block, which must not make them wait for a later one.
  testhost::InputEvents burst, release;
  for (int i = 0; i < 2000; ++i)
    burst.NoteOn(i < 1500 ? static_cast<uint32_t>(i * kFrames / 1500) : 5000u + static_cast<uint32_t>(i),
                 static_cast<int16_t>(i % 16), static_cast<int16_t>(i % 128), 0.8);
  for (int16_t channel = 0; channel < 16; ++channel)
    release.Midi(0, static_cast<uint8_t>(0xB0 | channel), 123, 0);
  const testhost::InputEvents none;
  Block flood(burst), after(release), quiet(none);

  long allocations = 0;
  {
    testhost::Host::AudioScope audio(host);
    ASSERT_TRUE(plugin->start_processing(plugin));
    plugin->process(plugin, &quiet.process);
    korva_test::ScopedAllocationCount count;
    for (int i = 0; i < 3; ++i)
    {
      EXPECT_EQ(plugin->process(plugin, &flood.process), CLAP_PROCESS_CONTINUE);
      EXPECT_EQ(plugin->process(plugin, &after.process), CLAP_PROCESS_CONTINUE);
    }
    allocations = count.Count();
    plugin->stop_processing(plugin);
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(flood.out.Events().size(), 0u) << "notes taken are echoed";

  plugin->deactivate(plugin);
  plugin->destroy(plugin);
}
