#pragma once

#include "platform/clap/clap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testhost
{

// One event the plug-in pushed, copied by value (SysEx bytes included), so it outlives the call.
struct RecordedEvent
{
  uint32_t size = 0;           // header.size as pushed; that many bytes were copied
  std::vector<uint64_t> words; // the copy, 8-byte aligned, never shorter than a header
  std::vector<uint8_t> sysex;  // the bytes a SysEx event pointed at

  const clap_event_header& Header() const
  {
    return *reinterpret_cast<const clap_event_header*>(words.data());
  }
  bool IsCore(uint16_t type) const
  {
    return Header().space_id == CLAP_CORE_EVENT_SPACE_ID && Header().type == type;
  }

  // The event as its struct, or null when fewer bytes were pushed than the struct holds.
  template <class Event> const Event* As() const
  {
    if (size < sizeof(Event)) return nullptr;
    return reinterpret_cast<const Event*>(words.data());
  }
};

// An output event list that records every event pushed. Storage is reserved up front, so a push from the
// audio thread does not allocate; a full list refuses the push (try_push returns false).
class OutputEvents
{
public:
  static constexpr size_t kMaxEventBytes = 256;

  explicit OutputEvents(size_t capacity = 4096, size_t sysexBytes = 1 << 16);
  OutputEvents(const OutputEvents&) = delete;
  OutputEvents& operator=(const OutputEvents&) = delete;

  const clap_output_events* List() const { return &mList; }

  size_t Size() const { return mCount; }
  // Pushes refused: the list was full, or the event was null or had a size no event can have.
  size_t Refused() const { return mRefused; }
  std::vector<RecordedEvent> Events() const;

private:
  struct Slot
  {
    uint32_t size = 0;
    alignas(8) std::array<uint8_t, kMaxEventBytes> bytes{};
    size_t sysexOffset = 0;
    size_t sysexSize = 0;
  };

  static bool TryPush(const clap_output_events* list, const clap_event_header* event);
  bool Push(const clap_event_header* event);

  std::vector<Slot> mSlots;
  size_t mCount = 0;
  std::vector<uint8_t> mSysEx;
  size_t mSysExUsed = 0;
  size_t mRefused = 0;
  clap_output_events mList{};
};

} // namespace testhost
