// libFuzzer entry: the whole plug-in as a careless host drives it. The bytes choose the sample rate
// and block size, then block after block the frame count, the buffers (ports, channels, widths,
// missing pointers) and a list of events of every kind with any times. Every sample must be finite,
// and once the host has released every note it started (and lifted the pedal), every voice must
// fall silent.
#include "engine/tables/SharedTableRegistry.h"
#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace
{

// A session picks one of these rates, and LLVMFuzzerInitialize builds the wavetables for each, so
// a rate added here reaches both.
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr int kMaxBlocks = 48;
constexpr int kMaxEventsPerBlock = 64;
constexpr double kLongestReleaseSeconds = 10.0; // far beyond the default patch's release

// libFuzzer takes the abort as a crash and saves the input that led to it.
void Fail(const char* what)
{
  std::fprintf(stderr, "FuzzProcess: %s\n", what);
  std::abort();
}

// A host that offers no extension and ignores every request.
const void* NoExtension(const clap_host*, const char*)
{
  return nullptr;
}
void Ignore(const clap_host*) {}

// Members not set here, such as host_data, stay null from the value initialisation. The strings
// are literals, so they outlive every copy of the record.
clap_host MakeHost()
{
  clap_host host{};
  host.clap_version = CLAP_VERSION_INIT;
  host.name = "fuzz";
  host.vendor = "Korva";
  host.url = "";
  host.version = "1";
  host.get_extension = NoExtension;
  host.request_restart = Ignore;
  host.request_process = Ignore;
  host.request_callback = Ignore;
  return host;
}

// Events stored one per vector of 8-byte words, so each is aligned as its record requires.
class EventList
{
public:
  template <typename Event> void Add(const Event& event)
  {
    // Rounds up to whole words: a 40-byte note takes (40 + 7) / 8 = 5 words, and a 20-byte record
    // would take 3.
    std::vector<uint64_t> words((sizeof(Event) + 7) / 8);
    std::memcpy(words.data(), &event, sizeof(Event));
    mEvents.push_back(std::move(words));
  }
  void Clear() { mEvents.clear(); }

  // Presents the events through CLAP's C callbacks. ctx points back at this object, so it must
  // stay in place and unchanged while the plug-in reads the list. An index past the end gives
  // null.
  const clap_input_events* List()
  {
    mList.ctx = this;
    mList.size = [](const clap_input_events* l)
    { return uint32_t(static_cast<EventList*>(l->ctx)->mEvents.size()); };
    mList.get = [](const clap_input_events* l, uint32_t i) -> const clap_event_header*
    {
      auto* self = static_cast<EventList*>(l->ctx);
      return i < self->mEvents.size() ? reinterpret_cast<const clap_event_header*>(self->mEvents[i].data())
                                      : nullptr;
    };
    return &mList;
  }

private:
  std::vector<std::vector<uint64_t>> mEvents;
  clap_input_events mList{};
};

// The size is that of the whole event record, not of the header alone, so callers pass sizeof
// their own struct.
clap_event_header Header(uint32_t size, uint32_t time, uint16_t type)
{
  clap_event_header h{};
  h.size = size;
  h.time = time;
  h.space_id = CLAP_CORE_EVENT_SPACE_ID;
  h.type = type;
  return h;
}

// The plug-in is told that each outgoing event was taken; the events themselves are dropped.
bool AcceptAll(const clap_output_events*, const clap_event_header*)
{
  return true;
}

// The notes the host started and has to end, by channel and key.
using HeldNotes = std::set<std::pair<int, int>>;

// Plays one fuzzer input through one plug-in instance. The plug-in is handed the address of mHost,
// so the host record is a member and outlives the instance, which Run both creates and destroys.
class Session
{
public:
  explicit Session(FuzzedDataProvider& in) : mIn(in), mHost(MakeHost())
  {
    mOut.try_push = [](const clap_output_events* o, const clap_event_header* h) { return AcceptAll(o, h); };
  }

  // Follows CLAP's required order: init, activate, start_processing, the blocks, then the reverse.
  // Once the bytes run out, the provider returns the low end of a range, so an empty input gives
  // 44100 Hz, a maximum of 1 frame and no fuzzed block, yet still goes through the release check.
  void Run()
  {
    auto* korva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), &mHost});
    mPlugin = korva->clapPlugin();
    if (!mPlugin->init(mPlugin)) Fail("init failed");
    mMaxFrames = mIn.ConsumeIntegralInRange<uint32_t>(1, 2048);
    if (!mPlugin->activate(mPlugin, mIn.PickValueInArray(kRates), 1, mMaxFrames)) Fail("activate failed");
    if (!mPlugin->start_processing(mPlugin)) Fail("start_processing failed");

    for (int block = 0; block < kMaxBlocks && mIn.remaining_bytes() > 0; ++block)
      FuzzBlock();
    ReleaseEverything();
    // Reads the synth through the C++ object, so it has to come before destroy.
    ExpectEveryVoiceEnds(*korva);

    mPlugin->stop_processing(mPlugin);
    mPlugin->deactivate(mPlugin);
    mPlugin->destroy(mPlugin);
  }

private:
  // Eight of the ten choices fall inside the block. With 100 frames those give 0 to 99, the "just
  // past" case gives 100 to 164, and a block of no frames gives 0. Each time is drawn on its own
  // and nothing sorts the list.
  uint32_t Time(uint32_t frames)
  {
    switch (mIn.ConsumeIntegralInRange(0, 9))
    {
    case 0:
      return mIn.ConsumeIntegral<uint32_t>(); // anywhere, far past the block
    case 1:
      return frames + mIn.ConsumeIntegralInRange<uint32_t>(0, 64); // just past it
    default:
      return mIn.ConsumeIntegralInRange<uint32_t>(0, frames > 0 ? frames - 1 : 0);
    }
  }

  // Five of the eight choices lie around the usual 0 to 1 span and overshoot it by half on either
  // side; the rest give NaN, an infinity or a finite double of whatever size.
  double Value()
  {
    switch (mIn.ConsumeIntegralInRange(0, 7))
    {
    case 0:
      return std::nan("");
    case 1:
      return mIn.ConsumeBool() ? HUGE_VAL : -HUGE_VAL;
    case 2:
      return mIn.ConsumeFloatingPoint<double>();
    default:
      return mIn.ConsumeFloatingPointInRange(-0.5, 1.5);
    }
  }

  // Channel and key reach one step outside MIDI's 0 to 15 and 0 to 127 at both ends. A note-off
  // does not remove its pair from mHeld, so ReleaseEverything ends that note again, which matters
  // when the off was timed before the on.
  void AddNote(EventList& events, uint32_t frames, bool on)
  {
    clap_event_note note{};
    note.header = Header(sizeof note, Time(frames), on ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF);
    note.note_id = -1;
    note.channel = mIn.ConsumeIntegralInRange<int16_t>(-1, 16);
    note.key = mIn.ConsumeIntegralInRange<int16_t>(-1, 128);
    note.velocity = Value();
    events.Add(note);
    if (on) mHeld.insert({note.channel, note.key});
  }

  void AddMidi(EventList& events, uint32_t frames)
  {
    static constexpr uint8_t kControllers[] = {1, 6, 38, 64, 71, 74, 100, 101, 123, 7};
    clap_event_midi midi{};
    midi.header = Header(sizeof midi, Time(frames), CLAP_EVENT_MIDI);
    midi.data[0] = mIn.ConsumeBool() ? static_cast<uint8_t>(mIn.ConsumeIntegralInRange(0x80, 0xEF))
                                     : mIn.ConsumeIntegral<uint8_t>();
    // A control change often gets a listed controller, because sequences such as 101, 100, 6,
    // which set a registered parameter, would seldom come up from random bytes.
    midi.data[1] = (midi.data[0] & 0xF0) == 0xB0 && mIn.ConsumeBool() ? mIn.PickValueInArray(kControllers)
                                                                      : mIn.ConsumeIntegral<uint8_t>();
    midi.data[2] = mIn.ConsumeIntegral<uint8_t>();
    events.Add(midi);
    // The low four bits are the channel: status 0x95 with key 60 is kept as {5, 60}. A note-on of
    // velocity 0, which MIDI reads as a note-off, is recorded too and merely earns a spare
    // note-off.
    if ((midi.data[0] & 0xF0) == 0x90) mHeld.insert({midi.data[0] & 0x0F, midi.data[1]});
  }

  void AddParam(EventList& events, uint32_t frames)
  {
    clap_event_param_value value{};
    value.header = Header(sizeof value, Time(frames), CLAP_EVENT_PARAM_VALUE);
    // Parameter ids end at kNumParams - 1, so the top three values of this range name no
    // parameter.
    value.param_id = mIn.ConsumeIntegralInRange<uint32_t>(0, kNumParams + 2);
    value.note_id = -1;
    value.port_index = -1;
    value.channel = -1;
    value.key = -1;
    value.value = mIn.ConsumeBool() ? Value() : mIn.ConsumeFloatingPointInRange(-10.0, 200.0);
    events.Add(value);
  }

  void AddSysEx(EventList& events, uint32_t frames)
  {
    // The event holds only a pointer, so the bytes are kept here until the next FuzzBlock. Growing
    // the outer vector moves the inner ones but not their bytes. The provider can return fewer
    // bytes than asked for, so the size is read back from the vector.
    mSysExBytes.push_back(mIn.ConsumeBytes<uint8_t>(mIn.ConsumeIntegralInRange<size_t>(0, 600)));
    clap_event_midi_sysex sysex{};
    sysex.header = Header(sizeof sysex, Time(frames), CLAP_EVENT_MIDI_SYSEX);
    sysex.buffer = mSysExBytes.back().empty() ? nullptr : mSysExBytes.back().data();
    sysex.size = static_cast<uint32_t>(mSysExBytes.back().size());
    events.Add(sysex);
  }

  // Sits at time 0 wherever it falls in the list, so it may follow events with later times. The
  // near-normal values give tempos from -150 to 450, and the signature may be 0/0.
  void AddTransport(EventList& events)
  {
    clap_event_transport transport{};
    transport.header = Header(sizeof transport, 0, CLAP_EVENT_TRANSPORT);
    transport.flags = mIn.ConsumeIntegral<uint32_t>();
    transport.tempo = Value() * 300.0;
    transport.song_pos_seconds = mIn.ConsumeIntegral<int64_t>();
    transport.song_pos_beats = mIn.ConsumeIntegral<int64_t>();
    transport.tsig_num = mIn.ConsumeIntegral<uint16_t>();
    transport.tsig_denom = mIn.ConsumeIntegral<uint16_t>();
    events.Add(transport);
  }

  void FuzzBlock()
  {
    // The second range breaks the limit given to activate: with a maximum of 512, a block can ask
    // for 2048 frames.
    const uint32_t frames = mIn.ConsumeBool() ? mIn.ConsumeIntegralInRange<uint32_t>(0, mMaxFrames)
                                              : mIn.ConsumeIntegralInRange<uint32_t>(0, 4 * mMaxFrames);
    EventList events;
    mSysExBytes.clear();
    for (int n = mIn.ConsumeIntegralInRange(0, kMaxEventsPerBlock); n > 0 && mIn.remaining_bytes() > 0; --n)
    {
      // Note-ons have three choices against two for note-offs, so notes tend to pile up from block
      // to block.
      switch (mIn.ConsumeIntegralInRange(0, 9))
      {
      case 0:
      case 1:
      case 2:
        AddNote(events, frames, true);
        break;
      case 3:
      case 4:
        AddNote(events, frames, false);
        break;
      case 5:
      case 6:
        AddMidi(events, frames);
        break;
      case 7:
        AddParam(events, frames);
        break;
      case 8:
        AddSysEx(events, frames);
        break;
      default:
        AddTransport(events);
        break;
      }
    }

    // Buffers: one to three output ports of zero to three channels, 32 or 64 bits, some pointers
    // missing, and now and then an input port the plug-in never declared.
    const bool use64 = mIn.ConsumeBool();
    // Zero is possible as well, which leaves the plug-in no output port to write to.
    const uint32_t nPorts = mIn.ConsumeIntegralInRange<uint32_t>(0, 3);
    const bool nullChannels = mIn.ConsumeIntegralInRange(0, 9) == 0;
    const uint32_t nInputs = mIn.ConsumeIntegralInRange(0, 9) == 0 ? 1 : 0;
    Process(frames, events, use64, nPorts, nullChannels, nInputs, true);
  }

  // Runs one block and checks its samples. Both widths are allocated and filled with 0.25, but
  // only the chosen one is handed over, so the other still holds 0.25 at the finite check.
  void Process(uint32_t frames, EventList& events, bool use64, uint32_t nPorts, bool nullChannels,
               uint32_t nInputs, bool checkFinite)
  {
    std::vector<std::vector<double>> data64;
    std::vector<std::vector<float>> data32;
    std::vector<std::vector<double*>> ptrs64;
    std::vector<std::vector<float*>> ptrs32;
    std::vector<clap_audio_buffer> outputs(nPorts), inputs(nInputs);
    // With nullChannels the port keeps its channel count and its pointer array, but each entry in
    // that array is null.
    auto makePort = [&](clap_audio_buffer& port, uint32_t channels)
    {
      ptrs64.emplace_back();
      ptrs32.emplace_back();
      for (uint32_t c = 0; c < channels; ++c)
      {
        data64.emplace_back(frames, 0.25);
        data32.emplace_back(frames, 0.25f);
        ptrs64.back().push_back(nullChannels ? nullptr : data64.back().data());
        ptrs32.back().push_back(nullChannels ? nullptr : data32.back().data());
      }
      port.channel_count = channels;
      port.data64 = use64 ? ptrs64.back().data() : nullptr;
      port.data32 = use64 ? nullptr : ptrs32.back().data();
    };
    // Sized for the largest case, three channels in each port, so none of the four vectors grows
    // while the ports are being filled.
    ptrs64.reserve(nPorts + nInputs);
    ptrs32.reserve(nPorts + nInputs);
    data64.reserve(3 * (nPorts + nInputs));
    data32.reserve(3 * (nPorts + nInputs));
    for (clap_audio_buffer& port : outputs)
      makePort(port, mIn.ConsumeIntegralInRange<uint32_t>(0, 3));
    for (clap_audio_buffer& port : inputs)
      makePort(port, 2);

    // transport stays null, so tempo and position reach the plug-in only as events. A steady_time
    // of -1 says the host has no running sample count.
    clap_process process{};
    process.steady_time = -1;
    process.frames_count = frames;
    process.audio_outputs = outputs.data();
    process.audio_outputs_count = nPorts;
    process.audio_inputs = inputs.data();
    process.audio_inputs_count = nInputs;
    process.in_events = events.List();
    process.out_events = &mOut;
    // Sleep, tail and error statuses all count as failures here, even for a block with no frames
    // or no ports.
    if (mPlugin->process(mPlugin, &process) != CLAP_PROCESS_CONTINUE) Fail("process did not continue");

    if (!checkFinite) return;
    for (const auto& channel : data64)
      for (double v : channel)
        if (!std::isfinite(v)) Fail("a sample is not finite");
    for (const auto& channel : data32)
      for (float v : channel)
        if (!std::isfinite(v)) Fail("a sample is not finite");
  }

  // What a host does at the end: MPE off, every note it started ended, the pedal lifted on every
  // channel.
  void ReleaseEverything()
  {
    // Works in two blocks: the first switches MPE off, the second sends the note-offs and lifts
    // the pedals, so the releases arrive after the switch has been processed.
    EventList events;
    clap_event_param_value mpe{};
    mpe.header = Header(sizeof mpe, 0, CLAP_EVENT_PARAM_VALUE);
    mpe.param_id = kParamMpe;
    mpe.note_id = -1;
    mpe.port_index = mpe.channel = mpe.key = -1;
    mpe.value = 0.0;
    events.Add(mpe);
    // These are channels 1 and 16, the two possible MPE masters. Controllers 101 and 100 select
    // registered parameter 6 and controller 6 then writes 0 to it, so their order matters.
    for (const uint8_t master : {uint8_t(0xB0), uint8_t(0xBF)}) // MPE configuration: no member channels
      for (const auto& [controller, value] : {std::pair{101, 0}, std::pair{100, 6}, std::pair{6, 0}})
      {
        clap_event_midi midi{};
        midi.header = Header(sizeof midi, 0, CLAP_EVENT_MIDI);
        midi.data[0] = master;
        midi.data[1] = static_cast<uint8_t>(controller);
        midi.data[2] = static_cast<uint8_t>(value);
        events.Add(midi);
      }
    Process(256, events, true, 1, false, 0, false);

    events.Clear();
    for (const auto& [channel, key] : mHeld)
    {
      // Pairs such as channel -1 or key 128 were recorded with their note-on but lie outside
      // MIDI's range, so no note-off is sent for them.
      if (channel < 0 || channel > 15 || key < 0 || key > 127) continue;
      clap_event_note off{};
      off.header = Header(sizeof off, 0, CLAP_EVENT_NOTE_OFF);
      off.note_id = -1;
      off.channel = static_cast<int16_t>(channel);
      off.key = static_cast<int16_t>(key);
      events.Add(off);
    }
    for (int channel = 0; channel < 16; ++channel)
    {
      clap_event_midi pedal{};
      pedal.header = Header(sizeof pedal, 0, CLAP_EVENT_MIDI);
      // The channel goes into the low four bits, so channel 5 gives 0xB5. The third byte stays 0,
      // which means pedal up.
      pedal.data[0] = static_cast<uint8_t>(0xB0 | channel);
      pedal.data[1] = 64;
      events.Add(pedal);
    }
    Process(256, events, true, 1, false, 0, false);
  }

  // Looks for a busy voice before each block and stops at the first silent look. At 44100 Hz the
  // limit is 441000 frames, so at most 108 blocks of 4096 are rendered before it fails. Since
  // mMaxFrames never exceeds 2048, these blocks are also longer than activate was told.
  void ExpectEveryVoiceEnds(Korva& korva)
  {
    EventList none;
    const double rate = korva.GetSampleRate();
    for (double done = 0.0; done < kLongestReleaseSeconds * rate; done += 4096.0)
    {
      bool busy = false;
      korva.GetDSP().GetMidiSynth().ForEachVoice([&](iplug::SynthVoice& voice)
                                                 { busy = busy || voice.GetBusy(); });
      if (!busy) return;
      Process(4096, none, true, 1, false, 0, true);
    }
    Fail("a note still sounds long after the host released it");
  }

  FuzzedDataProvider& mIn;
  clap_host mHost;
  const clap_plugin* mPlugin = nullptr;
  clap_output_events mOut{};
  uint32_t mMaxFrames = 512;
  HeldNotes mHeld;
  std::vector<std::vector<uint8_t>> mSysExBytes;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  // No preset of the user's, no settings written into their folders.
  std::string pattern = (std::filesystem::temp_directory_path() / "korva-fuzz-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs the string's own buffer; setenv then
  // copies the value, so the local string may go.
  if (!mkdtemp(pattern.data())) Fail("no temporary data folder");
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  // The shared tables (the wavetables of every rate used) stay built from one input to the next.
  static std::vector<std::shared_ptr<const WavetableSet>> tables;
  for (double rate : kRates)
    tables.push_back(SharedTableRegistry::AcquireWavetables(static_cast<int>(rate)));
  static const std::shared_ptr<const LfoTables> lfoTables = SharedTableRegistry::AcquireLfoTables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  FuzzedDataProvider in(data, size);
  // The temporary Session, and with it the host record, lives until Run has returned.
  Session(in).Run();
  return 0;
}
