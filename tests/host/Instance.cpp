/*
 * Drives a CLAP plug-in through its C function tables and turns what it answers into owned C++
 * values. Create looks up the factory, makes the plug-in, checks its function table, runs init and
 * caches the extension records that the parameter, state and timer methods use. From then on
 * mActive and mProcessing record how far the lifecycle has got, and the lifecycle methods throw
 * when called out of order. Process builds temporary buffers and event lists around a single call
 * and copies the results out before those go away. The Host is told about phases, creation,
 * destruction and the spans that count as audio-thread work.
 */
#include "tests/host/Instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "tests/host/SetError.h"

namespace testhost
{

namespace
{

// Checked before init, so the code that follows can call through the table without testing single
// pointers.
bool HasEveryFunction(const clap_plugin& plugin)
{
  return plugin.init && plugin.destroy && plugin.activate && plugin.deactivate && plugin.start_processing &&
         plugin.stop_processing && plugin.reset && plugin.process && plugin.get_extension &&
         plugin.on_main_thread;
}

// Host-side storage of one direction's ports for one process call.
template <class Sample> struct PortStorage
{
  // One flat list for the ports together: channel c of a port sits at port * channelsPerPort + c,
  // so with stereo ports, port 1 starts at index 2.
  std::vector<std::vector<Sample>> channels;
  std::vector<std::vector<Sample*>> pointers; // per port
  std::vector<clap_audio_buffer> buffers;

  // The channels get their full size in the initialiser list, so the data() pointers taken in the
  // body stay valid. The buffers point into this object's own vectors, so a copy would still refer
  // to the original's storage.
  PortStorage(uint32_t ports, uint32_t channelsPerPort, uint32_t frames, double fill, const ProcessOptions& o)
      : channels(size_t(ports) * channelsPerPort, std::vector<Sample>(frames, static_cast<Sample>(fill))),
        pointers(ports), buffers(ports)
  {
    for (uint32_t port = 0; port < ports; ++port)
    {
      for (uint32_t c = 0; c < channelsPerPort; ++c)
        pointers[port].push_back(o.nullChannelPointers ? nullptr
                                                       : channels[port * channelsPerPort + c].data());
      clap_audio_buffer& buffer = buffers[port];
      buffer = clap_audio_buffer{};
      buffer.channel_count = channelsPerPort;
      buffer.latency = 0;
      // All bits set: a plug-in that leaves its outputs' mask alone shows it.
      buffer.constant_mask = std::numeric_limits<uint64_t>::max();
      // Taken only after the port's pointers have all been pushed, since a later push could
      // reallocate the array. A port with zero channels also gets a null array. With
      // nullChannelPointers the array itself exists and holds nulls.
      Sample** array = o.nullChannelArrays || pointers[port].empty() ? nullptr : pointers[port].data();
      // The member for the other sample width stays null from the reset above, which tells the
      // plug-in which format is in use.
      if constexpr (sizeof(Sample) == sizeof(float))
        buffer.data32 = array;
      else
        buffer.data64 = array;
    }
  }
};

template <class Sample>
void RunProcess(const clap_plugin* plugin, const Host& host, clap_process& process, uint32_t frames,
                const ProcessOptions& options, ProcessResult& result)
{
  PortStorage<Sample> inputs(options.inputPorts, options.inputChannels, frames, 0.0, options);
  PortStorage<Sample> outputs(options.outputPorts, options.outputChannels, frames, options.prefill, options);
  // A set bit claims that a channel is constant. Inputs make no such claim, so the all-ones mask
  // from PortStorage is cleared for them.
  for (auto& buffer : inputs.buffers)
    buffer.constant_mask = 0;
  process.audio_inputs = inputs.buffers.empty() ? nullptr : inputs.buffers.data();
  process.audio_outputs = outputs.buffers.empty() ? nullptr : outputs.buffers.data();
  process.audio_inputs_count = options.inputPorts;
  process.audio_outputs_count = options.outputPorts;
  {
    // The scope closes right after the call, so the allocations made while copying results below
    // are not counted as audio-thread work.
    Host::AudioScope scope(host);
    result.status = plugin->process(plugin, &process);
  }
  // Samples are widened to double for both formats. The default prefill 0.25 is exact in float and
  // compares equal afterwards; a prefill of 0.1 comes back from a 32-bit run as the nearest float
  // instead. When null pointers were handed out, the storage still exists and the result is pure
  // prefill.
  for (const auto& channel : outputs.channels)
    result.outputs.emplace_back(channel.begin(), channel.end());
  for (const auto& buffer : outputs.buffers)
    result.constantMasks.push_back(buffer.constant_mask);
}

} // namespace

// The Instance keeps no hold on the Module, yet its function pointers lead into the loaded
// library, so the module must stay open until the instance is gone.
std::unique_ptr<Instance> Instance::Create(const Module& module, Host& host, const char* pluginId,
                                           std::string* error)
{
  const clap_plugin_factory* factory = module.PluginFactory();
  if (factory == nullptr)
  {
    SetError(error, "the module offers no plug-in factory");
    return nullptr;
  }
  if (pluginId == nullptr)
  {
    const clap_plugin_descriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
    if (descriptor == nullptr || descriptor->id == nullptr)
    {
      SetError(error, "the factory lists no descriptor");
      return nullptr;
    }
    pluginId = descriptor->id;
  }

  host.SetPhase(Host::Phase::Creating);
  const clap_plugin* plugin = factory->create_plugin(factory, host.ClapHost(), pluginId);
  // A refused creation goes straight back to Ready because no init follows. Otherwise Initialising
  // has to be set before init runs, as the plug-in may call the host from inside it.
  host.SetPhase(plugin != nullptr ? Host::Phase::Initialising : Host::Phase::Ready);
  if (plugin == nullptr)
  {
    SetError(error, std::string("create_plugin refused ") + pluginId);
    return nullptr;
  }
  // From here every way out must be matched by one InstanceDestroyed: both failure branches below
  // do it themselves, and after success the destructor does.
  host.InstanceCreated();
  if (!HasEveryFunction(*plugin))
  {
    host.SetPhase(Host::Phase::Ready);
    SetError(error, "the clap_plugin record has null functions");
    // destroy may be one of the missing functions, so it is tested on its own here.
    if (plugin->destroy) plugin->destroy(plugin);
    host.InstanceDestroyed();
    return nullptr;
  }
  const bool initialised = plugin->init(plugin);
  host.SetPhase(Host::Phase::Ready);
  if (!initialised)
  {
    SetError(error, "plugin init failed");
    plugin->destroy(plugin);
    host.InstanceDestroyed();
    return nullptr;
  }
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<Instance> instance(new Instance(plugin, host));
  instance->QueryExtensions();
  return instance;
}

// The host is held by reference and must outlive the instance, whose destructor still reports to
// it.
Instance::Instance(const clap_plugin* plugin, Host& host) : mPlugin(plugin), mHost(host) {}

// The flags are tested first because StopProcessing and Deactivate throw in the wrong state, and
// an exception leaving a destructor ends the program.
Instance::~Instance()
{
  if (mProcessing) StopProcessing();
  if (mActive) Deactivate();
  mPlugin->destroy(mPlugin);
  mHost.InstanceDestroyed();
}

void Instance::QueryExtensions()
{
  auto get = [this](const char* id) { return mPlugin->get_extension(mPlugin, id); };
  mExtensions.params = static_cast<const clap_plugin_params*>(get(CLAP_EXT_PARAMS));
  mExtensions.state = static_cast<const clap_plugin_state*>(get(CLAP_EXT_STATE));
  mExtensions.latency = static_cast<const clap_plugin_latency*>(get(CLAP_EXT_LATENCY));
  mExtensions.tail = static_cast<const clap_plugin_tail*>(get(CLAP_EXT_TAIL));
  mExtensions.render = static_cast<const clap_plugin_render*>(get(CLAP_EXT_RENDER));
  mExtensions.audioPorts = static_cast<const clap_plugin_audio_ports*>(get(CLAP_EXT_AUDIO_PORTS));
  mExtensions.audioPortsConfig =
      static_cast<const clap_plugin_audio_ports_config*>(get(CLAP_EXT_AUDIO_PORTS_CONFIG));
  mExtensions.notePorts = static_cast<const clap_plugin_note_ports*>(get(CLAP_EXT_NOTE_PORTS));
  mExtensions.gui = static_cast<const clap_plugin_gui*>(get(CLAP_EXT_GUI));
  mExtensions.timerSupport = static_cast<const clap_plugin_timer_support*>(get(CLAP_EXT_TIMER_SUPPORT));
  mExtensions.posixFdSupport =
      static_cast<const clap_plugin_posix_fd_support*>(get(CLAP_EXT_POSIX_FD_SUPPORT));
  mHost.SetPluginExtensions(mExtensions.params, mExtensions.timerSupport, mExtensions.posixFdSupport);
}

// Asks the plug-in anew on each call instead of reading mExtensions, so it also works for ids that
// are not cached.
const void* Instance::Extension(const char* id) const
{
  return mPlugin->get_extension(mPlugin, id);
}

// The steady clock restarts at 0 with each attempt. If the plug-in refuses, mActive stays false
// and Activate may be tried again.
bool Instance::Activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
  if (mActive) throw std::logic_error("activate on an active instance");
  mActive = mPlugin->activate(mPlugin, sampleRate, minFrames, maxFrames);
  mSteadyTime = 0;
  return mActive;
}

void Instance::Deactivate()
{
  if (!mActive) throw std::logic_error("deactivate on an inactive instance");
  // CLAP wants processing stopped before deactivation; StopProcessing also clears mProcessing.
  if (mProcessing) StopProcessing();
  mPlugin->deactivate(mPlugin);
  mActive = false;
}

bool Instance::StartProcessing()
{
  if (!mActive || mProcessing)
    throw std::logic_error("start_processing needs an active instance that is not processing");
  Host::AudioScope scope(mHost);
  mProcessing = mPlugin->start_processing(mPlugin);
  return mProcessing;
}

void Instance::StopProcessing()
{
  if (!mProcessing) throw std::logic_error("stop_processing on an instance that is not processing");
  Host::AudioScope scope(mHost);
  mPlugin->stop_processing(mPlugin);
  mProcessing = false;
}

void Instance::Reset()
{
  if (!mActive) throw std::logic_error("reset on an inactive instance");
  Host::AudioScope scope(mHost);
  mPlugin->reset(mPlugin);
}

ProcessResult Instance::Process(uint32_t frames, const InputEvents& events, const ProcessOptions& options)
{
  if (!mActive) throw std::logic_error("process on an inactive instance");
  // Only the first call after activation or a stop starts processing; later calls find mProcessing
  // set.
  if (!mProcessing && !StartProcessing()) throw std::runtime_error("start_processing returned false");

  OutputEvents output(options.outputEventCapacity);
  clap_process process{};
  process.steady_time = mSteadyTime;
  process.frames_count = frames;
  process.transport = options.transport;
  process.in_events = options.nullInputEvents ? nullptr : events.List();
  process.out_events = options.nullOutputEvents ? nullptr : output.List();

  ProcessResult result;
  if (options.use64)
    RunProcess<double>(mPlugin, mHost, process, frames, options, result);
  else
    RunProcess<float>(mPlugin, mHost, process, frames, options, result);
  // Advances whatever status the plug-in returned: two calls of 512 frames see steady times 0 and
  // 512.
  mSteadyTime += frames;
  result.events = output.Events();
  result.refusedEvents = output.Refused();
  return result;
}

uint32_t Instance::ParamCount() const
{
  const auto* params = mExtensions.params;
  return params != nullptr ? params->count(mPlugin) : 0;
}

std::optional<clap_param_info> Instance::ParamInfo(uint32_t index) const
{
  const auto* params = mExtensions.params;
  if (params == nullptr) return std::nullopt;
  // Zeroed first, so fields the plug-in does not fill in read as zero.
  clap_param_info info{};
  if (!params->get_info(mPlugin, index, &info)) return std::nullopt;
  return info;
}

std::optional<double> Instance::ParamValue(clap_id id) const
{
  const auto* params = mExtensions.params;
  double value = 0.0;
  if (params == nullptr || !params->get_value(mPlugin, id, &value)) return std::nullopt;
  return value;
}

std::vector<double> Instance::ParamValues() const
{
  std::vector<double> values;
  const uint32_t count = ParamCount();
  for (uint32_t index = 0; index < count; ++index)
  {
    // A failed get_info also yields NaN instead of skipping the entry, which keeps positions equal
    // to parameter indices: if the second of three fails, the result is value, NaN, value.
    const auto info = ParamInfo(index);
    const auto value = info ? ParamValue(info->id) : std::nullopt;
    values.push_back(value.value_or(std::numeric_limits<double>::quiet_NaN()));
  }
  return values;
}

std::optional<std::string> Instance::ValueToText(clap_id id, double value, uint32_t capacity) const
{
  const auto* params = mExtensions.params;
  if (params == nullptr) return std::nullopt;
  // Exactly `capacity` bytes, filled with a non-NUL byte: a write past the end shows under AddressSanitizer,
  // a text written without its NUL comes back `capacity` bytes long.
  const size_t allocated = std::max<size_t>(capacity, 1);
  std::unique_ptr<char[]> buffer(new char[allocated]);
  std::memset(buffer.get(), 'X', allocated);
  // The plug-in is told the requested capacity, not the allocated size. The two differ only for
  // capacity 0, where one byte is allocated and a successful call returns an empty string.
  if (!params->value_to_text(mPlugin, id, value, buffer.get(), capacity)) return std::nullopt;
  return std::string(buffer.get(), strnlen(buffer.get(), capacity));
}

std::optional<double> Instance::TextToValue(clap_id id, const std::string& text) const
{
  const auto* params = mExtensions.params;
  double value = 0.0;
  if (params == nullptr || !params->text_to_value(mPlugin, id, text.c_str(), &value)) return std::nullopt;
  return value;
}

std::vector<RecordedEvent> Instance::FlushParams(const InputEvents& events)
{
  const auto* params = mExtensions.params;
  // An empty result therefore means either no params extension or a flush that pushed nothing.
  if (params == nullptr) return {};
  OutputEvents output;
  if (mProcessing)
  {
    Host::AudioScope scope(mHost);
    params->flush(mPlugin, events.List(), output.List());
  }
  else
  {
    params->flush(mPlugin, events.List(), output.List());
  }
  return output.Events();
}

std::optional<std::vector<uint8_t>> Instance::SaveState(const StreamOptions& options) const
{
  const auto* state = mExtensions.state;
  if (state == nullptr) return std::nullopt;
  StateOutputStream stream(options);
  // Bytes written before a failed save are dropped. A save that succeeds without writing gives an
  // empty vector, which is distinct from nullopt.
  if (!state->save(mPlugin, stream.Stream())) return std::nullopt;
  return stream.Bytes();
}

bool Instance::LoadState(const std::vector<uint8_t>& bytes, const StreamOptions& options)
{
  const auto* state = mExtensions.state;
  if (state == nullptr) return false;
  StateInputStream stream(bytes, options);
  return state->load(mPlugin, stream.Stream());
}

int Instance::PumpMainThread(int maxCalls)
{
  int calls = 0;
  // The limit is tested first, so once it is reached no further request is taken from the host and
  // a pending one is left for the next pump.
  while (calls < maxCalls && mHost.TakeCallbackRequest())
  {
    mPlugin->on_main_thread(mPlugin);
    ++calls;
  }
  return calls;
}

int Instance::PumpTimers()
{
  const auto* timers = mExtensions.timerSupport;
  // HasEveryFunction covers only the plug-in's main table, so the extension's own function is
  // checked here.
  if (timers == nullptr || timers->on_timer == nullptr) return 0;
  int calls = 0;
  for (const TimerRecord& timer : mHost.Timers())
  {
    timers->on_timer(mPlugin, timer.id);
    ++calls;
  }
  return calls;
}

} // namespace testhost
