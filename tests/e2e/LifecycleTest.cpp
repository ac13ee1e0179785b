/*
 * Loads the plug-in module, creates instances against test hosts that offer different extensions,
 * and checks that creation, activation, processing and destruction work in each case. The usual
 * path is module, then host, then instance, a short block that must be silent because no note is
 * played, and then destruction. The host records forbidden calls as it goes, so many tests destroy
 * the instance first and read the violations last, which brings calls made during destruction into
 * the check. The parameterised suites run one test body over a table of host options or first
 * calls.
 */
#include "tests/e2e/KorvaFixture.h"

#include <gmock/gmock.h>

#include "engine/patch/KorvaParameters.h"
#include "tests/e2e/PresetFolder.h"

#include <chrono>
#include <latch>
#include <thread>

namespace
{

using testhost::Host;
using testhost::HostOptions;
using testhost::Instance;
using testhost::TrackInfoMode;
using ::testing::IsEmpty;

TEST(Lifecycle, InstancesCreatedAndDestroyedRepeatedly)
{
  // GTEST_SKIP returns only from the function it stands in, so this macro belongs in the test body
  // itself; inside a helper, the test would carry on after the skip.
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  for (int round = 0; round < 12; ++round)
  {
    // Declared before the instance, so that the host outlives it even when an ASSERT leaves the
    // body early: locals are destroyed in reverse order.
    Host host;
    auto instance = e2e::CreateInstance(*module, host);
    ASSERT_TRUE(instance) << "round " << round;
    // Some rounds end right after init, some after processing, some while processing.
    if (round % 3 != 0)
    {
      // Every activation gets a different sample rate: round 1 runs at 48900 Hz, round 2 at 53700
      // Hz, round 11 at 96900 Hz.
      ASSERT_TRUE(instance->Activate(44100.0 + 4800.0 * round, 1, 256));
      EXPECT_TRUE(e2e::IsExactSilence(instance->Process(256), 2)) << "round " << round;
      // Rounds 1, 4, 7 and 10 deactivate first; rounds 2, 5, 8 and 11 go to the reset below still
      // active, so destruction has to cope with both states.
      if (round % 3 == 1) instance->Deactivate();
    }
    instance.reset();
    EXPECT_THAT(host.Violations(), IsEmpty()) << "round " << round;
  }
}

TEST(Lifecycle, TwoInstancesCreatedAtOnceFromTwoThreads)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);

  // Each thread fills an element of its own, so no lock is needed; the main thread reads them only
  // after both joins. The defaults are failures, so a thread that gives up early is reported by
  // the checks at the end.
  struct Outcome
  {
    bool created = false;
    bool activated = false;
    bool silent = false;
    std::vector<std::string> violations;
  };
  Outcome outcomes[2];
  // Holds both threads until each has its host ready, so that the two creations overlap as closely
  // as possible instead of running one after the other.
  std::latch start(2);
  auto run = [&](Outcome& outcome)
  {
    Host host; // each thread is the main thread of its own host
    start.arrive_and_wait();
    // Calls Create directly and records the result, unlike the other tests' CreateInstance, which
    // fails the current test by itself; here the checks are left to the main thread.
    auto instance = Instance::Create(*module, host);
    outcome.created = instance != nullptr;
    if (!instance) return;
    outcome.activated = instance->Activate(48000.0, 1, 128);
    if (outcome.activated) outcome.silent = bool(e2e::IsExactSilence(instance->Process(128), 2));
    // The instance goes on the thread that created it, and before the violations are copied,
    // because the host ends with this lambda.
    instance.reset();
    outcome.violations = host.Violations();
  };
  std::thread first(run, std::ref(outcomes[0]));
  std::thread second(run, std::ref(outcomes[1]));
  first.join();
  second.join();

  for (const Outcome& outcome : outcomes)
  {
    EXPECT_TRUE(outcome.created);
    EXPECT_TRUE(outcome.activated);
    EXPECT_TRUE(outcome.silent);
    EXPECT_THAT(outcome.violations, IsEmpty());
  }
}

TEST(Lifecycle, OffersItsExtensionsAndNoOthers)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  Host host;
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);

  const testhost::PluginExtensions& ext = instance->Extensions();
  EXPECT_NE(ext.params, nullptr);
  EXPECT_NE(ext.state, nullptr);
  EXPECT_NE(ext.latency, nullptr);
  EXPECT_NE(ext.tail, nullptr);
  EXPECT_NE(ext.render, nullptr);
  EXPECT_NE(ext.audioPorts, nullptr);
  EXPECT_NE(ext.audioPortsConfig, nullptr);
  EXPECT_NE(ext.notePorts, nullptr);
  EXPECT_NE(ext.timerSupport, nullptr);
  // The editor window and its X connection's descriptor.
  EXPECT_NE(ext.gui, nullptr);
  EXPECT_NE(ext.posixFdSupport, nullptr);
  // The first three ids are near misses: an empty one, a known id with a trailing space, and one
  // in capitals. They would be answered if ids were compared loosely or by prefix. The rest are
  // well-formed ids that the plug-in does not offer.
  for (const char* id : {"", "clap.params ", "CLAP.PARAMS", "clap.voice-info", "clap.note-name",
                         CLAP_EXT_AUDIO_PORTS_CONFIG_INFO, CLAP_EXT_TRACK_INFO, CLAP_EXT_LOG})
    EXPECT_EQ(instance->Extension(id), nullptr) << '"' << id << '"';
}

// What the host offers for track info must never change the plug-in's ports; a record without get is
// reported as host misbehaviour.
struct TrackInfoCase
{
  const char* name;
  TrackInfoMode mode;
  int32_t channels;
  // Whether the host offers a log. Without one a misbehaving host cannot be told, so
  // WithoutGetOrLog expects no report although its record is as incomplete as WithoutGet's.
  bool hostLog;
  bool reportsMisbehaviour;
};

// GoogleTest finds this function by argument-dependent lookup and prints the case's name in
// failure messages instead of its raw bytes.
void PrintTo(const TrackInfoCase& c, std::ostream* os)
{
  *os << c.name;
}

class TrackInfo : public ::testing::TestWithParam<TrackInfoCase>
{
};

TEST_P(TrackInfo, KeepsTheStereoOutput)
{
  KORVA_REQUIRE_MODULE();
  const TrackInfoCase& c = GetParam();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  HostOptions options;
  options.trackInfo = c.mode;
  options.trackChannelCount = c.channels;
  options.log = c.hostLog;
  Host host(options);
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);

  const auto* ports = instance->Extensions().audioPorts;
  ASSERT_NE(ports, nullptr);
  EXPECT_EQ(ports->count(instance->Plugin(), true), 0u);
  ASSERT_EQ(ports->count(instance->Plugin(), false), 1u);
  clap_audio_port_info info{};
  ASSERT_TRUE(ports->get(instance->Plugin(), 0, false, &info));
  EXPECT_EQ(info.channel_count, 2u);

  // Counted rather than merely looked for, so that a report made twice fails as well as a missing
  // one.
  int misbehaviourReports = 0;
  for (const auto& message : host.LogMessages())
    if (message.severity == CLAP_LOG_HOST_MISBEHAVING &&
        message.text == "clap_host_track_info is partially implemented")
      ++misbehaviourReports;
  EXPECT_EQ(misbehaviourReports, c.reportsMisbehaviour ? 1 : 0);

  ASSERT_TRUE(instance->Activate());
  EXPECT_TRUE(e2e::IsExactSilence(instance->Process(64), 2));
  EXPECT_THAT(host.Violations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Modes, TrackInfo,
    ::testing::Values(TrackInfoCase{"Absent", TrackInfoMode::Absent, 2, true, false},
                      TrackInfoCase{"Stereo", TrackInfoMode::Complete, 2, true, false},
                      TrackInfoCase{"Mono", TrackInfoMode::Complete, 1, true, false},
                      TrackInfoCase{"NoChannels", TrackInfoMode::Complete, 0, true, false},
                      TrackInfoCase{"Surround", TrackInfoMode::Complete, 6, true, false},
                      TrackInfoCase{"WithoutGet", TrackInfoMode::WithoutGet, 2, true, true},
                      TrackInfoCase{"WithoutGetOrLog", TrackInfoMode::WithoutGet, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, WorksWithAHostThatOffersNoExtensions)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  HostOptions options;
  options.log = options.threadCheck = options.params = options.timerSupport = options.posixFdSupport =
      options.gui = false;
  options.trackInfo = TrackInfoMode::Absent;
  Host host(options);
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);

  ASSERT_TRUE(instance->Activate());
  // The parameter change arrives in the same block that must be silent, so event handling runs
  // without host extensions while no note sounds.
  EXPECT_TRUE(e2e::IsExactSilence(instance->Process(64, testhost::InputEvents().ParamValue(0, 2, 0.25)), 2));
  // A state saved under this host must also load again, with no params extension there to be told
  // of the values.
  const auto state = instance->SaveState();
  ASSERT_TRUE(state);
  EXPECT_TRUE(instance->LoadState(*state));
  instance->PumpMainThread();
}

// The 20 ms idle tick runs on the host's timer when the host has one. A host may know the plug-in's
// timer-support only once init has returned (the CLAP reference host aborts on a timer registered
// earlier), so the timer is registered at the first main-thread callback, activation or editor creation.
enum class FirstCall
{
  // The call that comes first after init; each of them alone must be enough to get the timer
  // registered.
  MainThreadCallback,
  Activate,
  GuiCreate,
};

struct IdleTimerCase
{
  const char* name;
  // When true, the host knows the plug-in's extensions only after init has returned, so a timer
  // registered during init would be recorded as a violation.
  bool pluginExtensionsAfterInit;
  FirstCall first;
};

class IdleTimer : public ::testing::TestWithParam<IdleTimerCase>
{
};

TEST_P(IdleTimer, RegisteredOnceTheHostKnowsTheTimerSupport)
{
  KORVA_REQUIRE_MODULE();
  const IdleTimerCase& c = GetParam();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  HostOptions options;
  options.pluginExtensionsAfterInit = c.pluginExtensionsAfterInit;
  Host host(options);
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);
  EXPECT_THAT(host.Violations(), IsEmpty()) << "a host call the host could not answer during init";
  EXPECT_GE(host.CallbackRequests(), 1)
      << "init's ask for the callback that starts the tick reaches the host once init returned";

  switch (c.first)
  {
  case FirstCall::MainThreadCallback:
    EXPECT_GE(instance->PumpMainThread(), 1);
    break;
  case FirstCall::Activate:
    ASSERT_TRUE(instance->Activate());
    break;
  case FirstCall::GuiCreate:
    ASSERT_NE(instance->Extensions().gui, nullptr);
    ASSERT_TRUE(instance->Extensions().gui->create(instance->Plugin(), CLAP_WINDOW_API_X11, false));
    break;
  }
  const auto timers = host.Timers();
  // Exactly one timer: none would mean that the first call did not start the tick, two that it was
  // registered again.
  ASSERT_EQ(timers.size(), 1u);
  EXPECT_EQ(timers[0].periodMs, 20u);
  EXPECT_EQ(instance->PumpTimers(), 1);

  // Whatever comes next registers nothing more.
  instance->PumpMainThread();
  // The Activate case is already active here; the other two activate now, which gives them a
  // second chance to register a timer wrongly.
  if (!instance->Active())
  {
    ASSERT_TRUE(instance->Activate());
  }
  // Counts registrations over the host's life, so a timer removed and registered again would show
  // here, though the list of current timers would still hold one.
  EXPECT_EQ(host.TimerRegistrations(), 1);
  EXPECT_TRUE(e2e::IsExactSilence(instance->Process(64), 2));

  // An editor that was created is destroyed before its instance.
  if (c.first == FirstCall::GuiCreate) instance->Extensions().gui->destroy(instance->Plugin());
  instance.reset();
  EXPECT_THAT(host.Timers(), IsEmpty()) << "the timer outlived its instance";
  EXPECT_THAT(host.Violations(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, IdleTimer,
    ::testing::Values(IdleTimerCase{"AnswersDuringInit_MainThreadFirst", false, FirstCall::MainThreadCallback},
                      IdleTimerCase{"AnswersDuringInit_ActivateFirst", false, FirstCall::Activate},
                      IdleTimerCase{"AnswersDuringInit_GuiFirst", false, FirstCall::GuiCreate},
                      IdleTimerCase{"LearnsAfterInit_MainThreadFirst", true, FirstCall::MainThreadCallback},
                      IdleTimerCase{"LearnsAfterInit_ActivateFirst", true, FirstCall::Activate},
                      IdleTimerCase{"LearnsAfterInit_GuiFirst", true, FirstCall::GuiCreate}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, IdleTickAsksForMainThreadCallbacksWithoutAHostTimer)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  HostOptions options;
  options.timerSupport = false;
  Host host(options);
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);

  // Three callbacks are wanted because the first may only answer the request made in init; further
  // ones show that the asking goes on. The loop stops as soon as it has them, and the five seconds
  // limit only a failing run.
  int calls = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (calls < 3 && std::chrono::steady_clock::now() < deadline)
  {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    calls += instance->PumpMainThread();
  }
  EXPECT_GE(calls, 3) << "no main-thread callbacks asked for";
  instance.reset();
  // The helper that asks for callbacks must be gone with the instance.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_THAT(host.Violations(), IsEmpty());
}

// A preset in the Presets folder is loaded while the instance is built, and its every value change
// wants the host told. Whatever the host offers, nothing of that reaches it before init has returned:
// the host records every call made inside create_plugin, and every request made inside init.
struct HostModeCase
{
  const char* name;
  HostOptions options;
};

void PrintTo(const HostModeCase& c, std::ostream* os)
{
  *os << c.name;
}

// The table below needs this as an expression, and a chained assignment cannot be written in a
// braced initialiser.
HostOptions WithoutAnyExtension()
{
  HostOptions options;
  options.log = options.threadCheck = options.params = options.timerSupport = options.posixFdSupport =
      options.gui = false;
  options.trackInfo = TrackInfoMode::Absent;
  return options;
}

class HostMode : public ::testing::TestWithParam<HostModeCase>
{
};

TEST_P(HostMode, NoHostCallBeforeInitReturnsWithAPresetToLoad)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  e2e::OwnDataHome home;
  ASSERT_TRUE(home.Ready());
  // The preset has to be on disk before the instance is created, since it is loaded while the
  // instance is built.
  ASSERT_TRUE(home.WritePreset("Bright", {{kParamAlgorithm, 3.0}, {kParamFeedback, 40.0}}));

  Host host(GetParam().options);
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);
  EXPECT_THAT(host.Violations(), IsEmpty());
  EXPECT_EQ(instance->ParamValue(kParamAlgorithm), 3.0) << "the preset is the instance's patch";

  // What was asked for before init reaches the host afterwards, and the instance goes on as usual.
  instance->PumpMainThread();
  // False for NoParams and NoExtensions: those hosts cannot be asked for a flush, so only the
  // patch value checked above shows that the preset was loaded.
  if (GetParam().options.params)
  {
    EXPECT_GE(host.ParamFlushRequests(), 1);
    // Stays true once the algorithm's event with value 3.0 has been seen, so its place among the
    // flushed events does not matter.
    bool told = false;
    for (const testhost::RecordedEvent& e : instance->FlushParams())
      if (const auto* value = e.As<clap_event_param_value>(); value && e.IsCore(CLAP_EVENT_PARAM_VALUE))
        told = told || (value->param_id == kParamAlgorithm && value->value == 3.0);
    EXPECT_TRUE(told) << "the preset's values reach the host after init";
  }
  ASSERT_TRUE(instance->Activate());
  instance->PumpTimers();
  EXPECT_TRUE(e2e::IsExactSilence(instance->Process(64), 2));
  instance.reset();
  EXPECT_THAT(host.Violations(), IsEmpty());
}

// Options that a case does not name keep their defaults. Designated initialisers must follow the
// order in which HostOptions declares its members, so a new case has to keep to it, as NoLogNoGui
// does.
INSTANTIATE_TEST_SUITE_P(
    Hosts, HostMode,
    ::testing::Values(HostModeCase{"Complete", {}}, HostModeCase{"NoThreadCheck", {.threadCheck = false}},
                      HostModeCase{"LearnsExtensionsAfterInit", {.pluginExtensionsAfterInit = true}},
                      HostModeCase{"NoTimerSupport", {.timerSupport = false}},
                      HostModeCase{"NoParams", {.params = false}},
                      HostModeCase{"NoLogNoGui", {.log = false, .posixFdSupport = false, .gui = false}},
                      HostModeCase{"TrackInfoWithoutGet", {.trackInfo = TrackInfoMode::WithoutGet}},
                      HostModeCase{"NoExtensions", WithoutAnyExtension()}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
