// The CLAP wrapper driven in-process: what the editor side sends reaches the host in order.
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include "framework/IPlugCLAP.h"
#include "framework/PlugDescriptor.h"
#include "tests/framework/HostGestures.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"

using namespace iplug;
using framework_test::Gesture;
using framework_test::GesturesIn;

namespace
{

// No input and a stereo output, with one preset. nParams must cover the indices that the
// TwoParamPlug constructor initialises.
Config TwoParamConfig()
{
  Config config;
  config.nParams = 2;
  config.nPresets = 1;
  config.channelIOStr = "0-2";
  config.plugType = 1;
  config.plugDoesMidiIn = true;
  config.plugDoesMidiOut = true;
  return config;
}

// Smallest plug-in that shows both ways a parameter travels: a continuous frequency, sent
// normalised, and a four-entry enum, sent as a plain step. It also records the conditions its
// audio callback ran under.
class TwoParamPlug final : public IPlugCLAP
{
public:
  explicit TwoParamPlug(const clap_host* host)
      : IPlugCLAP(TwoParamConfig(), InstanceInfo{&PluginDescriptor(), host})
  {
    GetParam(0)->InitFrequency("Cutoff", 1000.0, 20.0, 20000.0, 1.0);
    GetParam(1)->InitEnum("Mode", 0, {"A", "B", "C", "D"});
  }

  void ProcessBlock(double** inputs, double** outputs, int nFrames) override
  {
    // Both readings have to be taken inside the callback, since the wrapper puts the
    // floating-point mode back before process returns.
    processedOnAudioThread = IsOnAudioThread();
    csrInProcess = _mm_getcsr();
    for (int c = 0; c < NOutChannels(); ++c)
      std::fill_n(outputs[c], nFrames, 0.0);
  }

  bool processedOnAudioThread = false;
  unsigned csrInProcess = 0;
};

// Takes a plug-in through its CLAP life cycle around each test. The host is a member, so it
// outlives the plug-in, which TearDown destroys first.
class ClapWrapper : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Released through the CLAP destroy call in TearDown, so the fixture never deletes mPlug
    // itself.
    mPlug = new TwoParamPlug(mHost.ClapHost());
    mPlugin = mPlug->clapPlugin();
    // CLAP requires init before other plug-in calls, so the extension is fetched only afterwards.
    ASSERT_TRUE(mPlugin->init(mPlugin));
    mParams = static_cast<const clap_plugin_params*>(mPlugin->get_extension(mPlugin, CLAP_EXT_PARAMS));
    ASSERT_NE(mParams, nullptr);
  }
  void TearDown() override { mPlugin->destroy(mPlugin); }

  // One complete edit as a control would send it. The value is normalised for either parameter:
  // 2/3 on the four-entry enum means step 2, as 2/3 * 3 = 2.
  void EditorGesture(int idx, double normalized)
  {
    mPlug->BeginInformHostOfParamChangeFromUI(idx);
    mPlug->SendParameterValueFromUI(idx, normalized);
    mPlug->EndInformHostOfParamChangeFromUI(idx);
  }

  testhost::Host mHost;
  TwoParamPlug* mPlug = nullptr;
  const clap_plugin* mPlugin = nullptr;
  const clap_plugin_params* mParams = nullptr;
};

} // namespace

TEST_F(ClapWrapper, GestureWhileNotProcessingAsksForAFlushThatDeliversItInOrder)
{
  EditorGesture(0, 0.5);
  EditorGesture(1, 2.0 / 3.0);
  // At least one, since two gestures may share a request or ask separately.
  EXPECT_GE(mHost.ParamFlushRequests(), 1);

  testhost::InputEvents in;
  testhost::OutputEvents out;
  mParams->flush(mPlugin, in.List(), out.List());
  const std::vector<Gesture> gestures = GesturesIn(out);
  // Three events per gesture: 0 to 2 belong to the cutoff and 3 to 5 to the mode, so index 4 is
  // the mode's value.
  ASSERT_EQ(gestures.size(), 6u);
  EXPECT_EQ(gestures[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(gestures[1].type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_DOUBLE_EQ(gestures[1].value, 0.5); // double parameters travel normalised
  EXPECT_EQ(gestures[2].type, CLAP_EVENT_PARAM_GESTURE_END);
  EXPECT_EQ(gestures[4].param, 1u);
  EXPECT_DOUBLE_EQ(gestures[4].value, 2.0); // others travel plain and stepped
  EXPECT_EQ(mPlug->GetParam(1)->Value(), 2.0);

  // A second flush into a fresh list must stay empty, which shows that the first one drained the
  // queue and nothing is delivered twice.
  testhost::OutputEvents again;
  mParams->flush(mPlugin, in.List(), again.List());
  EXPECT_TRUE(GesturesIn(again).empty());
}

TEST_F(ClapWrapper, GestureWhileProcessingComesOutOfTheNextBlock)
{
  ASSERT_TRUE(mPlugin->activate(mPlugin, 48000.0, 1, 64));
  {
    // CLAP places start_processing on the audio thread but activate and deactivate on the main
    // thread. The scope closes before the gesture so that the edit comes from the main-thread
    // side.
    testhost::Host::AudioScope audio(mHost);
    ASSERT_TRUE(mPlugin->start_processing(mPlugin));
  }
  const int flushRequestsBefore = mHost.ParamFlushRequests();
  EditorGesture(0, 0.25);
  // No flush is requested while processing runs, because the next process call carries the events
  // out.
  EXPECT_EQ(mHost.ParamFlushRequests(), flushRequestsBefore);

  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  clap_audio_buffer output{};
  // The host side offers 32-bit buffers although ProcessBlock works on doubles, so the wrapper
  // converts between them.
  output.data32 = channels;
  output.channel_count = 2;
  testhost::InputEvents in;
  testhost::OutputEvents out;
  clap_process process{};
  process.frames_count = 64;
  process.audio_outputs = &output;
  process.audio_outputs_count = 1;
  process.in_events = in.List();
  process.out_events = out.List();
  {
    testhost::Host::AudioScope audio(mHost);
    EXPECT_EQ(mPlugin->process(mPlugin, &process), CLAP_PROCESS_CONTINUE);
    mPlugin->stop_processing(mPlugin);
  }
  mPlugin->deactivate(mPlugin);

  const std::vector<Gesture> gestures = GesturesIn(out);
  ASSERT_EQ(gestures.size(), 3u);
  EXPECT_EQ(gestures[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
  EXPECT_EQ(gestures[1].type, CLAP_EVENT_PARAM_VALUE);
  EXPECT_DOUBLE_EQ(gestures[1].value, 0.25);
  EXPECT_EQ(gestures[2].type, CLAP_EVENT_PARAM_GESTURE_END);
}

TEST_F(ClapWrapper, ValueTextsFollowTheParameters)
{
  char text[64];
  // The frequency scale is logarithmic, so the midpoint is the geometric mean: sqrt(20 * 20000) is
  // about 632.
  ASSERT_TRUE(mParams->value_to_text(mPlugin, 0, 0.5, text, sizeof(text)));
  EXPECT_STREQ(text, "632 Hz");
  char tiny[6]; // "632 Hz" needs 7 bytes with its NUL
  EXPECT_FALSE(mParams->value_to_text(mPlugin, 0, 0.5, tiny, sizeof(tiny)));

  // Starts at a value no mode has, so the 2.0 below can only come from the conversion.
  double value = -1.0;
  ASSERT_TRUE(mParams->text_to_value(mPlugin, 1, "C", &value));
  EXPECT_EQ(value, 2.0);
  EXPECT_FALSE(mParams->text_to_value(mPlugin, 0, "loud", &value));

  clap_param_info info{};
  ASSERT_TRUE(mParams->get_info(mPlugin, 0, &info));
  EXPECT_EQ(info.min_value, 0.0);
  EXPECT_EQ(info.max_value, 1.0);
  // The default of 1000 Hz on the same scale: log(1000 / 20) / log(20000 / 20) is about 0.566.
  EXPECT_NEAR(info.default_value, 0.566, 0.001);
  ASSERT_TRUE(mParams->get_info(mPlugin, 1, &info));
  EXPECT_EQ(info.max_value, 3.0);
  EXPECT_TRUE(info.flags & CLAP_PARAM_IS_STEPPED);
}

TEST_F(ClapWrapper, HostTempoReachesTheMainThreadOnlyWhenItIsUsable)
{
  ASSERT_TRUE(mPlugin->activate(mPlugin, 48000.0, 1, 64));
  std::vector<float> left(64), right(64);
  float* channels[2] = {left.data(), right.data()};
  clap_audio_buffer output{};
  output.data32 = channels;
  output.channel_count = 2;

  struct Case
  {
    uint32_t flags;
    double tempo;
    double expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The order matters, as all cases run on one plug-in: NaN and -5 must leave the 90 set by the
  // first case. The last case clears the flag, so its tempo field is ignored and 120 applies.
  for (const Case& c : {Case{CLAP_TRANSPORT_HAS_TEMPO, 90.0, 90.0}, Case{CLAP_TRANSPORT_HAS_TEMPO, nan, 90.0},
                        Case{CLAP_TRANSPORT_HAS_TEMPO, -5.0, 90.0}, Case{0, 90.0, 120.0}})
  {
    clap_event_transport transport{};
    transport.header.size = sizeof(transport);
    transport.header.type = CLAP_EVENT_TRANSPORT;
    transport.flags = c.flags;
    transport.tempo = c.tempo;
    testhost::InputEvents in;
    testhost::OutputEvents out;
    clap_process process{};
    process.frames_count = 64;
    process.transport = &transport;
    process.audio_outputs = &output;
    process.audio_outputs_count = 1;
    process.in_events = in.List();
    process.out_events = out.List();
    testhost::Host::AudioScope audio(mHost);
    mPlugin->process(mPlugin, &process);
    EXPECT_EQ(mPlug->GetHostTempo(), c.expected) << c.tempo;
  }
  EXPECT_TRUE(mPlug->processedOnAudioThread);
  // Bit 0x8000 of the SSE control register flushes denormal results to zero and bit 0x0040 treats
  // denormal inputs as zero. Both must be set during the callback and clear again on this thread
  // afterwards.
  EXPECT_EQ(mPlug->csrInProcess & 0x8040u, 0x8040u) << "denormals flushed to zero while processing";
  EXPECT_EQ(_mm_getcsr() & 0x8040u, 0u) << "and the host's mode restored after";
  // The loop's audio scopes have ended, so the same thread must no longer count as the audio
  // thread.
  EXPECT_FALSE(mPlug->IsOnAudioThread());
  {
    testhost::Host::AudioScope audio(mHost);
    mPlugin->stop_processing(mPlugin);
  }
  mPlugin->deactivate(mPlugin);
}
