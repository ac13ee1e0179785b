/*
 * Checks what the plug-in makes of the events a host sends it: notes and raw MIDI are compared
 * with what returns on its output, parameter values with what it reports afterwards. The
 * parameterised suites derive from the Events fixture, so the instance is active before a test
 * body runs. A case pairs input events with an expected result; the body sends them through
 * Process or FlushParams and compares. Small helpers build the expectations and the events that
 * must be ignored.
 */
#include "tests/e2e/KorvaFixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace
{

using testhost::InputEvents;
using testhost::ProcessResult;
using testhost::RecordedEvent;
using ::testing::IsEmpty;

// Frames in each Process call here, and also the maximum block size passed to Activate.
constexpr uint32_t kBlock = 64;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

class Events : public e2e::KorvaTest
{
protected:
  void SetUp() override
  {
    // A skip or fatal failure in the base SetUp returns only from that function, so this one still
    // runs on. The null check keeps it from activating an instance that was not created.
    KorvaTest::SetUp();
    if (mInstance)
    {
      ASSERT_TRUE(mInstance->Activate(48000.0, 1, kBlock));
    }
  }
};

// What one note or MIDI event must come back as on the MIDI output (the plug-in echoes what it receives).
struct Echo
{
  uint16_t type;
  uint32_t time;
  int16_t channel = 0;
  int16_t key = 0;
  double velocity = 0.0;
  uint8_t midi[3] = {0, 0, 0};
};

// Takes the velocity as the 7-bit MIDI number and scales it the way the echo must carry it: 64
// becomes 64 / 127, about 0.5039, not the 0.5 that was sent.
Echo NoteEcho(uint16_t type, uint32_t time, int16_t channel, int16_t key, int velocity127)
{
  return Echo{type, time, channel, key, velocity127 / 127.0, {0, 0, 0}};
}

// The zeros in the note fields are placeholders: ExpectEcho returns before it reads them when the
// type is CLAP_EVENT_MIDI.
Echo MidiEcho(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2)
{
  return Echo{CLAP_EVENT_MIDI, time, 0, 0, 0.0, {status, data1, data2}};
}

struct EchoCase
{
  const char* name;
  InputEvents events;
  std::vector<Echo> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EchoCase. Failures then show the case name.
void PrintTo(const EchoCase& c, std::ostream* os)
{
  *os << c.name;
}

// Builds a note-on whose key, channel and velocity are all in range, so the event space is the one
// thing that can make the plug-in drop it.
InputEvents Foreign(uint16_t space)
{
  clap_event_note note{};
  note.header = {sizeof(clap_event_note), 5, space, CLAP_EVENT_NOTE_ON, 0};
  note.channel = 0;
  note.key = 60;
  note.velocity = 1.0;
  note.note_id = -1;
  return InputEvents().Add(note);
}

class EchoToMidiOutput : public Events, public ::testing::WithParamInterface<EchoCase>
{
};

// An ASSERT here leaves only this helper, so the caller goes on to the next event. The expected
// type decides which struct the event is read as.
void ExpectEcho(const RecordedEvent& actual, const Echo& expected)
{
  const clap_event_header& header = actual.Header();
  EXPECT_EQ(header.space_id, CLAP_CORE_EVENT_SPACE_ID);
  EXPECT_EQ(header.type, expected.type);
  EXPECT_EQ(header.time, expected.time);
  EXPECT_EQ(header.flags, 0u);
  if (expected.type == CLAP_EVENT_MIDI)
  {
    EXPECT_EQ(header.size, sizeof(clap_event_midi));
    const auto* midi = actual.As<clap_event_midi>();
    ASSERT_NE(midi, nullptr);
    EXPECT_EQ(midi->port_index, 0);
    EXPECT_EQ(midi->data[0], expected.midi[0]);
    EXPECT_EQ(midi->data[1], expected.midi[1]);
    EXPECT_EQ(midi->data[2], expected.midi[2]);
    return;
  }
  EXPECT_EQ(header.size, sizeof(clap_event_note));
  const auto* note = actual.As<clap_event_note>();
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->note_id, -1);
  EXPECT_EQ(note->port_index, 0);
  EXPECT_EQ(note->channel, expected.channel);
  EXPECT_EQ(note->key, expected.key);
  // Neighbouring velocities lie 1 / 127, about 0.0079, apart, so this tolerance absorbs rounding
  // in the division without accepting a wrong step.
  EXPECT_NEAR(note->velocity, expected.velocity, 1e-12);
}

TEST_P(EchoToMidiOutput, ComesBackAsTheMidiItBecame)
{
  const EchoCase& c = GetParam();
  const ProcessResult result = mInstance->Process(kBlock, c.events);
  EXPECT_EQ(result.refusedEvents, 0u);
  ASSERT_EQ(result.events.size(), c.expected.size());
  for (size_t i = 0; i < c.expected.size(); ++i)
  {
    SCOPED_TRACE("output event " + std::to_string(i));
    ExpectEcho(result.events[i], c.expected[i]);
  }
  // Nothing is left over for the next block.
  EXPECT_THAT(mInstance->Process(kBlock).events, IsEmpty());
}

// An empty expected list means the input must be dropped, as for key 128, channel 16 or the
// wildcard -1. Velocities become 7-bit: 0.5 * 127 is 63.5 and rounds to 64. A note-on must not go
// below 1, because MIDI reads a note-on with velocity 0 as a note-off. The low four bits of a
// status byte are the channel, so 0x92 returns as a note-on on channel 2. Case names become test
// names, so they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Cases, EchoToMidiOutput,
    ::testing::Values(
        EchoCase{"NoteOnFullVelocity",
                 InputEvents().NoteOn(17, 3, 60, 1.0),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 17, 3, 60, 127)}},
        EchoCase{"NoteOnHalfVelocityRoundsUp",
                 InputEvents().NoteOn(0, 0, 64, 0.5),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 0, 0, 64, 64)}},
        EchoCase{"NoteOnTinyVelocityStaysANoteOn",
                 InputEvents().NoteOn(1, 0, 60, 1e-9),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 1, 0, 60, 1)}},
        EchoCase{"NoteOnZeroVelocityStaysANoteOn",
                 InputEvents().NoteOn(1, 0, 60, 0.0),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 1, 0, 60, 1)}},
        EchoCase{"NoteOnNaNVelocityCountsAsFull",
                 InputEvents().NoteOn(2, 1, 61, kNaN),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 2, 1, 61, 127)}},
        EchoCase{"NoteOnVelocityAboveOne",
                 InputEvents().NoteOn(2, 1, 61, 3.0),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 2, 1, 61, 127)}},
        EchoCase{"NoteOffVelocityIsDropped",
                 InputEvents().NoteOff(40, 15, 127, 0.7),
                 {NoteEcho(CLAP_EVENT_NOTE_OFF, 40, 15, 127, 0)}},
        EchoCase{"LowestKeyAndChannel",
                 InputEvents().NoteOn(63, 0, 0, 1.0),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 63, 0, 0, 127)}},
        EchoCase{"NotesInTimeOrder",
                 InputEvents().NoteOn(5, 2, 40, 1.0).NoteOff(30, 2, 40),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 5, 2, 40, 127), NoteEcho(CLAP_EVENT_NOTE_OFF, 30, 2, 40, 0)}},
        EchoCase{"KeyAboveRange", InputEvents().NoteOn(0, 0, 128, 1.0).NoteOff(1, 0, 200), {}},
        EchoCase{"WildcardKey", InputEvents().NoteOn(0, 0, -1, 1.0).NoteOff(1, 0, -1), {}},
        EchoCase{"ChannelAboveRange", InputEvents().NoteOn(0, 16, 60, 1.0).NoteOff(1, 16, 60), {}},
        EchoCase{"WildcardChannel", InputEvents().NoteOn(0, -1, 60, 1.0).NoteOff(1, -1, 60), {}},
        EchoCase{"ForeignSpace", Foreign(1), {}}, EchoCase{"ForeignSpaceHigh", Foreign(0xFFFF), {}},
        EchoCase{"MidiProgramChange", InputEvents().Midi(9, 0xC3, 5, 0), {MidiEcho(9, 0xC3, 5, 0)}},
        EchoCase{"MidiController", InputEvents().Midi(12, 0xB0, 7, 100), {MidiEcho(12, 0xB0, 7, 100)}},
        EchoCase{"MidiPitchBend", InputEvents().Midi(20, 0xE0, 0, 0x50), {MidiEcho(20, 0xE0, 0, 0x50)}},
        EchoCase{"MidiNoteOnBecomesANoteEvent",
                 InputEvents().Midi(3, 0x92, 64, 100),
                 {NoteEcho(CLAP_EVENT_NOTE_ON, 3, 2, 64, 100)}},
        EchoCase{"MidiNoteOffBecomesANoteEvent",
                 InputEvents().Midi(4, 0x85, 64, 0),
                 {NoteEcho(CLAP_EVENT_NOTE_OFF, 4, 5, 64, 0)}},
        EchoCase{"SysExIsNotEchoed", InputEvents().SysEx(0, {0xF0, 0x43, 0x00, 0x09, 0xF7}), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// get_value after a parameter value event: stepped parameters store the value rounded (halves away from
// zero) and clamped into their range; the others take it as normalised 0..1.
double ExpectedValue(const clap_param_info& info, double eventValue)
{
  // Rounding comes before clamping: for parameter 7, 42.5 rounds to 43 and the result is then
  // limited to min_value..max_value. Parameter 2 takes the other path, where 1.5 becomes 1.0 and
  // -1.0 becomes 0.0.
  if (info.flags & CLAP_PARAM_IS_STEPPED)
    return std::clamp(std::round(eventValue), info.min_value, info.max_value);
  return std::clamp(eventValue, 0.0, 1.0);
}

struct ValueCase
{
  clap_id id;
  double value;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
  *os << "parameter " << c.id << " given " << c.value;
}

class ParamValueEvents : public Events, public ::testing::WithParamInterface<ValueCase>
{
};

TEST_P(ParamValueEvents, SetTheValueThatGetValueReports)
{
  const ValueCase& c = GetParam();
  const auto info = mInstance->ParamInfo(c.id);
  ASSERT_TRUE(info);
  const double expected = ExpectedValue(*info, c.value);

  const ProcessResult result = mInstance->Process(kBlock, InputEvents().ParamValue(10, c.id, c.value));
  EXPECT_EQ(result.status, CLAP_PROCESS_CONTINUE);
  const auto value = mInstance->ParamValue(c.id);
  ASSERT_TRUE(value);
  EXPECT_NEAR(*value, expected, 1e-9) << "parameter " << c.id << " given " << c.value;
}

// Parameter 2 ("Operator A Ratio", 0..32) maps these normalised values exactly; 7 ("Operator A Level") and
// 0 ("Operator A Waveform") are stepped.
INSTANTIATE_TEST_SUITE_P(Cases, ParamValueEvents,
                         ::testing::Values(ValueCase{2, 0.25}, ValueCase{2, 0.5}, ValueCase{2, 1.0},
                                           ValueCase{2, 1.5}, ValueCase{2, -1.0}, ValueCase{7, 42.4},
                                           ValueCase{7, 42.5}, ValueCase{7, 250.0}, ValueCase{7, -3.0},
                                           ValueCase{0, 3.4}, ValueCase{100, 0.75}));

TEST_F(Events, FlushAppliesParamValueEventsWhileNotProcessing)
{
  const auto info = mInstance->ParamInfo(2);
  ASSERT_TRUE(info);
  const auto pushed = mInstance->FlushParams(InputEvents().ParamValue(0, 2, 0.25));
  // A missing value turns into NaN, which is near nothing, so the check fails without
  // dereferencing an empty optional.
  EXPECT_NEAR(mInstance->ParamValue(2).value_or(kNaN), ExpectedValue(*info, 0.25), 1e-9);
  for (const RecordedEvent& event : pushed)
    EXPECT_EQ(event.Header().space_id, CLAP_CORE_EVENT_SPACE_ID);
}

// Events that must leave every parameter as it was.
struct IgnoredCase
{
  const char* name;
  InputEvents events;
};

void PrintTo(const IgnoredCase& c, std::ostream* os)
{
  *os << c.name;
}

class IgnoredParamEvents : public Events, public ::testing::WithParamInterface<IgnoredCase>
{
};

// Targets parameter 2, which does accept values in ParamValueEvents, with the ordinary in-range
// value 0.75; only space 7 marks it as foreign. The -1 fields address no particular note, port,
// channel or key.
InputEvents ForeignParamValue()
{
  clap_event_param_value event{};
  event.header = {sizeof(clap_event_param_value), 0, 7, CLAP_EVENT_PARAM_VALUE, 0};
  event.param_id = 2;
  event.note_id = -1;
  event.port_index = event.channel = event.key = -1;
  event.value = 0.75;
  return InputEvents().Add(event);
}

// Sends the same events down both routes, first through a block and then, once processing has
// stopped, through a flush. The comparison is exact, so even a tiny drift in one parameter fails.
TEST_P(IgnoredParamEvents, ChangeNoParameter)
{
  const std::vector<double> before = mInstance->ParamValues();
  ASSERT_EQ(before.size(), e2e::kParamCount);
  mInstance->Process(kBlock, GetParam().events);
  EXPECT_EQ(mInstance->ParamValues(), before);
  mInstance->StopProcessing();
  mInstance->FlushParams(GetParam().events);
  EXPECT_EQ(mInstance->ParamValues(), before);
}

InputEvents EveryParameter(double value)
{
  InputEvents events;
  for (clap_id id = 0; id < e2e::kParamCount; ++id)
    events.ParamValue(id, id, value);
  return events;
}

// Finite values outside the range are clamped, as the cases of ParamValueEvents show, but NaN and
// the infinities must be ignored outright. kParamCount is the first id past the end, because ids
// run from 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredParamEvents,
    ::testing::Values(IgnoredCase{"IdAtCount", InputEvents().ParamValue(0, e2e::kParamCount, 0.5)},
                      IgnoredCase{"IdFarAbove", InputEvents().ParamValue(0, 5000, 0.5)},
                      IgnoredCase{"InvalidId", InputEvents().ParamValue(0, CLAP_INVALID_ID, 0.5)},
                      IgnoredCase{"NaNEverywhere", EveryParameter(kNaN)},
                      IgnoredCase{"InfinityEverywhere", EveryParameter(kInf)},
                      IgnoredCase{"MinusInfinityEverywhere", EveryParameter(-kInf)},
                      IgnoredCase{"ForeignSpace", ForeignParamValue()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
