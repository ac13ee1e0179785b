// The kit keeps the CLAP call order whatever the host does, so the plug-in's hooks can rely on it.
#include "FakeClapHost.h"
#include "ProcessFixture.h"
#include "TestPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

using Journal = std::vector<std::string>;

// Starts from an initialised, inactive plug-in. The journal therefore opens with "init", and
// comparing all of it also proves that refused calls reached no hook.
class PluginLifecycle : public ::testing::Test
{
protected:
  void TearDown() override
  {
    // Null after a test has destroyed the plug-in itself.
    if (plugin) plugin->destroy(plugin);
  }

  FakeClapHost host;
  Journal journal;
  TestPlugin* instance = nullptr;
  const clap_plugin* plugin = TestPlugin::start(host.clapHost(), journal, &instance);
};

TEST_F(PluginLifecycle, RecordPointsAtInstanceAndDescriptor)
{
  EXPECT_EQ(plugin->plugin_data, instance);
  EXPECT_EQ(plugin->desc, TestPlugin::descriptor());
  EXPECT_EQ(&clap::helpers::Plugin::from(plugin), instance);
  EXPECT_TRUE(instance->isInitialized());
}

// Both calls fail, yet the host's mistake is logged once, so a host that repeats it for each block
// does not flood the log.
TEST_F(PluginLifecycle, ProcessBeforeActivateIsAnErrorReportedOnce)
{
  ProcessFixture fixture;
  EXPECT_EQ(plugin->process(plugin, &fixture.process), CLAP_PROCESS_ERROR);
  EXPECT_EQ(plugin->process(plugin, &fixture.process), CLAP_PROCESS_ERROR);
  EXPECT_EQ(journal, (Journal{"init"}));
  EXPECT_EQ(host.logCount(CLAP_LOG_HOST_MISBEHAVING), 1);
}

TEST_F(PluginLifecycle, InitAndActivateOnlyOnce)
{
  EXPECT_FALSE(plugin->init(plugin));
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  EXPECT_FALSE(plugin->activate(plugin, 44100, 1, 256));
  EXPECT_EQ(journal, (Journal{"init", "activate 48000 1 512"}));
  EXPECT_TRUE(instance->isActive());
  // One entry for the second init and one for the second activate; the refused settings (44100,
  // 256) leave no trace in the journal.
  EXPECT_EQ(host.logCount(CLAP_LOG_HOST_MISBEHAVING), 2);
}

// Zero, negative, NaN and infinite sample rates are refused, and so is a maximum of 0 frames. NaN
// needs care because a test for rate <= 0 is false for it.
TEST_F(PluginLifecycle, ActivateRefusesUnusableSettings)
{
  const struct
  {
    double sampleRate;
    uint32_t maxFrames;
  } cases[] = {{0.0, 512}, {-44100.0, 512}, {std::nan(""), 512}, {INFINITY, 512}, {48000.0, 0}};
  for (const auto& c : cases)
    EXPECT_FALSE(plugin->activate(plugin, c.sampleRate, 1, c.maxFrames))
        << c.sampleRate << " " << c.maxFrames;
  EXPECT_EQ(journal, (Journal{"init"}));
  EXPECT_FALSE(instance->isActive());
}

TEST_F(PluginLifecycle, ProcessingNeedsActivation)
{
  // None of these four calls may reach a hook while the plug-in is inactive, which the journal
  // shows by still holding just "init".
  EXPECT_FALSE(plugin->start_processing(plugin));
  plugin->stop_processing(plugin);
  plugin->reset(plugin);
  plugin->deactivate(plugin);
  EXPECT_EQ(journal, (Journal{"init"}));

  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  ASSERT_TRUE(plugin->start_processing(plugin));
  // A repeated start is refused and adds no second "startProcessing" to the journal.
  EXPECT_FALSE(plugin->start_processing(plugin));
  plugin->reset(plugin);
  ProcessFixture fixture(512);
  EXPECT_EQ(plugin->process(plugin, &fixture.process), CLAP_PROCESS_CONTINUE);
  EXPECT_EQ(journal, (Journal{"init", "activate 48000 1 512", "startProcessing", "reset", "process 512"}));
}

// A host that goes straight from activate to process still gets audio: the kit runs the
// startProcessing hook first, then the block.
TEST_F(PluginLifecycle, ProcessImpliesForgottenStartProcessing)
{
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  // Differs from the default, so the result shows that the hook's status is handed back unchanged.
  instance->processResult = CLAP_PROCESS_TAIL;
  ProcessFixture fixture(32);
  EXPECT_EQ(plugin->process(plugin, &fixture.process), CLAP_PROCESS_TAIL);
  EXPECT_TRUE(instance->isProcessing());
  EXPECT_EQ(journal, (Journal{"init", "activate 48000 1 512", "startProcessing", "process 32"}));
}

// The host leaves out stop_processing; the kit supplies it, so the deactivate hook runs after
// processing has stopped.
TEST_F(PluginLifecycle, DeactivateStopsProcessingFirst)
{
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  ASSERT_TRUE(plugin->start_processing(plugin));
  plugin->deactivate(plugin);
  EXPECT_FALSE(instance->isProcessing());
  EXPECT_FALSE(instance->isActive());
  EXPECT_EQ(journal,
            (Journal{"init", "activate 48000 1 512", "startProcessing", "stopProcessing", "deactivate"}));
  // Inactive again: a second round works.
  EXPECT_TRUE(plugin->activate(plugin, 96000, 32, 64));
}

TEST_F(PluginLifecycle, UnusableProcessRecordsAreRefused)
{
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
  ASSERT_TRUE(plugin->start_processing(plugin));
  EXPECT_EQ(plugin->process(plugin, nullptr), CLAP_PROCESS_ERROR);

  ProcessFixture missingOutputs;
  // Claims one output while the audio_outputs pointer is still null from the fixture.
  missingOutputs.process.audio_outputs_count = 1;
  EXPECT_EQ(plugin->process(plugin, &missingOutputs.process), CLAP_PROCESS_ERROR);

  // No "process" entry: both records were turned away before the hook.
  EXPECT_EQ(journal, (Journal{"init", "activate 48000 1 256", "startProcessing"}));
}

// Longer blocks are split and missing event lists read as empty by the plug-in itself.
TEST_F(PluginLifecycle, LongBlocksAndMissingEventListsReachThePlugin)
{
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 256));
  ASSERT_TRUE(plugin->start_processing(plugin));
  // One frame above the maximum of 256. The hook gets all 257 in a single call; the kit neither
  // cuts nor refuses the block.
  ProcessFixture tooLong(257);
  plugin->process(plugin, &tooLong.process);
  ProcessFixture noInput;
  // The null list is no reason to refuse: the hook still runs, with the fixture's default of 64
  // frames.
  noInput.process.in_events = nullptr;
  plugin->process(plugin, &noInput.process);
  EXPECT_EQ(journal, (Journal{"init", "activate 48000 1 256", "startProcessing", "process 257", "process 64"}));
}

// After each throw the state must match what the host was told: a failed activate leaves the
// plug-in inactive, and a throwing deactivate still ends up inactive and not processing.
TEST_F(PluginLifecycle, ThrowingHookIsCaughtAndLeavesStateConsistent)
{
  instance->throwIn = "activate";
  EXPECT_FALSE(plugin->activate(plugin, 48000, 1, 512));
  EXPECT_FALSE(instance->isActive());
  // Succeeds because throwIn was cleared by the first throw.
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));

  instance->throwIn = "process";
  ProcessFixture fixture;
  // start_processing was not called, so the kit starts processing by itself before the hook
  // throws.
  EXPECT_EQ(plugin->process(plugin, &fixture.process), CLAP_PROCESS_ERROR);

  instance->throwIn = "deactivate";
  plugin->deactivate(plugin);
  EXPECT_FALSE(instance->isActive());
  EXPECT_FALSE(instance->isProcessing());
  EXPECT_GE(host.logCount(CLAP_LOG_PLUGIN_MISBEHAVING), 3);
}

TEST_F(PluginLifecycle, DestroySetsFlagThenDestroyingThenDeletes)
{
  bool flagSeen = false;
  // Reads the flag from within the destroying hook, while the instance still exists.
  instance->onDestroying = [&] { flagSeen = instance->isBeingDestroyed(); };
  plugin->destroy(plugin);
  plugin = nullptr;
  EXPECT_TRUE(flagSeen);
  // The plug-in was not activated, so neither "stopProcessing" nor "deactivate" appears.
  EXPECT_EQ(journal, (Journal{"init", "destroying", "~TestPlugin"}));
}

// Destroying an active, processing plug-in has to undo each step in reverse, with the destroying
// hook after deactivate and the destructor last.
TEST_F(PluginLifecycle, DestroyWhileProcessingWindsDownInOrder)
{
  ASSERT_TRUE(plugin->activate(plugin, 48000, 1, 512));
  ASSERT_TRUE(plugin->start_processing(plugin));
  plugin->destroy(plugin);
  plugin = nullptr;
  EXPECT_EQ(journal, (Journal{"init", "activate 48000 1 512", "startProcessing", "stopProcessing",
                              "deactivate", "destroying", "~TestPlugin"}));
}

// Calls through a record without an instance must do nothing and report failure where they return
// a value.
TEST(PluginRecord, NullOrForeignRecordIsIgnored)
{
  clap_plugin stray{};
  Journal journal;
  FakeClapHost host;
  const clap_plugin* plugin = TestPlugin::start(host.clapHost(), journal);
  // The copy keeps the genuine function pointers and loses just the link to the instance, so the
  // kit's own entry points are what gets tested.
  stray = *plugin;
  stray.plugin_data = nullptr;
  EXPECT_FALSE(plugin->init(nullptr));
  EXPECT_FALSE(stray.activate(&stray, 48000, 1, 512));
  EXPECT_EQ(stray.process(&stray, nullptr), CLAP_PROCESS_ERROR);
  EXPECT_EQ(stray.get_extension(&stray, CLAP_EXT_PARAMS), nullptr);
  stray.on_main_thread(&stray);
  // The record lives on the stack and has no instance, so there is nothing here to delete.
  stray.destroy(&stray);
  // Still just "init": the calls through the stray record did not touch the real instance either.
  EXPECT_EQ(journal, (Journal{"init"}));
  plugin->destroy(plugin);
}

} // namespace
