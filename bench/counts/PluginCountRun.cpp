// One fixed-length run of the whole plug-in as a host drives it, for counting instructions under
// cachegrind: Korva.clap loaded through the test host, every effect of the global chain turned on by
// parameter events in the first block, then blocks with no note. The script beside it runs this at
// two lengths and takes the difference, so loading, set-up and tear-down drop out.
// Usage: korva_count_plugin PLUGIN BLOCKS [TARGET]   (TARGET: sse4, ssse3 or baseline, as korva_count_run)
#include "tests/engine/EveryEffectOn.h"
#include "tests/host/TestHost.h"

#include <hwy/targets.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace
{
constexpr uint32_t kBlock = 256;
constexpr double kRate = 48000.0;

// The plug-in and this program share the vector library, so a unit forced here before the module is
// loaded is the one its kernels choose.
bool ForcePluginTarget(const std::string& target)
{
  if (target.empty()) return true;
  if (target == "sse4")
    hwy::SetSupportedTargetsForTest(HWY_SSE4);
  else if (target == "ssse3")
    hwy::SetSupportedTargetsForTest(HWY_SSSE3);
  else if (target == "baseline")
    hwy::SetSupportedTargetsForTest(HWY_SCALAR);
  else
    return false;
  return true;
}

// The every-effect table's plain values as a host gives them: a stepped parameter's values are its
// plain ones; any other goes through the plug-in's own text parser, as a typed-in number does.
bool EveryEffectOnEvents(const testhost::Instance& instance, testhost::InputEvents& events)
{
  for (const auto& [index, plain] : EveryEffectOn(70, 40, true))
  {
    const clap_id id = static_cast<clap_id>(index);
    const std::optional<clap_param_info> info = instance.ParamInfo(id);
    if (!info) return false;
    std::optional<double> value = plain;
    if (!(info->flags & CLAP_PARAM_IS_STEPPED))
    {
      char text[32];
      std::snprintf(text, sizeof text, "%.17g", plain);
      value = instance.TextToValue(id, text);
    }
    if (!value) return false;
    events.ParamValue(0, id, *value);
  }
  return true;
}

volatile double gSink = 0.0;
} // namespace

int main(int argc, char** argv)
{
  if (argc != 3 && argc != 4)
  {
    std::fprintf(stderr, "usage: %s PLUGIN BLOCKS [sse4|ssse3|baseline]\n", argv[0]);
    return 2;
  }
  const int blocks = std::atoi(argv[2]);
  if (blocks < 0 || !ForcePluginTarget(argc == 4 ? argv[3] : ""))
  {
    std::fprintf(stderr, "bad length or unknown target\n");
    return 2;
  }

  std::string error;
  const std::unique_ptr<testhost::Module> module = testhost::Module::Load(argv[1], &error);
  if (!module)
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  testhost::Host host;
  std::unique_ptr<testhost::Instance> instance = testhost::Instance::Create(*module, host, nullptr, &error);
  testhost::InputEvents settings;
  if (!instance || !instance->Activate(kRate, 1, kBlock) || !instance->StartProcessing() ||
      !EveryEffectOnEvents(*instance, settings))
  {
    std::fprintf(stderr, "the plug-in did not start: %s\n", error.c_str());
    return 1;
  }

  // The host's buffers, made once: 64-bit, as the plug-in's port prefers.
  std::array<std::vector<double>, 2> channels{std::vector<double>(kBlock), std::vector<double>(kBlock)};
  std::array<double*, 2> pointers{channels[0].data(), channels[1].data()};
  clap_audio_buffer output{};
  output.data64 = pointers.data();
  output.channel_count = 2;
  const testhost::InputEvents none;
  testhost::OutputEvents sent(256);

  clap_process process{};
  process.frames_count = kBlock;
  process.audio_outputs = &output;
  process.audio_outputs_count = 1;
  process.out_events = sent.List();
  const clap_plugin* plugin = instance->Plugin();
  testhost::Host::AudioScope audio(host);
  for (int b = 0; b <= blocks; ++b)
  {
    // The settings arrive with the first block; the counted blocks carry no event.
    process.in_events = b == 0 ? settings.List() : none.List();
    if (plugin->process(plugin, &process) == CLAP_PROCESS_ERROR) return 1;
    process.steady_time += kBlock;
    gSink = gSink + channels[0][0] + channels[1][0];
  }
  return 0;
}
