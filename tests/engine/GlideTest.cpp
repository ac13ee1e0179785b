#include "EngineRig.h"
#include "VoiceRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// 100 ms at 48 kHz from key 60 to key 72: the pitch rises once per rendering call, never above the target,
// and arrives exactly after 4800 samples (150 calls of 32); the note then sounds at key 72's pitch.
TEST(Glide, ReachesItsTargetInTheGlideTimeWithoutOvershoot)
{
  VoiceRig rig(48000);
  KorvaVoice& voice = rig.Voice();
  voice.SetGlideTime(100.0);
  EXPECT_EQ(voice.GetGlide().LengthSamples(), 4800);
  rig.State().mLastKey = 60;
  voice.StartNote(72, 1.0);

  const double from = 440.0 * std::pow(2.0, -9.0 / 12.0);
  const double target = 440.0 * std::pow(2.0, 3.0 / 12.0);
  const VoicePieceInputs inputs{rig.Rows(), 5, 0.0, 1.0};
  double previous = from;
  int arrived = -1;
  for (int call = 1; call <= 200; ++call)
  {
    rig.PrepareBlock();
    voice.RenderPiece(inputs, rig.Outputs(), 2, 0, 32);
    const double hz = voice.Oscillator(kOpA).NoteFrequency();
    ASSERT_GE(hz, previous * (1.0 - 1e-6)) << call;
    ASSERT_LE(hz, target * (1.0 + 1e-6)) << call;
    if (arrived < 0 && std::fabs(hz - target) < target * 1e-6) arrived = call;
    previous = hz;
  }
  EXPECT_EQ(arrived, 150);
  EXPECT_NEAR(ZeroCrossingFrequency(rig.Render(48000), 48000, 4800), target, 0.1);

  // Without a glide time the note starts on its own pitch.
  voice.SetGlideTime(0.0);
  voice.StartNote(60, 1.0);
  rig.PrepareBlock();
  voice.RenderPiece(inputs, rig.Outputs(), 2, 0, 32);
  EXPECT_NEAR(voice.Oscillator(kOpA).NoteFrequency(), from, 1e-3);
}

// A reset at a new rate runs the glide and LFO rate setters again: 100 ms becomes 9600 samples at 96 kHz
// and a 2 Hz LFO takes the increment 1024 / 96000 x 2.
TEST(Glide, ResetKeepsGlideTimeAndLfoRateInTheirUnits)
{
  EngineRig rig(48000.0, 256);
  rig.Dsp().SetParam(kParamGlideTime, 100.0);
  rig.Dsp().SetParam(kParamLfo2Sync, 0.0);
  rig.Dsp().SetParam(kParamLfo2Rate, 2.0);
  EXPECT_EQ(rig.Dsp().GetVoice(3).GetGlide().LengthSamples(), 4800);
  rig.Reset(96000.0, 256);
  for (int v = 0; v < rig.Dsp().NVoices(); ++v)
  {
    KorvaVoice& voice = rig.Dsp().GetVoice(v);
    EXPECT_EQ(voice.GetGlide().LengthSamples(), 9600);
    EXPECT_DOUBLE_EQ(voice.Modulation().GetLfo(1).Increment(), double(1024.0f / 96000.0f) * 2.0);
  }
}
