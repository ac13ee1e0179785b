// get_extension answers exactly the implemented extensions, and the records reach the overrides safely.
#include "FakeClapHost.h"
#include "TestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{

using Journal = std::vector<std::string>;

// Gives each test an initialised plug-in that claims no extension yet; a test opts in by filling
// instance->implemented. TearDown destroys unconditionally, so a test here must not destroy the
// plug-in itself.
class PluginExtensions : public ::testing::Test
{
protected:
  void TearDown() override { plugin->destroy(plugin); }

  // Marks the id as implemented before asking, since the plug-in answers null otherwise. Ids add
  // up over several calls within a test. The cast is unchecked: Record has to be the type that
  // belongs to the id.
  template <typename Record> const Record* extension(const char* id)
  {
    instance->implemented.insert(id);
    return static_cast<const Record*>(plugin->get_extension(plugin, id));
  }

  FakeClapHost host;
  Journal journal;
  TestPlugin* instance = nullptr;
  const clap_plugin* plugin = TestPlugin::start(host.clapHost(), journal, &instance);
};

// The ids whose answer depends on an implements hook. CLAP_EXT_TRACK_INFO_COMPAT is left out
// because it shares its record with CLAP_EXT_TRACK_INFO and would break the one-at-a-time check
// below.
const char* const kKitExtensions[] = {
    CLAP_EXT_PARAMS,
    CLAP_EXT_STATE,
    CLAP_EXT_LATENCY,
    CLAP_EXT_TAIL,
    CLAP_EXT_RENDER,
    CLAP_EXT_AUDIO_PORTS,
    CLAP_EXT_AUDIO_PORTS_CONFIG,
    CLAP_EXT_NOTE_PORTS,
    CLAP_EXT_GUI,
    CLAP_EXT_TIMER_SUPPORT,
    CLAP_EXT_POSIX_FD_SUPPORT,
    CLAP_EXT_TRACK_INFO,
};

// Asks with nothing implemented, then with one id at a time, then with all of them. The middle
// pass compares each of the 12 ids with the 11 others, 132 pairs, so a hook wired to the wrong id
// shows up.
TEST_F(PluginExtensions, AnswersOnlyImplementedExtensions)
{
  for (const char* id : kKitExtensions)
    EXPECT_EQ(plugin->get_extension(plugin, id), nullptr) << id;

  for (const char* id : kKitExtensions)
  {
    // Replaces the whole set, so the id from the previous round is gone.
    instance->implemented = {id};
    const void* record = plugin->get_extension(plugin, id);
    EXPECT_NE(record, nullptr) << id;
    for (const char* other : kKitExtensions)
      if (std::strcmp(other, id) != 0)
      {
        EXPECT_EQ(plugin->get_extension(plugin, other), nullptr) << other << " while only " << id;
      }
  }

  // With everything implemented, a null answer below can come from the id alone and not from an
  // implements hook.
  instance->implemented.clear();
  for (const char* id : kKitExtensions)
    instance->implemented.insert(id);
  // Includes one id a letter short of "clap.params" and one that goes on past it, which a prefix
  // comparison would wrongly accept, besides ids that belong to the host or the factory.
  const char* const unknown[] = {"",
                                 "clap.param",
                                 "clap.params.x",
                                 CLAP_EXT_LOG,
                                 CLAP_EXT_THREAD_CHECK,
                                 CLAP_EXT_AUDIO_PORTS_CONFIG_INFO,
                                 CLAP_PLUGIN_FACTORY_ID};
  for (const char* id : unknown)
    EXPECT_EQ(plugin->get_extension(plugin, id), nullptr) << id;
  EXPECT_EQ(plugin->get_extension(plugin, nullptr), nullptr);
}

TEST_F(PluginExtensions, TrackInfoAnswersBothIds)
{
  instance->implemented = {CLAP_EXT_TRACK_INFO};
  const void* current = plugin->get_extension(plugin, CLAP_EXT_TRACK_INFO);
  ASSERT_NE(current, nullptr);
  // Same address, not merely an equal record: the older id is an alias.
  EXPECT_EQ(plugin->get_extension(plugin, CLAP_EXT_TRACK_INFO_COMPAT), current);
  static_cast<const clap_plugin_track_info*>(current)->changed(plugin);
  EXPECT_EQ(journal.back(), "trackInfoChanged");
}

TEST_F(PluginExtensions, ParamsReachOverridesAndGuardTheirArguments)
{
  auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(params->count(plugin), 2u);

  clap_param_info info{};
  EXPECT_TRUE(params->get_info(plugin, 1, &info));
  // The override computes 100 + index, so index 1 gives 101.
  EXPECT_EQ(info.id, 101u);
  // The override accepts whatever index it gets, so this refusal comes from the kit comparing
  // index 2 with the count of 2.
  EXPECT_FALSE(params->get_info(plugin, 2, &info)); // past the count
  EXPECT_FALSE(params->get_info(plugin, 0, nullptr));

  char text[8];
  EXPECT_TRUE(params->value_to_text(plugin, 7, 0.5, text, sizeof text));
  EXPECT_EQ(journal.back(), "valueToText 7 0.500000 8");
  EXPECT_EQ(std::strlen(text), 7u); // terminated although the override filled all of it
  // The override writes into the buffer without checking it, so null and size 0 must be stopped
  // before they reach it.
  EXPECT_FALSE(params->value_to_text(plugin, 7, 0.5, nullptr, 8));
  EXPECT_FALSE(params->value_to_text(plugin, 7, 0.5, text, 0));

  double value = 0;
  EXPECT_TRUE(params->text_to_value(plugin, 7, "-3 dB", &value));
  // The text arrives whole, space included; the 0.25 below is a fixed answer and not a parse of
  // it.
  EXPECT_EQ(journal.back(), "textToValue -3 dB");
  EXPECT_EQ(value, 0.25);
  EXPECT_FALSE(params->text_to_value(plugin, 7, nullptr, &value));
  EXPECT_FALSE(params->text_to_value(plugin, 7, "1", nullptr));
  EXPECT_FALSE(params->get_value(plugin, 7, nullptr));
  // Passes if it returns: both event lists are null.
  params->flush(plugin, nullptr, nullptr);
}

TEST_F(PluginExtensions, OtherRecordsReachOverrides)
{
  auto* render = extension<clap_plugin_render>(CLAP_EXT_RENDER);
  EXPECT_TRUE(render->set(plugin, CLAP_RENDER_OFFLINE));
  EXPECT_EQ(journal.back(), "renderSetMode 1");
  // The modes are 0 for realtime and 1 for offline. Both 2 and -1 must be refused before the hook,
  // which the unchanged last journal entry confirms.
  EXPECT_FALSE(render->set(plugin, 2));
  EXPECT_FALSE(render->set(plugin, -1));
  EXPECT_EQ(journal.back(), "renderSetMode 1");

  EXPECT_EQ(extension<clap_plugin_tail>(CLAP_EXT_TAIL)->get(plugin), 4800u);

  auto* ports = extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
  clap_audio_port_info port{};
  EXPECT_TRUE(ports->get(plugin, 0, false, &port));
  EXPECT_EQ(port.channel_count, 2u);
  // The override would accept this too; the kit refuses it because the input count is 0.
  EXPECT_FALSE(ports->get(plugin, 0, true, &port)); // no input ports
  EXPECT_FALSE(ports->get(plugin, 0, false, nullptr));

  auto* config = extension<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
  EXPECT_TRUE(config->select(plugin, 3));
  EXPECT_EQ(journal.back(), "selectConfig 3");
  // Activation changes the answer: configuration 3 was accepted while inactive, and 4 is now
  // refused.
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  EXPECT_FALSE(config->select(plugin, 4)); // only while inactive
  plugin->deactivate(plugin);

  extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT)->on_timer(plugin, 9);
  EXPECT_EQ(journal.back(), "onTimer 9");
  extension<clap_plugin_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT)
      ->on_fd(plugin, 5, CLAP_POSIX_FD_READ | CLAP_POSIX_FD_ERROR);
  // The first 5 is the descriptor, the second the flags: read (1) and error (4) combined.
  EXPECT_EQ(journal.back(), "onFd 5 5");

  auto* state = extension<clap_plugin_state>(CLAP_EXT_STATE);
  EXPECT_FALSE(state->save(plugin, nullptr));
  // A stream whose write function is null is as useless as no stream. The stateSave override would
  // return true, so the false shows that it was not called.
  clap_ostream noWrite{nullptr, nullptr};
  EXPECT_FALSE(state->save(plugin, &noWrite));
  EXPECT_FALSE(state->load(plugin, nullptr));
}

// The overrides for parent, size and scale use their arguments unchecked and report success, so
// each false in those checks has to come from the kit's own guards.
TEST_F(PluginExtensions, GuiGuardsWindowsSizesAndScale)
{
  auto* gui = extension<clap_plugin_gui>(CLAP_EXT_GUI);
  clap_window window{};
  window.api = CLAP_WINDOW_API_X11;
  window.x11 = 42;
  EXPECT_TRUE(gui->set_parent(plugin, &window));
  EXPECT_EQ(journal.back(), "setParent x11 42");
  EXPECT_FALSE(gui->set_parent(plugin, nullptr));
  // The override builds a string from window.api, so a null there must not get through.
  window.api = nullptr;
  EXPECT_FALSE(gui->set_parent(plugin, &window));

  uint32_t width = 0, height = 0;
  EXPECT_TRUE(gui->get_size(plugin, &width, &height));
  EXPECT_EQ(width, 640u);
  EXPECT_EQ(height, 480u);
  // One null among the two outputs is enough to refuse the call.
  EXPECT_FALSE(gui->get_size(plugin, &width, nullptr));

  EXPECT_TRUE(gui->set_scale(plugin, 2.0));
  EXPECT_FALSE(gui->set_scale(plugin, 0.0));
  // NaN compares false with everything, so a plain test for scale <= 0 would let it pass.
  EXPECT_FALSE(gui->set_scale(plugin, std::nan("")));
  EXPECT_FALSE(gui->is_api_supported(plugin, nullptr, false));
  EXPECT_FALSE(gui->create(plugin, nullptr, false));
  EXPECT_FALSE(gui->get_preferred_api(plugin, nullptr, nullptr));
  gui->suggest_title(plugin, nullptr);
}

// An exception must not cross the C interface. Calls that return bool turn it into false, and the
// log gets one entry per throw, three in all.
TEST_F(PluginExtensions, ThrowingOverrideReportsFailure)
{
  auto* params = extension<clap_plugin_params>(CLAP_EXT_PARAMS);
  // Good for a single throw: the plug-in clears it when it fires, so each case sets it again.
  instance->throwIn = "textToValue";
  double value = 0;
  EXPECT_FALSE(params->text_to_value(plugin, 1, "1", &value));

  auto* gui = extension<clap_plugin_gui>(CLAP_EXT_GUI);
  instance->throwIn = "getSize";
  uint32_t width = 0, height = 0;
  EXPECT_FALSE(gui->get_size(plugin, &width, &height));

  // The timer callback returns nothing, so the log entry is the one trace of this failure.
  instance->throwIn = "onTimer";
  extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT)->on_timer(plugin, 1);
  EXPECT_EQ(host.logCount(CLAP_LOG_PLUGIN_MISBEHAVING), 3);
}

} // namespace
