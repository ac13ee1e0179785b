/*
 * Records the events a plug-in pushes into storage allocated beforehand. The C callback finds its
 * object through the list's ctx, and Push copies the event into the next slot and any SysEx
 * payload into one shared byte pool. Events later turns the slots into independent records,
 * allocating only then.
 */
#include "tests/host/OutputEvents.h"

#include <cstring>

namespace testhost
{

OutputEvents::OutputEvents(size_t capacity, size_t sysexBytes) : mSlots(capacity), mSysEx(sysexBytes, 0)
{
  mList.ctx = this;
  mList.try_push = &OutputEvents::TryPush;
}

bool OutputEvents::TryPush(const clap_output_events* list, const clap_event_header* event)
{
  return static_cast<OutputEvents*>(list->ctx)->Push(event);
}

bool OutputEvents::Push(const clap_event_header* event)
{
  // The null test must come first, as the others read the event. Sizes from one header up to
  // kMaxEventBytes pass.
  if (event == nullptr || event->size < sizeof(clap_event_header) || event->size > kMaxEventBytes ||
      mCount == mSlots.size())
  {
    ++mRefused;
    return false;
  }

  // The slot counts only once mCount is raised at the end, so a push refused below leaves nothing
  // behind and the next one overwrites it.
  Slot& slot = mSlots[mCount];
  slot.size = event->size;
  std::memcpy(slot.bytes.data(), event, event->size);
  slot.sysexOffset = 0;
  slot.sysexSize = 0;

  if (event->space_id == CLAP_CORE_EVENT_SPACE_ID && event->type == CLAP_EVENT_MIDI_SYSEX &&
      event->size >= sizeof(clap_event_midi_sysex))
  {
    const auto* sysex = reinterpret_cast<const clap_event_midi_sysex*>(event);
    if (sysex->size > 0 && sysex->buffer == nullptr)
    {
      ++mRefused;
      return false;
    }
    // Comparing with the remaining room avoids an overflowing sum: with 65000 of 65536 bytes used,
    // 536 remain and 600 are refused.
    if (sysex->size > mSysEx.size() - mSysExUsed)
    {
      ++mRefused;
      return false;
    }
    if (sysex->size > 0) std::memcpy(mSysEx.data() + mSysExUsed, sysex->buffer, sysex->size);
    slot.sysexOffset = mSysExUsed;
    slot.sysexSize = sysex->size;
    mSysExUsed += sysex->size;
  }

  ++mCount;
  return true;
}

std::vector<RecordedEvent> OutputEvents::Events() const
{
  std::vector<RecordedEvent> events;
  events.reserve(mCount);
  for (size_t i = 0; i < mCount; ++i)
  {
    const Slot& slot = mSlots[i];
    RecordedEvent event;
    event.size = slot.size;
    // Rounds up to whole words: 20 bytes need (20 + 7) / 8 = 3.
    event.words.assign((slot.size + sizeof(uint64_t) - 1) / sizeof(uint64_t), 0);
    std::memcpy(event.words.data(), slot.bytes.data(), slot.size);
    // Offset and size are both 0 for other events, which gives an empty range.
    event.sysex.assign(mSysEx.begin() + static_cast<std::ptrdiff_t>(slot.sysexOffset),
                       mSysEx.begin() + static_cast<std::ptrdiff_t>(slot.sysexOffset + slot.sysexSize));
    events.push_back(std::move(event));
  }
  return events;
}

} // namespace testhost
