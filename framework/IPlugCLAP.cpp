/*
 * Connects a CLAP host to the plug-in base classes. Each process call turns the host's events into
 * MIDI messages, sysex and parameter changes, renders the audio in pieces, then sends waiting
 * parameter changes, MIDI and sysex back. Parameter changes bound for the host wait in two rings,
 * one for the audio thread and one for all other callers, chosen by a thread-local owner that
 * process, reset and audio-thread flushes set for their duration. On the main thread, a tick
 * driven by host timers or callbacks empties the rings meant for the editor. init must come before
 * the tick can start, and both teardown paths stop the tick before closing the editor.
 */
#include "framework/IPlugCLAP.h"

#include "platform/os/DenormalGuard.h"

#include <algorithm>
#include <cmath>

namespace iplug
{

namespace
{

constexpr double kFixedPointFactor = 2147483648.0; // CLAP beat and second times: 2^31

template <typename Event> const Event* EventAs(const clap_event_header* header)
{
  // An event whose declared size is smaller than its type's record is not read at all.
  return header->size >= sizeof(Event) ? reinterpret_cast<const Event*>(header) : nullptr;
}

// The size is that of the whole event record, not of the header alone, because the receiver uses
// it to tell how much it may read.
clap_event_header MakeHeader(uint32_t size, uint32_t time, uint16_t type)
{
  clap_event_header h{};
  h.size = size;
  h.time = time;
  h.space_id = CLAP_CORE_EVENT_SPACE_ID;
  h.type = type;
  h.flags = 0;
  return h;
}

// Status byte first, data bytes below 0x80; a message's unused second byte is cleared. System
// messages pass unchanged (the product drops them).
bool IsWellFormedMidi(uint8_t status, uint8_t data1, uint8_t& data2)
{
  // data2 is a reference into the caller's message, so clearing it changes what is delivered. C3
  // 05 FF passes as C3 05 00, while 93 40 80 is rejected because its second data byte has the top
  // bit set.
  if (status < 0x80) return false;
  if (status >= 0xF0) return true;
  const int kind = status >> 4;
  if (kind == 0xC || kind == 0xD)
  {
    data2 = 0;
    return data1 < 0x80;
  }
  return data1 < 0x80 && data2 < 0x80;
}

// CLAP uses -1 as a wildcard for key and channel. Such notes fail these two tests, which also keep
// the channel within the low four bits of the status byte it is combined with.
bool IsMidiKey(int16_t key)
{
  return key >= 0 && key <= 127;
}
bool IsMidiChannel(int16_t channel)
{
  return channel >= 0 && channel <= 15;
}

// Velocity 0..1 to 1..127: a tiny velocity must not turn a note-on into a note-off.
uint8_t NoteOnVelocity(double velocity)
{
  // NaN and infinities count as full velocity. For a tiny value such as 0.001, the product 0.127
  // rounds to 0 and the clamp lifts it to 1.
  if (!std::isfinite(velocity)) velocity = 1.0;
  return static_cast<uint8_t>(std::clamp(std::round(velocity * 127.0), 1.0, 127.0));
}

// The instance whose process or audio-thread flush the current thread is inside.
thread_local const IPlugCLAP* tAudioThreadOwner = nullptr;

// Marks the current thread as the owner's audio thread until the scope ends, then restores the
// previous owner rather than null, so scopes can nest when one instance is called from inside
// another.
class AudioThreadScope
{
public:
  explicit AudioThreadScope(const IPlugCLAP* owner) : mPrevious(tAudioThreadOwner)
  {
    tAudioThreadOwner = owner;
  }
  ~AudioThreadScope() { tAudioThreadOwner = mPrevious; }

private:
  const IPlugCLAP* mPrevious;
};

} // namespace

// The answer is per instance: while another instance is processing on this same thread, it is
// false for this one.
bool IPlugCLAP::IsOnAudioThread() const
{
  return tAudioThreadOwner == this;
}

IPlugCLAP::IPlugCLAP(const Config& config, const InstanceInfo& info)
    : IPlugAPIBase(config, kAPICLAP), IPlugProcessor(config), clap::helpers::Plugin(info.mDesc, info.mHost)
{
  // AttachChannels fills the same array for inputs and then for outputs, so it needs the larger of
  // the two counts. Sizing it here keeps allocation out of process.
  const size_t nChannels = static_cast<size_t>(std::max(NInChannels(), NOutChannels()));
  mChannelPtrs32.assign(nChannels, nullptr);
  mChannelPtrs64.assign(nChannels, nullptr);
  CreateTimer();
}

// The base destructor stops the timer too, but by then this class's members are gone. The tick has
// to end here, while everything it reaches still exists.
IPlugCLAP::~IPlugCLAP()
{
  mTickDriver.Stop();
  StopTimer();
  CloseEditor();
}

bool IPlugCLAP::init()
{
  // This asks the host for track information, which CLAP does not allow while the plug-in is still
  // being created, so it belongs in init and not in the constructor.
  ChooseIOConfig();
  // The tick may only call back into a fully built object. Its timer is registered later: a host may
  // learn of our timer-support only once init has returned.
  mTickDriver.Prepare(host(), kIdleTimerMs);
  return true;
}

void IPlugCLAP::destroying()
{
  mTickDriver.Stop();
  StopTimer();
  // A host may destroy the instance with its editor still open.
  CloseEditor();
  mParentWindow = 0;
}

// Picks the first configuration whose main buses fit the host's track, else the first stereo one,
// else index 0. For example, on a six-channel track with no six-channel configuration, the search
// is repeated for 2.
void IPlugCLAP::ChooseIOConfig()
{
  mConfigIdx = 0;
  int nChannels = 2;
  bool useHostCount = false;
  if (host().canUseTrackInfo())
  {
    clap_track_info trackInfo{};
    // A track without audio channels, or a failed query, is looked up as 0 channels. That finds a
    // configuration with an empty main output if there is one, and otherwise falls back to stereo.
    if (host().trackInfoGet(&trackInfo) && (trackInfo.flags & CLAP_TRACK_INFO_HAS_AUDIO_CHANNEL))
      nChannels = static_cast<int>(trackInfo.audio_channel_count);
    else
      nChannels = 0;
    useHostCount = true;
  }
  else if (host().hasTrackInfo())
  {
    host().log(CLAP_LOG_HOST_MISBEHAVING, "clap_host_track_info is partially implemented");
  }

  auto matches = [this](const IOConfig& config, int n)
  {
    // Only the first bus of each direction is compared. GetBusInfo returns null for a missing bus,
    // so the bus count is tested first. An instrument may also have no input bus or an empty one.
    if (config.NBuses(kOutput) < 1 || config.GetBusInfo(kOutput, 0)->NChans() != n) return false;
    if (IsInstrument())
      return config.NBuses(kInput) == 0 || config.GetBusInfo(kInput, 0)->NChans() == 0 ||
             config.GetBusInfo(kInput, 0)->NChans() == n;
    return config.NBuses(kInput) > 0 && config.GetBusInfo(kInput, 0)->NChans() == n;
  };
  auto findFirst = [&](int n)
  {
    for (int i = 0; i < NIOConfigs(); ++i)
      if (matches(*GetIOConfig(i), n)) return i;
    return -1;
  };

  if (useHostCount)
  {
    const int found = findFirst(nChannels);
    // When the count was already 2, searching for stereo again would fail the same way, so index 0
    // is taken at once.
    if (found >= 0 || nChannels == 2)
    {
      mConfigIdx = std::max(found, 0);
      return;
    }
  }
  mConfigIdx = std::max(findFirst(2), 0);
}

const IOConfig* IPlugCLAP::ChosenIOConfig() const
{
  // Null when the plug-in declares no configurations, since mConfigIdx is then 0 and out of range;
  // callers have to test for it.
  return mConfigIdx >= 0 && mConfigIdx < NIOConfigs() ? GetIOConfig(mConfigIdx) : nullptr;
}

bool IPlugCLAP::activate(double sampleRate, uint32_t minFrames, uint32_t maxFrames)
{
  if (!std::isfinite(sampleRate) || sampleRate <= 0.0 || maxFrames == 0) return false;
  if (sampleRate > kMaxSampleRate)
  {
    host().log(CLAP_LOG_HOST_MISBEHAVING, "activate at a sample rate above 1536000 Hz is refused");
    return false;
  }
  // init has returned by the time a host activates the instance, so the host timer can be
  // registered here.
  mTickDriver.EnsureStarted();
  // The order matters from here on: the queue is sized from the block size, and OnReset may read
  // both block size and sample rate. A host block larger than the cap is still rendered, because
  // ProcessAudio splits it.
  SetBlockSize(static_cast<int>(std::min(maxFrames, kMaxBlockFrames)));
  // Reserving room now makes it unlikely that Add has to allocate on the audio thread. A block
  // size of 256 gives 512 entries, and 2048 gives 2048.
  mMidiToHost.Resize(std::max(IMidiQueue::kDefaultSize, GetBlockSize()));
  SetSampleRate(sampleRate);
  OnActivate(true);
  OnParamReset(kReset);
  OnReset();
  return true;
}

void IPlugCLAP::reset()
{
  // The host's reset runs on its audio thread: the product takes the audio thread's side.
  AudioThreadScope audioThread(this);
  // Inside this scope, a parameter value that OnReset reports to the host goes into the
  // audio-thread ring. The OnReset call in activate runs without the scope and uses the other
  // ring.
  OnReset();
}

void IPlugCLAP::deactivate()
{
  OnActivate(false);
}

void IPlugCLAP::onMainThread()
{
  mTickDriver.EnsureStarted();
  // The host's main-thread callback can also come for other work, so a tick runs only when one is
  // marked as pending.
  if (mTickDriver.TakePendingTick()) RunTick();
}

void IPlugCLAP::onTimer(clap_id timerId)
{
  if (mTickDriver.IsOwnTimer(timerId)) RunTick();
}

void IPlugCLAP::RunTick()
{
  // A timer or callback may still arrive while the instance is being torn down, and the tick would
  // then reach the editor and the product's idle hook.
  if (isBeingDestroyed()) return;
  if (Timer* timer = GetTimer()) timer->Fire();
  UnwatchLostConnection();
}

// The steps depend on their order. Time information is set before anything that may read it,
// events are applied before the audio they affect, and output goes last so that what this block
// produced leaves with it.
clap_process_status IPlugCLAP::process(const clap_process* process)
{
  if (!process) return CLAP_PROCESS_ERROR;
  AudioThreadScope audioThread(this);
  os::DenormalGuard denormals;
  SetTimeInfoFromTransport(process->transport);
  ProcessInputEvents(process->in_events, process->frames_count);
  ProcessEditorQueues();
  ProcessAudio(process);
  ProcessOutputEvents(process->out_events, static_cast<int>(process->frames_count));
  return CLAP_PROCESS_CONTINUE;
}

bool IPlugCLAP::IsFlushOnAudioThread() const
{
  // While processing, the host may only flush from the audio thread, in place of a process call. An
  // active instance is flushed there too (CLAP); a host whose thread-check says otherwise is believed.
  if (isProcessing()) return true;
  // An inactive instance is flushed on the main thread under CLAP.
  if (!isActive()) return false;
  return !host().canUseThreadCheck() || host().isAudioThread();
}

void IPlugCLAP::paramsFlush(const clap_input_events* in, const clap_output_events* out)
{
  // Passing the current owner makes the scope change nothing, which is how a main-thread flush
  // keeps using the main-thread ring.
  AudioThreadScope audioThread(IsFlushOnAudioThread() ? this : tAudioThreadOwner);
  // With zero frames, every event lands at offset 0.
  ProcessInputEvents(in, 0);
  // A flush carries parameters only; MIDI and sysex waiting for the host stay queued until the
  // next process call.
  ProcessOutputParams(out);
}

void IPlugCLAP::SetTimeInfoFromTransport(const clap_event_transport* transport)
{
  // Without a transport, the time information keeps the values of the last block that had one.
  if (!transport) return;
  ITimeInfo& ti = GetTimeInfo();
  const uint32_t flags = transport->flags;
  const double tempo = (flags & CLAP_TRANSPORT_HAS_TEMPO) ? transport->tempo : 120.0;
  // A missing tempo becomes 120, but one that is NaN, infinite or not above 0 leaves the previous
  // tempo in place.
  if (std::isfinite(tempo) && tempo > 0.0)
  {
    ti.mTempo = tempo;
    mHostTempo.store(tempo, std::memory_order_relaxed);
  }
  // -1 marks a position the host did not supply. At 48000 Hz, a raw value of 3221225472 is 1.5
  // seconds and gives sample 72000.
  ti.mSamplePos = (flags & CLAP_TRANSPORT_HAS_SECONDS_TIMELINE)
                      ? static_cast<double>(transport->song_pos_seconds) / kFixedPointFactor * GetSampleRate()
                      : -1.0;
  const bool beats = flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
  ti.mPPQPos = beats ? static_cast<double>(transport->song_pos_beats) / kFixedPointFactor : -1.0;
  ti.mLastBar = beats ? static_cast<double>(transport->bar_start) / kFixedPointFactor : -1.0;
  // The loop points are filled in whenever a beat timeline exists, even with looping off;
  // mTransportLoopEnabled tells whether they apply.
  ti.mCycleStart = beats ? static_cast<double>(transport->loop_start_beats) / kFixedPointFactor : -1.0;
  ti.mCycleEnd = beats ? static_cast<double>(transport->loop_end_beats) / kFixedPointFactor : -1.0;
  const bool tsig = flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
  ti.mNumerator = tsig ? transport->tsig_num : 4;
  ti.mDenominator = tsig ? transport->tsig_denom : 4;
  ti.mTransportIsRunning = flags & CLAP_TRANSPORT_IS_PLAYING;
  ti.mTransportLoopEnabled = flags & CLAP_TRANSPORT_IS_LOOP_ACTIVE;
}

// The two queues go different ways: MIDI from the editor is handed to the product as if played,
// while sysex is queued for the host. The MIDI does not pass through HandleMidiFromHost, so it is
// not echoed to the editor.
void IPlugCLAP::ProcessEditorQueues()
{
  IMidiMsg msg;
  while (mMidiMsgsFromEditor.Pop(msg))
    ProcessMidiMsg(msg);

  SysExData data;
  while (mSysExDataFromEditor.Pop(data))
    SendSysEx(ISysEx(data.mOffset, data.mData, data.mSize));
}

void IPlugCLAP::ProcessInputEvents(const clap_input_events* inEvents, uint32_t nFrames)
{
  if (!inEvents || !inEvents->size || !inEvents->get) return;
  const uint32_t n = inEvents->size(inEvents);
  // The upper limit keeps the later conversion to int in range. In a block of 64 frames, events
  // listed at 10, 5 and 200 are handled at 10, 10 and 63.
  const uint32_t lastFrame = std::min<uint32_t>(nFrames > 0 ? nFrames - 1 : 0, INT32_MAX);
  uint32_t time = 0;
  for (uint32_t i = 0; i < n; ++i)
  {
    const clap_event_header* header = inEvents->get(inEvents, i);
    // Type numbers have their meaning only within an event space, so events from other spaces must
    // be skipped before the switch on type.
    if (!header || header->size < sizeof(clap_event_header) || header->space_id != CLAP_CORE_EVENT_SPACE_ID)
      continue;
    // CLAP lists events in time order: one listed out of order acts with the one before it.
    time = std::max(time, std::min(header->time, lastFrame));
    ProcessHostEvent(header, static_cast<int>(time));
  }
}

void IPlugCLAP::ProcessHostEvent(const clap_event_header* header, int offset)
{
  switch (header->type)
  {
  case CLAP_EVENT_NOTE_ON:
  case CLAP_EVENT_NOTE_OFF:
    if (const auto* note = EventAs<clap_event_note>(header);
        note && IsMidiKey(note->key) && IsMidiChannel(note->channel))
    {
      const bool on = header->type == CLAP_EVENT_NOTE_ON;
      IMidiMsg msg;
      msg.mOffset = offset;
      // A note-on for channel 2, key 60, velocity 0.5 becomes 92 3C 40: 63.5 rounds up to 64.
      msg.mStatus = static_cast<uint8_t>((on ? 0x90 : 0x80) | note->channel);
      msg.mData1 = static_cast<uint8_t>(note->key);
      msg.mData2 = on ? NoteOnVelocity(note->velocity) : 0;
      HandleMidiFromHost(msg);
    }
    break;
  case CLAP_EVENT_MIDI:
    if (const auto* midi = EventAs<clap_event_midi>(header))
    {
      IMidiMsg msg;
      msg.mOffset = offset;
      msg.mStatus = midi->data[0];
      msg.mData1 = midi->data[1];
      msg.mData2 = midi->data[2];
      // This check can also clear mData2, so it has to run before the message is passed on.
      if (IsWellFormedMidi(msg.mStatus, msg.mData1, msg.mData2)) HandleMidiFromHost(msg);
    }
    break;
  case CLAP_EVENT_MIDI_SYSEX:
    if (const auto* sysex = EventAs<clap_event_midi_sysex>(header); sysex && sysex->buffer && sysex->size > 0)
    {
      const int size = static_cast<int>(std::min<uint32_t>(sysex->size, INT32_MAX));
      ISysEx msg(offset, sysex->buffer, size);
      ProcessSysEx(msg);
      // The product has already handled the message directly; this entry is for the editor, and
      // OnTimer delivers it on the main thread.
      mSysExDataFromProcessor.Push(SysExData(offset, size, sysex->buffer));
    }
    break;
  case CLAP_EVENT_PARAM_VALUE:
    if (const auto* value = EventAs<clap_event_param_value>(header)) ProcessParamValueEvent(*value, offset);
    break;
  default:
    break; // choke, note end, expression, modulation, gestures, transport, MIDI 2
  }
}

void IPlugCLAP::HandleMidiFromHost(const IMidiMsg& msg)
{
  ProcessMidiMsg(msg);
  // The editor's copy, picked up by the next tick in OnTimer.
  mMidiMsgsFromProcessor.Push(msg);
}

void IPlugCLAP::ProcessParamValueEvent(const clap_event_param_value& event, int offset)
{
  // The id is compared unsigned before it is narrowed, so a huge id cannot turn into a negative
  // index that looks valid.
  IParam* param =
      GetParam(event.param_id < static_cast<uint32_t>(NParams()) ? static_cast<int>(event.param_id) : -1);
  if (!param || !std::isfinite(event.value)) return;
  const int idx = static_cast<int>(event.param_id);
  // Double parameters are exchanged with the host as normalised values, all others as plain
  // values; InformHostOfParamChange follows the same convention. For a linear double from -60 to
  // 0, an event value of 0.5 stores -30.
  const bool isDouble = param->Type() == kTypeDouble;
  param->Set(isDouble ? param->FromNormalized(event.value) : param->Constrain(event.value));
  // The host's raw value is passed along with the flag because SendParameterValueFromAPI does the
  // conversion itself; a converted value would be mapped twice. The value is already stored when
  // OnParamChange runs, so the hook reads the new one.
  SendParameterValueFromAPI(idx, event.value, isDouble);
  OnParamChange(idx, kHost, offset);
}

void IPlugCLAP::ProcessAudio(const clap_process* process)
{
  const uint32_t frames = process->frames_count;
  // The host's first input port decides the sample width, else its first output port.
  const clap_audio_buffer* decider = nullptr;
  if (process->audio_inputs && process->audio_inputs_count > 0 && process->audio_inputs[0].channel_count > 0)
    decider = &process->audio_inputs[0];
  else if (process->audio_outputs && process->audio_outputs_count > 0 &&
           process->audio_outputs[0].channel_count > 0)
    decider = &process->audio_outputs[0];
  const bool use64 = decider && decider->data64;

  // The product never gets more frames than the block size it was told. With a block size of 512,
  // 1200 frames are rendered as 512, 512 and 176. The minimum of 1 guarantees that the loop
  // advances.
  const uint32_t maxPiece = static_cast<uint32_t>(std::max(GetBlockSize(), 1));
  for (uint32_t done = 0; done < frames;)
  {
    const int n = static_cast<int>(std::min(frames - done, maxPiece));
    AttachChannels(kInput, process->audio_inputs, process->audio_inputs ? process->audio_inputs_count : 0,
                   use64, done, n);
    AttachChannels(kOutput, process->audio_outputs, process->audio_outputs ? process->audio_outputs_count : 0,
                   use64, done, n);
    // The first argument's type, double or float, selects the sample width.
    if (use64)
      ProcessBuffers(0.0, n);
    else
      ProcessBuffers(0.0f, n);
    done += static_cast<uint32_t>(n);
  }

  // Nothing we write is promised constant.
  if (process->audio_outputs)
    for (uint32_t p = 0; p < process->audio_outputs_count; ++p)
      process->audio_outputs[p].constant_mask = 0;
}

// Lays the channels of all host ports end to end over the plug-in's own, so two stereo ports fill
// channels 0 to 3. Surplus host channels are ignored, and own channels without a counterpart stay
// disconnected.
void IPlugCLAP::AttachChannels(ERoute direction, const clap_audio_buffer* buffers, uint32_t nBuffers,
                               bool use64, uint32_t frameOffset, int nFrames)
{
  const int nOwn = direction == kInput ? NInChannels() : NOutChannels();
  SetChannelConnections(direction, 0, nOwn, false);
  int ch = 0;
  int nConnected = 0;
  for (uint32_t p = 0; p < nBuffers && ch < nOwn; ++p)
  {
    const clap_audio_buffer& buffer = buffers[p];
    for (uint32_t c = 0; c < buffer.channel_count && ch < nOwn; ++c, ++ch)
    {
      // A missing array or channel pointer counts as an absent channel: it renders into scratch.
      if (use64)
      {
        double* data = buffer.data64 ? buffer.data64[c] : nullptr;
        if (!data) continue;
        // Pointers are packed while connection flags keep the channel's index. If channel 1 of
        // three is missing, slots 0 and 1 hold channels 0 and 2. The continue above still advances
        // ch, which keeps the two apart.
        mChannelPtrs64[static_cast<size_t>(nConnected++)] = data + frameOffset;
      }
      else
      {
        float* data = buffer.data32 ? buffer.data32[c] : nullptr;
        if (!data) continue;
        mChannelPtrs32[static_cast<size_t>(nConnected++)] = data + frameOffset;
      }
      SetChannelConnections(direction, ch, 1, true);
    }
  }
  if (use64)
    AttachBuffers(direction, 0, nOwn, mChannelPtrs64.data());
  else
    AttachBuffers(direction, 0, nOwn, mChannelPtrs32.data(), nFrames);
}

void IPlugCLAP::ProcessOutputParams(const clap_output_events* outEvents)
{
  // The main-thread ring goes first, so if both rings hold a value for the same parameter, the
  // host receives the audio thread's last.
  PushParamsToHost(mParamValuesToHost, outEvents);
  PushParamsToHost(mParamValuesFromAudioToHost, outEvents);
}

void IPlugCLAP::PushParamsToHost(IPlugQueue<ParamToHost>& queue, const clap_output_events* outEvents)
{
  const bool canPush = outEvents && outEvents->try_push;
  ParamToHost entry;
  while (queue.Pop(entry))
  {
    if (!canPush) continue; // a host without an output list loses them; they must not pile up
    if (entry.Kind() == ParamToHost::kValue)
    {
      clap_event_param_value event{};
      event.header = MakeHeader(sizeof(event), 0, CLAP_EVENT_PARAM_VALUE);
      event.param_id = static_cast<clap_id>(entry.Idx());
      event.cookie = nullptr;
      // The -1 fields are wildcards: the value applies to the whole parameter and not to a single
      // note.
      event.note_id = -1;
      event.port_index = -1;
      event.channel = -1;
      event.key = -1;
      // The value was put into the host's form when it was queued, so it goes out unchanged.
      event.value = entry.Value();
      outEvents->try_push(outEvents, &event.header);
    }
    else
    {
      clap_event_param_gesture event{};
      const uint16_t type =
          entry.Kind() == ParamToHost::kBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
      event.header = MakeHeader(sizeof(event), 0, type);
      event.param_id = static_cast<clap_id>(entry.Idx());
      outEvents->try_push(outEvents, &event.header);
    }
  }
}

// Merges two queues, each read from its front, into one list in time order, as CLAP requires. With
// MIDI at 10 and 70, sysex at 10 and 64 frames, the sysex at 10 goes out, then the MIDI at 10; the
// entry at 70 stays.
void IPlugCLAP::ProcessOutputEvents(const clap_output_events* outEvents, int nFrames)
{
  ProcessOutputParams(outEvents);
  const bool canPush = outEvents && outEvents->try_push;
  while (true)
  {
    // An empty queue reports nFrames, so it cannot win against an entry due in this block, and the
    // loop ends once neither queue has one.
    const int midiOffset = mMidiToHost.Empty() ? nFrames : mMidiToHost.Peek().mOffset;
    const int sysexOffset = mSysExToHost.Empty() ? nFrames : mSysExToHost.Peek().mOffset;
    const int offset = std::min(midiOffset, sysexOffset);
    if (offset >= nFrames) break;
    const uint32_t time = static_cast<uint32_t>(std::max(offset, 0));
    if (sysexOffset <= midiOffset)
    {
      const SysExData& data = mSysExToHost.Peek();
      clap_event_midi_sysex event{};
      event.header = MakeHeader(sizeof(event), time, CLAP_EVENT_MIDI_SYSEX);
      event.port_index = 0;
      event.buffer = data.mData;
      event.size = static_cast<uint32_t>(std::max(data.mSize, 0));
      if (canPush) outEvents->try_push(outEvents, &event.header);
      // The entry is released only after the push, because event.buffer points into it. It is
      // removed even when the host takes no output, or the loop would not end.
      mSysExToHost.Remove();
      continue;
    }
    const IMidiMsg& msg = mMidiToHost.Peek();
    const int kind = msg.mStatus >> 4;
    if (kind == 0x9 || kind == 0x8)
    {
      clap_event_note event{};
      event.header = MakeHeader(sizeof(event), time, kind == 0x9 ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF);
      event.note_id = -1;
      event.port_index = 0;
      event.channel = static_cast<int16_t>(msg.mStatus & 0x0F);
      event.key = msg.mData1;
      event.velocity = msg.mData2 / 127.0;
      if (canPush) outEvents->try_push(outEvents, &event.header);
    }
    else
    {
      clap_event_midi event{};
      event.header = MakeHeader(sizeof(event), time, CLAP_EVENT_MIDI);
      event.port_index = 0;
      event.data[0] = msg.mStatus;
      event.data[1] = msg.mData1;
      event.data[2] = msg.mData2;
      if (canPush) outEvents->try_push(outEvents, &event.header);
    }
    mMidiToHost.Remove();
  }
  // Entries left over become relative to the next block: offset 70 after 64 frames becomes 6.
  mMidiToHost.Flush(nFrames);
  mSysExToHost.Flush(nFrames);
}

// The queue has no lock and process drains it at the end of the block, so calls belong on the
// audio thread.
bool IPlugCLAP::SendMidiMsg(const IMidiMsg& msg)
{
  mMidiToHost.Add(msg);
  return true;
}

bool IPlugCLAP::SendSysEx(const ISysEx& msg)
{
  mSysExToHost.Add(SysExData(msg.mOffset, msg.mSize, msg.mData));
  return true;
}

// Gestures go into the same ring as values set on the main thread, so begin, values and end reach
// the host in the order they were made. That ring allows one producer, so gestures must not come
// from the audio thread.
void IPlugCLAP::BeginInformHostOfParamChange(int paramIdx)
{
  mParamValuesToHost.Push(ParamToHost{ParamToHost::kBegin, paramIdx, 0.0});
  FlushParamsIfNeeded();
}

void IPlugCLAP::InformHostOfParamChange(int paramIdx, double normalizedValue)
{
  const IParam* param = GetParam(paramIdx);
  if (!param || !std::isfinite(normalizedValue)) return;
  const double value =
      param->Type() == kTypeDouble ? normalizedValue : param->FromNormalized(normalizedValue);
  // Values the product changes on the audio thread have a ring of their own: each ring keeps one producer.
  if (IsOnAudioThread())
  {
    // No flush is requested here: process and paramsFlush both empty this ring before they return.
    mParamValuesFromAudioToHost.Push(ParamToHost{ParamToHost::kValue, paramIdx, value});
    return;
  }
  mParamValuesToHost.Push(ParamToHost{ParamToHost::kValue, paramIdx, value});
  FlushParamsIfNeeded();
}

void IPlugCLAP::EndInformHostOfParamChange(int paramIdx)
{
  mParamValuesToHost.Push(ParamToHost{ParamToHost::kEnd, paramIdx, 0.0});
  FlushParamsIfNeeded();
}

void IPlugCLAP::FlushParamsIfNeeded()
{
  if (isProcessing()) return; // the next process call emits the entries
  // The request may run later than this call, so whether the instance is being destroyed is tested
  // inside the function, at the moment it runs.
  runOnMainThread(
      [this]
      {
        if (!isBeingDestroyed() && host().canUseParams()) host().paramsRequestFlush();
      });
}

bool IPlugCLAP::EditorResize(int viewWidth, int viewHeight)
{
  if (!HasUI()) return true;
  if (viewWidth != GetEditorWidth() || viewHeight != GetEditorHeight())
  {
    // The host measures the window in physical pixels.
    const double scale = GetScreenScale();
    // At a scale of 1.5, a view of 800 by 600 is requested as 1200 by 900. Negative results are
    // raised to 0 before the conversion to unsigned, where they would become huge. The size stored
    // below stays unscaled.
    if (host().canUseGui())
      host().guiRequestResize(static_cast<uint32_t>(std::max(0L, std::lround(viewWidth * scale))),
                              static_cast<uint32_t>(std::max(0L, std::lround(viewHeight * scale))));
  }
  SetEditorSize(viewWidth, viewHeight);
  return true;
}

} // namespace iplug
