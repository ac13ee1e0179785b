/*
 * Feeds the plug-in random, malformed, missing and excessive input events and checks that its
 * output and parameters stay valid. EventFuzzer builds the lists, the BadEvents fixture activates
 * an instance for blocks of up to 256 frames, and ExpectWellFormed and ExpectSaneParameters judge
 * the results. Fixed seeds make a failing block or round repeatable, as long as the order of
 * random draws stays the same. A fatal assertion inside a helper leaves just that helper, so the
 * loops test HasFatalFailure themselves.
 */
#include "tests/e2e/KorvaFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{

using testhost::InputEvents;
using testhost::ProcessOptions;
using testhost::ProcessResult;
using testhost::RecordedEvent;

constexpr uint32_t kMaxFrames = 256;

// Builds random events of every kind, in and out of the core space, with fields in and out of range. Each
// is stored in memory as large as the largest core event, so a header that lies about its size cannot make
// the plug-in read outside the list; what is tested is the plug-in's handling of the values.
class EventFuzzer
{
public:
  explicit EventFuzzer(uint32_t seed) : mRandom(seed) {}

  // The list may be empty, and event times are drawn independently, so this loop puts them in no
  // order.
  InputEvents Events(uint32_t frames)
  {
    InputEvents events;
    for (int count = Pick(0, 40); count > 0; --count)
      AddOne(events, frames);
    return events;
  }

  // One block in ten is longer than the activated maximum, from 257 to 1024 frames; the others run
  // from 0 to 256, so empty blocks occur too.
  uint32_t Frames()
  {
    return Chance(10) ? uint32_t(Pick(kMaxFrames + 1, 4 * kMaxFrames)) : uint32_t(Pick(0, kMaxFrames));
  }

private:
  // Both ends are included, so Chance(10) is true for the draws 0 to 9 out of 0 to 99.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(mRandom); }
  bool Chance(int percent) { return Pick(0, 99) < percent; }

  // Half of the draws are special: NaN, an infinity, a huge finite number or the smallest
  // denormal. The rest lie from -2 to 3, so they fall on both sides of a 0 to 1 range.
  double Value()
  {
    switch (Pick(0, 7))
    {
    case 0:
      return std::numeric_limits<double>::quiet_NaN();
    case 1:
      return Chance(50) ? HUGE_VAL : -HUGE_VAL;
    case 2:
      return Chance(50) ? 1e300 : -1e300;
    case 3:
      return std::numeric_limits<double>::denorm_min();
    default:
      return std::uniform_real_distribution<double>(-2.0, 3.0)(mRandom);
    }
  }

  int16_t Small(int low, int high) { return static_cast<int16_t>(Pick(low, high)); }

  void AddOne(InputEvents& events, uint32_t frames)
  {
    // Zeroed, so fields not set below, such as a parameter event's cookie, are null or 0. The
    // alignment suits the event structs this buffer is cast to.
    alignas(8) uint8_t storage[128] = {};
    auto* header = reinterpret_cast<clap_event_header*>(storage);
    // 0 to 12 are the core event types handled below; anything higher takes the default branch.
    const uint16_t type = static_cast<uint16_t>(Chance(90) ? Pick(0, 12) : Pick(13, 0xFFFF));
    header->type = type;
    header->space_id = static_cast<uint16_t>(Chance(85) ? CLAP_CORE_EVENT_SPACE_ID : Pick(1, 0xFFFF));
    // The upper end is included, so an event can sit at time == frames, one past the last sample;
    // one in ten may lie far beyond the block.
    header->time =
        Chance(90) ? uint32_t(Pick(0, int(frames))) : uint32_t(Pick(0, std::numeric_limits<int>::max()));
    header->flags = static_cast<uint32_t>(Pick(0, 3));

    uint32_t size = sizeof(clap_event_header);
    switch (type)
    {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE:
    case CLAP_EVENT_NOTE_END:
    {
      auto* note = reinterpret_cast<clap_event_note*>(storage);
      // -1 is CLAP's wildcard, so the ranges here cover wildcards, valid values and numbers
      // outside on both sides.
      note->note_id = Pick(-2, 100);
      note->port_index = Small(-2, 3);
      note->channel = Small(-3, 20);
      note->key = Small(-5, 200);
      note->velocity = Value();
      size = sizeof(clap_event_note);
      break;
    }
    case CLAP_EVENT_NOTE_EXPRESSION:
    {
      auto* expression = reinterpret_cast<clap_event_note_expression*>(storage);
      expression->expression_id = Pick(-1, 10);
      expression->note_id = Pick(-2, 100);
      expression->port_index = Small(-2, 3);
      expression->channel = Small(-3, 20);
      expression->key = Small(-5, 200);
      expression->value = Value();
      size = sizeof(clap_event_note_expression);
      break;
    }
    case CLAP_EVENT_PARAM_VALUE:
    case CLAP_EVENT_PARAM_MOD:
    {
      auto* param = reinterpret_cast<clap_event_param_value*>(storage);
      // Four in five ids are small; the others split evenly between the invalid id and one drawn
      // from up to 2^30.
      param->param_id =
          Chance(80) ? clap_id(Pick(0, 110)) : (Chance(50) ? CLAP_INVALID_ID : clap_id(Pick(0, 1 << 30)));
      param->note_id = -1;
      param->port_index = param->channel = param->key = -1;
      param->value = Value(); // the amount of a modulation event sits at the same offset
      size = sizeof(clap_event_param_value);
      break;
    }
    case CLAP_EVENT_PARAM_GESTURE_BEGIN:
    case CLAP_EVENT_PARAM_GESTURE_END:
      reinterpret_cast<clap_event_param_gesture*>(storage)->param_id = clap_id(Pick(0, 200));
      size = sizeof(clap_event_param_gesture);
      break;
    case CLAP_EVENT_TRANSPORT:
    {
      auto* transport = reinterpret_cast<clap_event_transport*>(storage);
      transport->flags = static_cast<uint32_t>(Pick(0, 255));
      // Song positions are fixed point with 31 fractional bits: a 32-bit draw shifted by 20 stays
      // below 2^52, or about two million beats.
      transport->song_pos_beats = static_cast<int64_t>(mRandom()) << 20;
      transport->song_pos_seconds = static_cast<int64_t>(mRandom()) << 20;
      transport->tempo = Value() * 200.0;
      transport->tempo_inc = Value();
      transport->bar_start = static_cast<int64_t>(mRandom());
      transport->bar_number = Pick(-10, 1000);
      // Zero is possible for both parts of the time signature, which would catch a division by
      // either.
      transport->tsig_num = static_cast<uint16_t>(Pick(0, 64));
      transport->tsig_denom = static_cast<uint16_t>(Pick(0, 64));
      size = sizeof(clap_event_transport);
      break;
    }
    case CLAP_EVENT_MIDI:
    {
      auto* midi = reinterpret_cast<clap_event_midi*>(storage);
      midi->port_index = static_cast<uint16_t>(Pick(0, 3));
      for (uint8_t& byte : midi->data)
        byte = static_cast<uint8_t>(Pick(0, 255));
      size = sizeof(clap_event_midi);
      break;
    }
    case CLAP_EVENT_MIDI_SYSEX:
    {
      // One in ten is long, from 513 to 3000 bytes; the others have 0 to 40, so an empty message
      // occurs too.
      std::vector<uint8_t> bytes(static_cast<size_t>(Chance(10) ? Pick(513, 3000) : Pick(0, 40)));
      for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(Pick(0, 255));
      // Half of the non-empty messages get proper start and end bytes. A one-byte message ends up
      // as 0xF7 alone, because the second write lands on the same byte.
      if (!bytes.empty() && Chance(50))
      {
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
      }
      // A SysEx event refers to bytes stored outside the struct, so the list's own method adds it.
      // Only the time carries over: the random space, flags and false size are not used for this
      // type.
      events.SysEx(header->time, std::move(bytes));
      return;
    }
    case CLAP_EVENT_MIDI2:
    {
      auto* midi2 = reinterpret_cast<clap_event_midi2*>(storage);
      for (uint32_t& word : midi2->data)
        word = static_cast<uint32_t>(mRandom());
      size = sizeof(clap_event_midi2);
      break;
    }
    default:
      for (size_t i = sizeof(clap_event_header); i < sizeof(storage); ++i)
        storage[i] = static_cast<uint8_t>(Pick(0, 255));
      size = static_cast<uint32_t>(Pick(0, sizeof(storage)));
      break;
    }
    // Now and then the header lies about the size, down to less than a header.
    header->size = Chance(85) ? size : static_cast<uint32_t>(Pick(0, sizeof(storage)));
    events.Raw(storage, sizeof(storage));
  }

  std::mt19937 mRandom;
};

// What the plug-in hands back must be well formed whatever it was given.
void ExpectWellFormed(const ProcessResult& result)
{
  EXPECT_EQ(result.refusedEvents, 0u);
  for (const RecordedEvent& event : result.events)
  {
    const clap_event_header& header = event.Header();
    ASSERT_EQ(header.space_id, CLAP_CORE_EVENT_SPACE_ID);
    if (header.type == CLAP_EVENT_NOTE_ON || header.type == CLAP_EVENT_NOTE_OFF)
    {
      const auto* note = event.As<clap_event_note>();
      ASSERT_NE(note, nullptr);
      EXPECT_EQ(header.size, sizeof(clap_event_note));
      EXPECT_TRUE(note->channel >= 0 && note->channel <= 15) << note->channel;
      EXPECT_TRUE(note->key >= 0 && note->key <= 127) << note->key;
      // NaN fails this too, since any comparison with it is false.
      EXPECT_TRUE(note->velocity >= 0.0 && note->velocity <= 1.0) << note->velocity;
    }
    else if (header.type == CLAP_EVENT_MIDI)
    {
      EXPECT_EQ(header.size, sizeof(clap_event_midi));
    }
    else if (header.type == CLAP_EVENT_MIDI_SYSEX)
    {
      EXPECT_EQ(header.size, sizeof(clap_event_midi_sysex));
    }
  }
  for (const auto& channel : result.outputs)
    for (double sample : channel)
      ASSERT_TRUE(std::isfinite(sample));
}

class BadEvents : public e2e::KorvaTest
{
protected:
  void SetUp() override
  {
    KorvaTest::SetUp();
    // The base set-up can leave no instance, and then there is nothing to activate.
    if (mInstance)
    {
      ASSERT_TRUE(mInstance->Activate(44100.0, 1, kMaxFrames));
    }
  }

  void ExpectSaneParameters()
  {
    for (uint32_t index = 0; index < mInstance->ParamCount(); ++index)
    {
      const auto info = mInstance->ParamInfo(index);
      const auto value = mInstance->ParamValue(index);
      ASSERT_TRUE(info && value);
      ASSERT_TRUE(std::isfinite(*value)) << "parameter " << index;
      ASSERT_GE(*value, info->min_value) << "parameter " << index;
      ASSERT_LE(*value, info->max_value) << "parameter " << index;
    }
  }
};

TEST_F(BadEvents, RandomEventListsNeverCrash)
{
  EventFuzzer fuzzer(0x4B6F7276);
  for (int block = 0; block < 400; ++block)
  {
    SCOPED_TRACE("block " + std::to_string(block));
    // Drawn before the events because their times are spread over this length.
    const uint32_t frames = fuzzer.Frames();
    ProcessOptions options;
    // Alternates between 32-bit and 64-bit audio buffers.
    options.use64 = block % 2 == 1;
    ExpectWellFormed(mInstance->Process(frames, fuzzer.Events(frames), options));
    ExpectSaneParameters();
    if (HasFatalFailure()) return;
  }
}

TEST_F(BadEvents, RandomEventListsThroughFlushNeverCrash)
{
  EventFuzzer fuzzer(0x464C5553);
  for (int round = 0; round < 200; ++round)
  {
    SCOPED_TRACE("round " + std::to_string(round));
    // A flush has no block length; 64 just sets the spread of the event times.
    for (const RecordedEvent& event : mInstance->FlushParams(fuzzer.Events(64)))
      ASSERT_EQ(event.Header().space_id, CLAP_CORE_EVENT_SPACE_ID);
    ExpectSaneParameters();
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(mInstance->Process(64).status, CLAP_PROCESS_CONTINUE);
}

TEST_F(BadEvents, NullEventListsAreHarmless)
{
  ProcessOptions options;
  options.nullInputEvents = true;
  options.nullOutputEvents = true;
  EXPECT_EQ(mInstance->Process(64, {}, options).status, CLAP_PROCESS_CONTINUE);

  const auto* params = mInstance->Extensions().params;
  ASSERT_NE(params, nullptr);
  // The calls below go straight to the plug-in, and CLAP forbids a flush that overlaps processing.
  mInstance->StopProcessing();
  testhost::OutputEvents output;
  params->flush(mInstance->Plugin(), nullptr, output.List());
  // The temporary list lives until the end of this statement, so its pointer stays valid
  // throughout the call.
  params->flush(mInstance->Plugin(), InputEvents().ParamValue(0, 2, 0.5).List(), nullptr);
  EXPECT_TRUE(e2e::IsExactSilence(mInstance->Process(64), 2));
}

TEST_F(BadEvents, FloodOfMidiInOneBlockIsHandled)
{
  InputEvents events;
  // Adds 6000 events whose times wrap round within the block. For i = 300 both fall at frame 44 on
  // channel 12, with key 44 and controller value 44.
  for (uint32_t i = 0; i < 3000; ++i)
    events.NoteOn(i % kMaxFrames, static_cast<int16_t>(i % 16), static_cast<int16_t>(i % 128), 0.8)
        .Midi(i % kMaxFrames, static_cast<uint8_t>(0xB0 | (i % 16)), 7, static_cast<uint8_t>(i % 128));
  ProcessOptions options;
  // Leaves room for far more events than went in, as ExpectWellFormed accepts no refused output.
  options.outputEventCapacity = 16384;
  const ProcessResult flood = mInstance->Process(kMaxFrames, events, options);
  ExpectWellFormed(flood);
  // Every message fell inside the block, so nothing may be left over for the next one.
  const ProcessResult after = mInstance->Process(kMaxFrames);
  ExpectWellFormed(after);
  EXPECT_EQ(after.events.size(), 0u);
}

} // namespace
