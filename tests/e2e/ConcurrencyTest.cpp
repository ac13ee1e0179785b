#include "tests/e2e/KorvaFixture.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{

using testhost::InputEvents;

// A host plays on its audio thread while its main thread runs the idle tick, reads parameters and saves and
// restores the state, as DAWs do during playback. Run under ThreadSanitizer this shows races between the two.
TEST(Concurrency, MainThreadWorkWhileTheAudioThreadPlays)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  testhost::Host host;
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);
  ASSERT_TRUE(instance->Activate(48000.0, 1, 128));
  const auto saved = instance->SaveState();
  ASSERT_TRUE(saved);

  std::atomic<bool> started{false};
  std::atomic<bool> finite{true};
  std::thread audio(
      [&]
      {
        std::mt19937 random(7);
        if (!instance->StartProcessing())
        {
          finite = false;
          started = true;
          return;
        }
        started = true;
        for (int block = 0; block < 300; ++block)
        {
          InputEvents events;
          const int16_t key = static_cast<int16_t>(36 + random() % 48);
          events.NoteOn(random() % 64, 0, key, 0.8).ParamValue(10, 2, (random() % 100) / 100.0);
          events.NoteOff(64 + random() % 64, 0, key).Midi(5, 0xB0, 1, static_cast<uint8_t>(random() % 128));
          for (const auto& channel : instance->Process(128, events).outputs)
            for (double sample : channel)
              if (!std::isfinite(sample)) finite = false;
        }
        instance->StopProcessing();
      });
  while (!started)
    std::this_thread::yield();

  for (int round = 0; round < 40; ++round)
  {
    instance->PumpTimers();
    instance->PumpMainThread();
    EXPECT_EQ(instance->ParamValues().size(), e2e::kParamCount);
    EXPECT_TRUE(instance->SaveState());
    EXPECT_TRUE(instance->LoadState(*saved));
  }
  audio.join();

  EXPECT_TRUE(finite);
  instance.reset();
  EXPECT_TRUE(host.Violations().empty());
}

// CLAP calls reset on the audio thread, even while the main thread goes on posting changes: a reset every
// third block while the main thread restores the state and runs its idle tick. The reset must stay on the
// audio thread's side of the engine's queue (it once flushed the main thread's commands there and crashed
// the heap); ThreadSanitizer shows any race.
TEST(Concurrency, ResetOnTheAudioThreadWhileTheMainThreadPostsChanges)
{
  KORVA_REQUIRE_MODULE();
  auto module = e2e::LoadModule();
  ASSERT_TRUE(module);
  testhost::Host host;
  auto instance = e2e::CreateInstance(*module, host);
  ASSERT_TRUE(instance);
  ASSERT_TRUE(instance->Activate(48000.0, 1, 128));
  const auto saved = instance->SaveState();
  ASSERT_TRUE(saved);

  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::thread audio(
      [&]
      {
        std::mt19937 random(11);
        for (int block = 0; block < 600; ++block)
        {
          if (block % 3 == 2) instance->Reset();
          InputEvents events;
          const int16_t key = static_cast<int16_t>(36 + random() % 48);
          events.NoteOn(random() % 64, 0, key, 0.8).NoteOff(64 + random() % 64, 0, key);
          for (const auto& channel : instance->Process(128, events).outputs)
            for (double sample : channel)
              if (!std::isfinite(sample)) finite = false;
        }
        instance->StopProcessing();
        done = true;
      });

  while (!done)
  {
    EXPECT_TRUE(instance->LoadState(*saved));
    instance->PumpTimers();
    instance->PumpMainThread();
  }
  audio.join();

  EXPECT_TRUE(finite);
  instance.reset();
  EXPECT_TRUE(host.Violations().empty());
}

} // namespace
