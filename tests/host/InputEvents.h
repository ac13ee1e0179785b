#pragma once

#include "platform/clap/clap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace testhost
{

// The events a test hands to one process or flush call, in the order given. Built before the call, so the
// plug-in reads from memory that stays put and nothing is allocated while it runs.
class InputEvents
{
public:
  InputEvents& NoteOn(uint32_t time, int16_t channel, int16_t key, double velocity, int16_t port = 0,
                      int32_t noteId = -1);
  InputEvents& NoteOff(uint32_t time, int16_t channel, int16_t key, double velocity = 0.0, int16_t port = 0,
                       int32_t noteId = -1);
  InputEvents& Midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port = 0);
  InputEvents& SysEx(uint32_t time, std::vector<uint8_t> bytes, uint16_t port = 0);
  InputEvents& ParamValue(uint32_t time, clap_id paramId, double value);
  InputEvents& Transport(const clap_event_transport& transport);

  // Any event as the test built it: header fields (size, space, type) are not touched.
  template <class Event> InputEvents& Add(const Event& event) { return Raw(&event, sizeof(Event)); }

  // Arbitrary bytes presented as one event. The stored copy is never shorter than a header, so a header
  // that lies about its size cannot make the plug-in read outside this list's memory.
  InputEvents& Raw(const void* bytes, size_t byteCount);

  size_t Size() const { return mEvents.size(); }
  const clap_event_header* Get(size_t index) const;

  // A CLAP view of these events; valid while this object lives and is not changed.
  const clap_input_events* List() const;

private:
  static uint32_t ListSize(const clap_input_events* list);
  static const clap_event_header* ListGet(const clap_input_events* list, uint32_t index);

  // 8-byte words keep every event aligned as its struct requires.
  std::vector<std::vector<uint64_t>> mEvents;
  std::vector<std::shared_ptr<const std::vector<uint8_t>>> mSysExPayloads;
  mutable clap_input_events mList{};
};

} // namespace testhost
