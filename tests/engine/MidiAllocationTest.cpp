/*
 * Pushes bursts of 1000 mixed MIDI messages through a MidiInputRouter into a synth and renders
 * them while a ScopedAllocationCount is alive, expecting a count of zero. The bursts are built
 * before counting starts, and the count is read before the scope ends, so the test's own work
 * stays out of it. A separate test shows that the counter does notice a single new, without which
 * a zero would prove nothing. The closing checks show that the messages really reached voices,
 * output and diagnostics.
 */
#include "AllocationCounter.h"
#include "FakeSynthVoice.h"

#include "engine/midi/MidiInputRouter.h"

#include <gtest/gtest.h>

#include <array>

using iplug::IMidiMsg;
using korva_test::ScopedAllocationCount;
using korva_test::SynthFixture;

namespace
{
// Storing through a volatile pointer makes the result of new observable; otherwise the compiler
// may drop the allocation altogether and the count would be 0.
void* volatile gSink = nullptr;

// Only counts, because keeping the messages in a vector would itself allocate inside the measured
// scope.
class CountingOutput : public MidiInputRouter::IOutput
{
public:
  void EchoMidiMsg(const IMidiMsg&) override { ++echoes; }
  void OnResonanceController(int) override { ++resonance; }
  int echoes = 0;
  int resonance = 0;
};

// 1000 messages of every kind the front end handles, spread over a block of 1024 samples.
std::array<IMidiMsg, 1000> MakeBurst(uint8_t channel)
{
  std::array<IMidiMsg, 1000> burst;
  for (int i = 0; i < 1000; ++i)
  {
    const uint8_t key = static_cast<uint8_t>(36 + (i * 7) % 60);
    // Offsets wrap and so do not arrive in ascending order: i = 27 gives 999, i = 28 gives 12.
    const int offset = (i * 37) % 1024;
    const uint8_t ch = static_cast<uint8_t>((channel + i) & 0x0F);
    switch (i % 20)
    {
    case 0:
    case 1:
    case 2:
    case 3:
      burst[i] = IMidiMsg(offset, 0x90 | ch, key, 100);
      break;
    case 4:
    case 5:
    case 6:
      burst[i] = IMidiMsg(offset, 0x80 | ch, key, 0);
      break;
    case 7:
      burst[i] = IMidiMsg(offset, 0xB0 | ch, 64, i % 40 ? 127 : 0);
      break;
    case 8:
      burst[i] = IMidiMsg(offset, 0xE0 | ch, 0x11, 0x50);
      break;
    case 9:
      burst[i] = IMidiMsg(offset, 0xD0 | ch, 90, 0);
      break;
    case 10:
      burst[i] = IMidiMsg(offset, 0xA0 | ch, key, 50);
      break;
    case 11:
      burst[i] = IMidiMsg(offset, 0xB0 | ch, 74, 30);
      break;
    case 12:
      burst[i] = IMidiMsg(offset, 0xB0 | ch, 1, 80);
      break;
    case 13:
      burst[i] = IMidiMsg(offset, 0xB0 | ch, 71, 20);
      break;
    case 14:
      // This case and the next two form one parameter sequence, 101 then 100 then 6, so they stay
      // on channel 0 while the other channel messages rotate. i = 15 selects parameter 0 and i =
      // 35 parameter 6.
      burst[i] = IMidiMsg(offset, 0xB0, 101, 0);
      break;
    case 15:
      burst[i] = IMidiMsg(offset, 0xB0, 100, i % 40 == 15 ? 0 : 6);
      break;
    case 16:
      burst[i] = IMidiMsg(offset, 0xB0, 6, 15);
      break; // pitch-bend range or MPE configuration
    case 17:
      burst[i] = IMidiMsg(offset, 0xC0 | ch, 4, 0);
      break;
    case 18:
      burst[i] = IMidiMsg(offset, 0xF8, 0, 0);
      break;
    default:
      burst[i] = IMidiMsg(offset, 0xB0 | ch, 123, 0);
      break;
    }
  }
  return burst;
}

TEST(MidiAllocation, CounterSeesAnAllocation)
{
  long count = 0;
  {
    ScopedAllocationCount counting;
    gSink = new int(5);
    count = counting.Count();
  }
  delete static_cast<int*>(gSink);
  EXPECT_EQ(count, 1);
}

TEST(MidiAllocation, BurstOfMidiThroughFrontEndAndAllocatorAllocatesNothing)
{
  SynthFixture f(1024);
  CountingOutput out;
  MidiInputRouter router(f.synth, &out);
  const auto polyBurst = MakeBurst(0);
  const auto mpeBurst = MakeBurst(1);

  long allocations = 0;
  {
    ScopedAllocationCount counting;
    for (const IMidiMsg& msg : polyBurst)
      router.ProcessMidiMsg(msg, false);
    f.Render(1024);
    f.Render(1024);

    f.synth.SetMPEZones(0, 16);
    router.SetMPE(true);
    for (const IMidiMsg& msg : mpeBurst)
      router.ProcessMidiMsg(msg, true);
    f.Render(1024);
    // MPE stays on while the allocator changes mode, so the third burst takes the monophonic
    // route.
    f.synth.GetVoiceAllocator().SetMode(iplug::VoiceAllocator::kMonophonic);
    for (const IMidiMsg& msg : polyBurst)
      router.ProcessMidiMsg(msg, true);
    f.Render(1024);
    allocations = counting.Count();
  }
  EXPECT_EQ(allocations, 0);

  // The burst did reach every path.
  EXPECT_GT(f.Triggered().size(), 100u);
  EXPECT_GT(f.Released().size(), 100u);
  // The counters run over all three bursts, 3000 messages, of which some, such as the 50 clocks in
  // each burst, are not echoed.
  EXPECT_GT(out.echoes, 2000);
  EXPECT_GT(out.resonance, 0);
  EXPECT_GT(f.synth.GetDiagnostics().Drain([](const std::string&) {}), 0);
}

} // namespace
