// The whole patch in the host's state, end to end: every parameter and all six envelopes survive
// a save and a load into a new instance, at any sample rate, and sound the same.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/patch/KorvaParameters.h"
#include "storage/StateChunk.h"
#include "tests/e2e/KorvaFixture.h"

namespace
{

using Bytes = std::vector<uint8_t>;

// The tests pass 7, 3 and 5 bytes per call, which makes values of four or eight bytes straddle
// calls, so the plug-in must carry on after a partial read or write.
testhost::StreamOptions Chunked(size_t bytesPerCall)
{
  testhost::StreamOptions options;
  options.chunk = bytesPerCall;
  return options;
}

iplug::IByteChunk ToChunk(const Bytes& bytes)
{
  iplug::IByteChunk chunk;
  chunk.PutBytes(bytes.data(), static_cast<int>(bytes.size()));
  return chunk;
}

// The result owns its bytes and stays valid after the chunk is gone.
Bytes ToBytes(const iplug::IByteChunk& chunk)
{
  return Bytes(chunk.GetData(), chunk.GetData() + chunk.Size());
}

// A value the host may send that is not the parameter's default.
double OffDefault(const clap_param_info& info)
{
  // With a default of 0.98 and a maximum of 1.0, 1.03 would be out of range, so the result is
  // 0.93. A stepped parameter moves by a whole step, as a smaller move could be rounded back to
  // the default.
  const double step = (info.flags & CLAP_PARAM_IS_STEPPED) ? 1.0 : 0.05;
  return info.default_value + step <= info.max_value ? info.default_value + step : info.default_value - step;
}

// Six envelopes unlike the defaults; times exact in single precision, as the state stores them.
std::array<EnvelopeDesc, 6> EditedEnvelopes(const std::array<EnvelopeDesc, 6>& defaults)
{
  // Starts from a copy, so fields not set below keep the values they had.
  std::array<EnvelopeDesc, 6> edited = defaults;
  for (size_t k = 0; k < edited.size(); ++k)
  {
    EnvelopeDesc& e = edited[k];
    // The first time runs from 2.5 to 7.5 and the third from 62.5 to 375 over the six envelopes,
    // so two that were swapped would be noticed. Each stage begins at the level where the one
    // before it ended.
    e.mStages = {{0.0, 1.0, 2.5 + static_cast<double>(k)},
                 {1.0, 0.5, 125.0},
                 {0.5, 0.25, 62.5 * static_cast<double>(k + 1)},
                 {0.25, 0.0, 250.0}};
    // Envelopes 0, 2 and 4 sustain and only 5 loops, so none does both. The sustain index is set
    // even where sustain is off and must survive there too.
    e.mSustain = k % 2 == 0;
    e.mSustainIndex = 2;
    e.mLoop = k == 5;
  }
  return edited;
}

class PatchStateBase : public e2e::KorvaTest
{
protected:
  // Shares the module and host with mInstance, which stays alive beside it. A failed creation is
  // recorded but still returns null, since EXPECT does not stop the caller.
  std::unique_ptr<testhost::Instance> NewInstance()
  {
    auto instance = e2e::CreateInstance(*mModule, *mHost);
    EXPECT_TRUE(instance);
    return instance;
  }

  // A state with every parameter off its default and every envelope edited, made from a real one.
  Bytes EditedState()
  {
    const std::optional<Bytes> saved = mInstance->SaveState();
    EXPECT_TRUE(saved);
    int end = 0;
    std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(ToChunk(*saved), 0, &end);
    EXPECT_TRUE(snapshot);
    // An empty result tells the caller that no state could be built.
    if (!snapshot) return {};
    snapshot->mPresetName = "Round Trip";
    snapshot->mPresetFolderName = "Tests";
    snapshot->mPresetIndex = -1;
    snapshot->mEnvelopes = EditedEnvelopes(snapshot->mEnvelopes);
    testhost::InputEvents events;
    for (uint32_t i = 0; i < e2e::kParamCount; ++i)
      events.ParamValue(0, i, OffDefault(*mInstance->ParamInfo(i)));
    // This changes mInstance itself: it keeps the moved parameters but not the new names or
    // envelopes, so its own state still differs from the one returned.
    mInstance->FlushParams(events);
    const Bytes moved = *mInstance->SaveState();
    std::optional<storage::PatchSnapshot> withParams = storage::ReadStateChunk(ToChunk(moved), 0, &end);
    // The values come from a second save, in the form the plug-in itself writes them, which lets
    // callers compare whole states byte for byte.
    snapshot->mParamValues = withParams->mParamValues;
    iplug::IByteChunk chunk;
    EXPECT_TRUE(storage::WriteStateChunk(*snapshot, chunk));
    return ToBytes(chunk);
  }

  static std::vector<double> Render(testhost::Instance& instance, double rate)
  {
    // Expects an inactive instance and leaves it inactive, so each rendering begins at a fresh
    // activation.
    EXPECT_TRUE(instance.Activate(rate, 1, 256));
    std::vector<double> out;
    // 200 blocks of 256 frames are 51200 frames, about 1.07 s at 48 kHz. The notes last from block
    // 1 to block 120, about 0.63 s, which leaves the rest for their release.
    for (int block = 0; block < 200; ++block)
    {
      testhost::InputEvents events;
      if (block == 1) events.NoteOn(0, 0, 60, 0.9).NoteOn(3, 0, 67, 0.7);
      if (block == 120) events.NoteOff(0, 0, 60).NoteOff(0, 0, 67);
      testhost::ProcessOptions options;
      // Double output keeps small differences that rounding to float could hide.
      options.use64 = true;
      const testhost::ProcessResult result = instance.Process(256, events, options);
      out.insert(out.end(), result.outputs[0].begin(), result.outputs[0].end());
      out.insert(out.end(), result.outputs[1].begin(), result.outputs[1].end());
    }
    instance.Deactivate();
    return out;
  }
};

class PatchState : public PatchStateBase, public ::testing::WithParamInterface<std::pair<double, double>>
{
};

class PatchSound : public PatchStateBase
{
};

} // namespace

TEST_P(PatchState, EveryValueAndEnvelopeSurvivesIntoANewInstance)
{
  const auto [saveRate, loadRate] = GetParam();
  // Activating and then deactivating makes the plug-in see this rate before its state is built;
  // the second instance does the same with loadRate. Times that depended on the rate would differ
  // in the mixed pairs.
  ASSERT_TRUE(mInstance->Activate(saveRate, 1, 256));
  mInstance->Deactivate();
  const Bytes edited = EditedState();
  ASSERT_FALSE(edited.empty());

  ASSERT_TRUE(mInstance->LoadState(edited, Chunked(7)));
  const Bytes saved = *mInstance->SaveState(Chunked(3));
  EXPECT_EQ(saved, edited) << "the state reads back to the same bytes";

  auto restored = NewInstance();
  ASSERT_TRUE(restored->Activate(loadRate, 1, 256));
  restored->Deactivate();
  ASSERT_TRUE(restored->LoadState(saved, Chunked(5)));
  EXPECT_EQ(restored->ParamValues(), mInstance->ParamValues());
  EXPECT_EQ(*restored->SaveState(), edited) << "names, index, envelopes in milliseconds and values";
}

INSTANTIATE_TEST_SUITE_P(Rates, PatchState,
                         ::testing::Values(std::pair{44100.0, 44100.0}, std::pair{48000.0, 48000.0},
                                           std::pair{96000.0, 96000.0}, std::pair{44100.0, 96000.0},
                                           std::pair{96000.0, 48000.0}),
                         [](const auto& info)
                         {
                           // Gives names such as 44100to96000, since test names may hold only
                           // letters, digits and underscores.
                           return std::to_string(static_cast<int>(info.param.first)) + "to" +
                                  std::to_string(static_cast<int>(info.param.second));
                         });

TEST_F(PatchSound, RestoredPatchSoundsTheSameSampleForSample)
{
  const Bytes edited = EditedState();
  ASSERT_TRUE(mInstance->LoadState(edited));
  const std::vector<double> original = Render(*mInstance, 48000.0);

  auto restored = NewInstance();
  // Saved after the rendering, so playing notes must not have altered the patch.
  ASSERT_TRUE(restored->LoadState(*mInstance->SaveState()));
  EXPECT_EQ(Render(*restored, 48000.0), original);

  // The envelopes are part of what sounds: the same values with the default envelopes differ.
  auto defaults = NewInstance();
  const std::optional<Bytes> defaultState = defaults->SaveState();
  int end = 0;
  std::optional<storage::PatchSnapshot> mixed = storage::ReadStateChunk(ToChunk(edited), 0, &end);
  // Takes only the envelopes from an untouched instance and keeps the edited values, so a
  // difference in sound can come from nothing but the envelopes.
  mixed->mEnvelopes = storage::ReadStateChunk(ToChunk(*defaultState), 0, &end)->mEnvelopes;
  iplug::IByteChunk chunk;
  ASSERT_TRUE(storage::WriteStateChunk(*mixed, chunk));
  ASSERT_TRUE(defaults->LoadState(ToBytes(chunk)));
  EXPECT_NE(Render(*defaults, 48000.0), original);
}

TEST_F(PatchSound, DamagedStatesChangeNothing)
{
  const Bytes edited = EditedState();
  // Differs from the edited state in names and envelopes, so a load that fails halfway but has
  // already applied some of them would show.
  const Bytes before = *mInstance->SaveState();
  for (size_t cut :
       {size_t{0}, size_t{1}, size_t{7}, edited.size() / 3, edited.size() / 2, edited.size() - 1})
  {
    // Each cut is shorter than the full state, down to one missing byte, and must be refused as a
    // whole.
    EXPECT_FALSE(mInstance->LoadState(Bytes(edited.begin(), edited.begin() + static_cast<long>(cut))))
        << "cut at " << cut;
    EXPECT_EQ(*mInstance->SaveState(), before) << "cut at " << cut;
  }
}
