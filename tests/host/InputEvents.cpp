/*
 * Builds a list of CLAP input events for a test and presents it through the C interface a plug-in
 * reads. The builder methods return the list itself, so calls can be chained. Events are kept as
 * raw bytes in 8-byte words, so structs of different sizes share one container. Nothing here sorts
 * by time: the plug-in sees the events by their index in the list, so tests must add them in the
 * order they want.
 */
#include "tests/host/InputEvents.h"

#include <algorithm>
#include <cstring>

namespace testhost
{

namespace
{

// The size must be that of the whole event struct, header included, since a reader uses it to tell
// how many bytes belong to the event.
clap_event_header CoreHeader(uint32_t size, uint32_t time, uint16_t type)
{
  clap_event_header header{};
  header.size = size;
  header.time = time;
  header.space_id = CLAP_CORE_EVENT_SPACE_ID;
  header.type = type;
  header.flags = 0;
  return header;
}

clap_event_note MakeNote(uint16_t type, uint32_t time, int16_t channel, int16_t key, double velocity,
                         int16_t port, int32_t noteId)
{
  clap_event_note note{};
  note.header = CoreHeader(sizeof(clap_event_note), time, type);
  note.note_id = noteId;
  note.port_index = port;
  note.channel = channel;
  note.key = key;
  note.velocity = velocity;
  return note;
}

} // namespace

InputEvents& InputEvents::NoteOn(uint32_t time, int16_t channel, int16_t key, double velocity, int16_t port,
                                 int32_t noteId)
{
  return Add(MakeNote(CLAP_EVENT_NOTE_ON, time, channel, key, velocity, port, noteId));
}

InputEvents& InputEvents::NoteOff(uint32_t time, int16_t channel, int16_t key, double velocity, int16_t port,
                                  int32_t noteId)
{
  return Add(MakeNote(CLAP_EVENT_NOTE_OFF, time, channel, key, velocity, port, noteId));
}

InputEvents& InputEvents::Midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port)
{
  clap_event_midi midi{};
  midi.header = CoreHeader(sizeof(clap_event_midi), time, CLAP_EVENT_MIDI);
  midi.port_index = port;
  midi.data[0] = status;
  midi.data[1] = data1;
  midi.data[2] = data2;
  return Add(midi);
}

InputEvents& InputEvents::SysEx(uint32_t time, std::vector<uint8_t> bytes, uint16_t port)
{
  // The bytes move to a shared heap block because the event holds just a bare pointer to them.
  // Moving the shared_ptr later does not move the bytes, so that pointer stays good.
  auto payload = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
  clap_event_midi_sysex sysex{};
  sysex.header = CoreHeader(sizeof(clap_event_midi_sysex), time, CLAP_EVENT_MIDI_SYSEX);
  sysex.port_index = port;
  sysex.buffer = payload->data();
  sysex.size = static_cast<uint32_t>(payload->size());
  // Copies of this list share the payload, so the pointer inside the event stays valid in each of them.
  mSysExPayloads.push_back(std::move(payload));
  return Add(sysex);
}

InputEvents& InputEvents::ParamValue(uint32_t time, clap_id paramId, double value)
{
  clap_event_param_value event{};
  event.header = CoreHeader(sizeof(clap_event_param_value), time, CLAP_EVENT_PARAM_VALUE);
  event.param_id = paramId;
  event.cookie = nullptr;
  // In CLAP, -1 is a wildcard for note, port, channel and key, so the value applies to the
  // parameter as a whole. With a null cookie the plug-in must find the parameter by its id.
  event.note_id = -1;
  event.port_index = -1;
  event.channel = -1;
  event.key = -1;
  event.value = value;
  return Add(event);
}

InputEvents& InputEvents::Transport(const clap_event_transport& transport)
{
  return Add(transport);
}

InputEvents& InputEvents::Raw(const void* bytes, size_t byteCount)
{
  // Anything shorter than a header is padded with zeros to that size, so reading the header stays
  // inside the buffer. The word count rounds up: 20 bytes take (20 + 7) / 8 = 3 words, and 64-bit
  // words keep the event aligned for its double fields.
  const size_t stored = std::max(byteCount, sizeof(clap_event_header));
  std::vector<uint64_t> words((stored + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
  if (byteCount > 0) std::memcpy(words.data(), bytes, byteCount);
  mEvents.push_back(std::move(words));
  return *this;
}

const clap_event_header* InputEvents::Get(size_t index) const
{
  // An index past the end gives null, and ListGet passes that on to the plug-in.
  if (index >= mEvents.size()) return nullptr;
  return reinterpret_cast<const clap_event_header*>(mEvents[index].data());
}

// The context is set on each call, so a copied list points to itself and not to its source. The
// result is valid just while this object lives and stays in place.
const clap_input_events* InputEvents::List() const
{
  mList.ctx = const_cast<InputEvents*>(this);
  mList.size = &InputEvents::ListSize;
  mList.get = &InputEvents::ListGet;
  return &mList;
}

uint32_t InputEvents::ListSize(const clap_input_events* list)
{
  return static_cast<uint32_t>(static_cast<const InputEvents*>(list->ctx)->Size());
}

const clap_event_header* InputEvents::ListGet(const clap_input_events* list, uint32_t index)
{
  return static_cast<const InputEvents*>(list->ctx)->Get(index);
}

} // namespace testhost
