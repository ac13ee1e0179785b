/*
 * Saves the state of an instance whose parameters have been moved off their defaults, then loads
 * it into fresh instances through streams that deliver it in small pieces, cut short, failing or
 * with damaged bytes. The fixture takes the bytes and the matching parameter values once per test,
 * and the tests alter only copies of them. Intact bytes must bring back every value exactly, while
 * a cut or broken stream must leave the target as it was. Damaged bytes may load or not, but the
 * parameters must stay finite and in range and the output finite.
 */
#include "tests/e2e/KorvaFixture.h"

#include <cmath>
#include <cstring>
#include <random>

namespace
{

using testhost::Host;
using testhost::InputEvents;
using testhost::Instance;
using testhost::StreamOptions;

// A value off the default for every parameter, valid for its kind: stepped parameters get a whole value
// inside their range, the others a normalised value.
InputEvents EveryParameterOffDefault(const Instance& instance)
{
  // The index serves as both event time and parameter id, so times rise by one sample and the
  // block that takes these events must be longer than the number of parameters.
  InputEvents events;
  for (uint32_t index = 0; index < instance.ParamCount(); ++index)
  {
    const auto info = instance.ParamInfo(index);
    // A parameter skipped here keeps its default, which EveryParameterWasMovedBeforeSaving then
    // reports.
    if (!info) continue;
    double value;
    if (info->flags & CLAP_PARAM_IS_STEPPED)
    {
      const double span = info->max_value - info->min_value;
      // The remainder stays below span + 1, so the value never passes the maximum. For a range of
      // -12 to 12 at index 3, 22 mod 25 is 22, giving 10. A hit on the default moves up one step,
      // or to the minimum when already at the top.
      value = info->min_value + std::fmod(index * 7.0 + 1.0, span + 1.0);
      if (value == info->default_value) value = value < info->max_value ? value + 1.0 : info->min_value;
    }
    else
    {
      // Yields a value from 0 up to but not including 1: index 3 gives 0.521. One that lands
      // within 0.001 of the default moves half the range away, wrapping at 1.
      value = std::fmod(index * 0.137 + 0.11, 1.0);
      if (std::fabs(value - info->default_value) < 1e-3) value = std::fmod(value + 0.5, 1.0);
    }
    events.ParamValue(index, index, value);
  }
  return events;
}

class State : public e2e::KorvaTest
{
protected:
  void SetUp() override
  {
    KorvaTest::SetUp();
    // The assertions in the base SetUp return only from that function, so this one has to check
    // for the instance itself.
    if (!mInstance) return;
    ASSERT_TRUE(mInstance->Activate(48000.0, 1, 512));
    // The events take effect only by being processed, so this block must come before the save.
    mInstance->Process(512, EveryParameterOffDefault(*mInstance));
    mInstance->Deactivate();
    const auto saved = mInstance->SaveState();
    ASSERT_TRUE(saved);
    mSaved = *saved;
    mSavedValues = mInstance->ParamValues();
  }

  // A fresh instance of its own host, as a host restoring a project makes it.
  std::unique_ptr<Instance> Fresh(Host& host) { return e2e::CreateInstance(*mModule, host); }

  std::vector<uint8_t> mSaved;
  std::vector<double> mSavedValues;
};

// Gives the other tests their meaning: a parameter saved at its default would seem restored in a
// fresh instance even if the state had left it out.
TEST_F(State, EveryParameterWasMovedBeforeSaving)
{
  // Declared before the instance so that it is destroyed after it; the other tests keep the same
  // order.
  Host host;
  auto fresh = Fresh(host);
  ASSERT_TRUE(fresh);
  const std::vector<double> defaults = fresh->ParamValues();
  ASSERT_EQ(defaults.size(), mSavedValues.size());
  for (size_t index = 0; index < defaults.size(); ++index)
    EXPECT_NE(defaults[index], mSavedValues[index]) << "parameter " << index << " kept its default";
}

class StateChunks : public State, public ::testing::WithParamInterface<size_t>
{
};

TEST_P(StateChunks, SaveAndLoadRestoreEveryValueExactly)
{
  StreamOptions stream;
  stream.chunk = GetParam();
  const auto saved = mInstance->SaveState(stream);
  ASSERT_TRUE(saved) << "save through a stream taking " << stream.chunk << " bytes per call";
  // The bytes must not depend on how the stream splits them, so each chunk size is held against
  // the same mSaved.
  EXPECT_EQ(*saved, mSaved);

  Host host;
  auto restored = Fresh(host);
  ASSERT_TRUE(restored);
  ASSERT_TRUE(restored->LoadState(mSaved, stream));
  EXPECT_EQ(restored->ParamValues(), mSavedValues);
  EXPECT_EQ(restored->SaveState(), mSaved);

  // A state loaded into an active, processing instance lands as well.
  Host other;
  auto running = Fresh(other);
  ASSERT_TRUE(running);
  ASSERT_TRUE(running->Activate());
  running->Process(64);
  ASSERT_TRUE(running->LoadState(mSaved, stream));
  // Another block runs before the values are read, so old values brought back by processing would
  // show.
  running->Process(64);
  EXPECT_EQ(running->ParamValues(), mSavedValues);
}

// Pieces of 1, 3 and 7 bytes split the 8-byte values across calls; the largest size puts no
// practical limit on a call.
INSTANTIATE_TEST_SUITE_P(BytesPerCall, StateChunks,
                         ::testing::Values(size_t{1}, size_t{3}, size_t{7}, size_t{256},
                                           std::numeric_limits<size_t>::max()));

TEST_F(State, TruncatedStateFailsToLoadAndChangesNothing)
{
  Host host;
  auto target = Fresh(host);
  ASSERT_TRUE(target);
  // These are defaults, and the saved values all differ from them, so even one parameter taken
  // from a cut state shows up. The target is reused, so nothing may build up over several failed
  // loads either.
  const std::vector<double> before = target->ParamValues();
  for (size_t length : {size_t{0}, size_t{1}, size_t{255}, size_t{256}, size_t{516}, mSaved.size() / 2,
                        mSaved.size() - 8, mSaved.size() - 1})
  {
    // Keeps out lengths that would not shorten the state. A subtraction above that went below zero
    // would wrap to a huge size_t and be skipped here too.
    if (length >= mSaved.size()) continue;
    const std::vector<uint8_t> cut(mSaved.begin(), mSaved.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_FALSE(target->LoadState(cut)) << "a state cut to " << length << " bytes loaded";
    EXPECT_EQ(target->ParamValues(), before) << "a state cut to " << length << " bytes changed parameters";
  }
}

TEST_F(State, StreamErrorFailsToLoadAndChangesNothing)
{
  Host host;
  auto target = Fresh(host);
  ASSERT_TRUE(target);
  const std::vector<double> before = target->ParamValues();
  for (uint64_t failAfter :
       {uint64_t{0}, uint64_t{5}, uint64_t{mSaved.size() / 2}, uint64_t{mSaved.size() - 1}})
  {
    StreamOptions stream;
    stream.chunk = 7;
    stream.failAfter = failAfter;
    EXPECT_FALSE(target->LoadState(mSaved, stream)) << "read error after " << failAfter << " bytes";
    EXPECT_EQ(target->ParamValues(), before) << "read error after " << failAfter << " bytes";
  }
}

TEST_F(State, SaveReportsAStreamThatFails)
{
  // With size - 1 only the last byte is refused, and the save must still report failure.
  for (uint64_t failAfter : {uint64_t{0}, uint64_t{3}, uint64_t{mSaved.size() - 1}})
  {
    StreamOptions stream;
    stream.chunk = 3;
    stream.failAfter = failAfter;
    EXPECT_FALSE(mInstance->SaveState(stream)) << "write error after " << failAfter << " bytes";
  }
}

// Whatever a state holds, no parameter may end up non-finite or outside its range, and the instance keeps
// working.
void ExpectSaneParameters(const Instance& instance, const std::string& what)
{
  // The assertions return only from this helper; callers that loop have to ask HasFatalFailure.
  for (uint32_t index = 0; index < instance.ParamCount(); ++index)
  {
    const auto info = instance.ParamInfo(index);
    const auto value = instance.ParamValue(index);
    ASSERT_TRUE(info && value) << what;
    ASSERT_TRUE(std::isfinite(*value)) << what << ": parameter " << index;
    ASSERT_GE(*value, info->min_value) << what << ": parameter " << index;
    ASSERT_LE(*value, info->max_value) << what << ": parameter " << index;
  }
}

void ExpectFiniteOutput(Instance& instance, const std::string& what)
{
  // The 256 frames match the maximum the caller activated with, and both note events fall inside
  // them.
  const auto result = instance.Process(256, InputEvents().NoteOn(0, 0, 60, 1.0).NoteOff(200, 0, 60));
  for (const auto& channel : result.outputs)
    for (double sample : channel)
      ASSERT_TRUE(std::isfinite(sample)) << what;
}

TEST_F(State, DamagedOrRandomBytesNeverCrash)
{
  Host host;
  auto target = Fresh(host);
  ASSERT_TRUE(target);
  ASSERT_TRUE(target->Activate(48000.0, 1, 256));
  // A fixed seed gives the same bytes on every run, so the round number in a failure message is
  // enough to reproduce it.
  std::mt19937 random(20261221);

  auto tryLoad = [&](const std::vector<uint8_t>& bytes, const std::string& what)
  {
    // The result is ignored because damaged bytes may be accepted or refused. Chunks run from 1 to
    // 64 bytes, never 0.
    target->LoadState(bytes, StreamOptions{1 + random() % 64, std::nullopt});
    ExpectSaneParameters(*target, what);
    ExpectFiniteOutput(*target, what);
  };

  for (int round = 0; round < 60; ++round)
  {
    // Lengths run from 0 to twice the real size, so empty, short and overlong input all occur.
    std::vector<uint8_t> bytes(random() % (2 * mSaved.size() + 1));
    for (auto& byte : bytes)
      byte = static_cast<uint8_t>(random());
    tryLoad(bytes, "random bytes, round " + std::to_string(round));
  }
  for (int round = 0; round < 60; ++round)
  {
    std::vector<uint8_t> bytes = mSaved;
    for (int flips = 1 + random() % 8; flips > 0; --flips)
      bytes[random() % bytes.size()] = static_cast<uint8_t>(random());
    tryLoad(bytes, "flipped bytes, round " + std::to_string(round));
  }
  // The parameter values come last, 8 bytes each; ahead of them, 32-bit counts and indexes at any offset.
  const size_t valuesStart = mSaved.size() - 8 * size_t{e2e::kParamCount};
  // Trying every offset, aligned or not, needs no knowledge of the layout. The bound keeps all
  // four bytes ahead of the values. The numbers are a negative one, the largest int32, and
  // 1048576, which passes a mere sign check.
  for (size_t offset = 0; offset + 4 <= valuesStart; ++offset)
    for (int32_t poison : {-1, 0x7fffffff, 1 << 20})
    {
      std::vector<uint8_t> bytes = mSaved;
      std::memcpy(bytes.data() + offset, &poison, sizeof(poison));
      tryLoad(bytes, "int32 " + std::to_string(poison) + " at " + std::to_string(offset));
      // Without this the loop would run on after a failure and repeat it for the remaining
      // offsets.
      if (HasFatalFailure()) return;
    }
  for (size_t index = 0; index < e2e::kParamCount; ++index)
    for (double poison : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, -1e300})
    {
      std::vector<uint8_t> bytes = mSaved;
      std::memcpy(bytes.data() + valuesStart + 8 * index, &poison, sizeof(poison));
      tryLoad(bytes, "value " + std::to_string(poison) + " for parameter " + std::to_string(index));
      if (HasFatalFailure()) return;
    }
}

} // namespace
