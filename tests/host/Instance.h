#pragma once

#include "platform/clap/clap.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/Module.h"
#include "tests/host/OutputEvents.h"
#include "tests/host/StateStreams.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testhost
{

// The plug-in's extensions, as get_extension answered right after init (null: not offered).
struct PluginExtensions
{
  const clap_plugin_params* params = nullptr;
  const clap_plugin_state* state = nullptr;
  const clap_plugin_latency* latency = nullptr;
  const clap_plugin_tail* tail = nullptr;
  const clap_plugin_render* render = nullptr;
  const clap_plugin_audio_ports* audioPorts = nullptr;
  const clap_plugin_audio_ports_config* audioPortsConfig = nullptr;
  const clap_plugin_note_ports* notePorts = nullptr;
  const clap_plugin_gui* gui = nullptr;
  const clap_plugin_timer_support* timerSupport = nullptr;
  const clap_plugin_posix_fd_support* posixFdSupport = nullptr;
};

// The buffers and lists of one process call. The defaults are what a well-behaved host gives an
// instrument: one stereo 32-bit output port, no input port, both event lists.
struct ProcessOptions
{
  bool use64 = false;
  uint32_t outputPorts = 1;
  uint32_t outputChannels = 2;      // per output port
  uint32_t inputPorts = 0;          // the host may offer inputs the plug-in never declared
  uint32_t inputChannels = 2;       // per input port
  bool nullChannelPointers = false; // every channel pointer of every port is null
  bool nullChannelArrays = false;   // the ports' data32/data64 arrays themselves are null
  bool nullInputEvents = false;
  bool nullOutputEvents = false;
  const clap_event_transport* transport = nullptr;
  // Written into the outputs first, so samples the plug-in leaves untouched show.
  double prefill = 0.25;
  size_t outputEventCapacity = 4096;
};

struct ProcessResult
{
  clap_process_status status = CLAP_PROCESS_ERROR;
  std::vector<std::vector<double>> outputs; // every output channel, port after port
  std::vector<uint64_t> constantMasks;      // per output port, after the call
  std::vector<RecordedEvent> events;        // pushed to the output list, in order
  size_t refusedEvents = 0;                 // pushes the output list refused
};

// One plug-in instance driven through its clap_plugin record, as a host drives it. Main-thread calls run on
// the calling thread; audio-thread calls (process, reset, start/stop processing) run on the calling thread
// marked as the host's audio thread. Misuse by the test (process while inactive) throws std::logic_error.
class Instance
{
public:
  // create_plugin (the first descriptor's id when `pluginId` is null), then init. Null when the factory
  // refuses or init fails; `error` says which.
  static std::unique_ptr<Instance> Create(const Module& module, Host& host, const char* pluginId = nullptr,
                                          std::string* error = nullptr);

  // Stops processing and deactivates as needed, then destroys.
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  const clap_plugin* Plugin() const { return mPlugin; }
  Host& GetHost() const { return mHost; }
  const PluginExtensions& Extensions() const { return mExtensions; }
  const void* Extension(const char* id) const;

  bool Activate(double sampleRate = 48000.0, uint32_t minFrames = 1, uint32_t maxFrames = 512);
  void Deactivate();
  bool StartProcessing();
  void StopProcessing();
  void Reset();
  bool Active() const { return mActive; }
  bool Processing() const { return mProcessing; }

  // One process call of `frames` frames (starts processing first when needed).
  ProcessResult Process(uint32_t frames, const InputEvents& events = {}, const ProcessOptions& options = {});

  uint32_t ParamCount() const;
  std::optional<clap_param_info> ParamInfo(uint32_t index) const;
  std::optional<double> ParamValue(clap_id id) const;
  std::vector<double> ParamValues() const; // every parameter by index; NaN where get_value fails
  std::optional<std::string> ValueToText(clap_id id, double value, uint32_t capacity = 256) const;
  std::optional<double> TextToValue(clap_id id, const std::string& text) const;
  // params.flush with these events; returns what the plug-in pushed.
  std::vector<RecordedEvent> FlushParams(const InputEvents& events = {});

  // state.save into a stream with these options; nullopt when save returned false.
  std::optional<std::vector<uint8_t>> SaveState(const StreamOptions& options = {}) const;
  bool LoadState(const std::vector<uint8_t>& bytes, const StreamOptions& options = {});

  // Runs on_main_thread once for every request_callback the host has seen (up to `maxCalls` in a row, as a
  // plug-in may ask again from inside the callback). Returns the number of calls made.
  int PumpMainThread(int maxCalls = 64);
  // Runs on_timer once for every timer registered now. Returns the number of calls made.
  int PumpTimers();

private:
  Instance(const clap_plugin* plugin, Host& host);
  void QueryExtensions();

  const clap_plugin* mPlugin;
  Host& mHost;
  PluginExtensions mExtensions;
  bool mActive = false;
  bool mProcessing = false;
  int64_t mSteadyTime = 0;
};

} // namespace testhost
