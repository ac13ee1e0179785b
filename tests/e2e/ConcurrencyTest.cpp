#include "tests/e2e/KorvaFixture.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace
{

using testhost::InputEvents;

// An active instance of its own host (whose forbidden calls the fixture checks at the end), and a state
// saved from it to restore while it plays.
class Concurrency : public e2e::KorvaTest
{
protected:
  void SetUp() override
  {
    KorvaTest::SetUp();
    if (!mInstance) return;
    ASSERT_TRUE(mInstance->Activate(48000.0, 1, 128));
    const auto saved = mInstance->SaveState();
    ASSERT_TRUE(saved);
    mSaved = *saved;
  }

  std::vector<uint8_t> mSaved;
};

// A host plays on its audio thread while its main thread runs the idle tick, reads parameters and saves and
// restores the state, as DAWs do during playback. Run under ThreadSanitizer this shows races between the two.
TEST_F(Concurrency, MainThreadWorkWhileTheAudioThreadPlays)
{
  std::atomic<bool> started{false};
  std::atomic<bool> finite{true};
  std::thread audio(
      [&]
      {
        std::mt19937 random(7);
        if (!mInstance->StartProcessing())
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
          for (const auto& channel : mInstance->Process(128, events).outputs)
            for (double sample : channel)
              if (!std::isfinite(sample)) finite = false;
        }
        mInstance->StopProcessing();
      });
  while (!started)
    std::this_thread::yield();

  for (int round = 0; round < 40; ++round)
  {
    mInstance->PumpTimers();
    mInstance->PumpMainThread();
    EXPECT_EQ(mInstance->ParamValues().size(), e2e::kParamCount);
    EXPECT_TRUE(mInstance->SaveState());
    EXPECT_TRUE(mInstance->LoadState(mSaved));
  }
  audio.join();

  EXPECT_TRUE(finite);
}

// CLAP calls reset on the audio thread, even while the main thread goes on posting changes: a reset every
// third block while the main thread restores the state and runs its idle tick. The reset must stay on the
// audio thread's side of the engine's queue (it once flushed the main thread's commands there and crashed
// the heap); ThreadSanitizer shows any race.
TEST_F(Concurrency, ResetOnTheAudioThreadWhileTheMainThreadPostsChanges)
{
  std::atomic<bool> done{false};
  std::atomic<bool> finite{true};
  std::thread audio(
      [&]
      {
        std::mt19937 random(11);
        for (int block = 0; block < 600; ++block)
        {
          if (block % 3 == 2) mInstance->Reset();
          InputEvents events;
          const int16_t key = static_cast<int16_t>(36 + random() % 48);
          events.NoteOn(random() % 64, 0, key, 0.8).NoteOff(64 + random() % 64, 0, key);
          for (const auto& channel : mInstance->Process(128, events).outputs)
            for (double sample : channel)
              if (!std::isfinite(sample)) finite = false;
        }
        mInstance->StopProcessing();
        done = true;
      });

  while (!done)
  {
    EXPECT_TRUE(mInstance->LoadState(mSaved));
    mInstance->PumpTimers();
    mInstance->PumpMainThread();
  }
  audio.join();

  EXPECT_TRUE(finite);
}

} // namespace
