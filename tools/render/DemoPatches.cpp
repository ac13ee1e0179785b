#include "tools/render/DemoPatch.h"

#include "engine/patch/KorvaParameters.h"

namespace render
{
namespace
{

// Stages as {start level, end level, milliseconds}; the stage at sustainIndex is the release.
EnvelopeDesc Envelope(std::vector<EnvelopeStageDesc> stages, int32_t sustainIndex, bool loop = false)
{
  EnvelopeDesc e;
  e.mStages = std::move(stages);
  e.mSustain = true;
  e.mSustainIndex = sustainIndex;
  e.mLoop = loop;
  return e;
}

// The plug-in's own default: a quick rise, a hold, a quick fall.
EnvelopeDesc DefaultEnvelope()
{
  return Envelope({{0, 1, 100 / 44.1}, {1, 1, 300}, {1, 0, 200 / 44.1}}, 2);
}

std::array<EnvelopeDesc, 6> DefaultEnvelopes()
{
  std::array<EnvelopeDesc, 6> all;
  all.fill(DefaultEnvelope());
  return all;
}

// The phrase: four bars of C, Am, F, G under one melody, in quarter notes.
constexpr int16_t kRoots[4] = {36, 33, 29, 31};
constexpr int16_t kChords[4][4] = {{48, 55, 60, 64}, {45, 52, 57, 60}, {41, 48, 53, 57}, {43, 50, 55, 59}};
constexpr int16_t kMelody[16] = {72, 74, 76, 79, 77, 76, 74, 72, 69, 71, 72, 76, 74, 71, 67, 72};
// A player's touch: the bar's first note strong, passing notes light.
constexpr double kMelodyVelocity[16] = {0.95, 0.45, 0.7, 0.85, 0.9, 0.4, 0.6, 0.55,
                                        0.85, 0.4, 0.65, 0.9, 0.75, 0.45, 0.5, 1.0};

DemoPatch ElectricPiano()
{
  DemoPatch p;
  p.name = "Electric Piano";
  // Two stacks (algorithm 5): B on A for the body, D at ratio 14 on C for the tine's bark. The
  // modulators follow velocity hard, so a harder touch is brighter as well as louder.
  p.settings = {{kParamAlgorithm, "5"},
                {kParamOpAVelocitySense, "70"},
                {kParamOpBRatio, "1"},
                {kParamOpBLevel, "78"},
                {kParamOpBVelocitySense, "90"},
                {kParamOpCRatio, "1"},
                {kParamOpCOffset, "0.6"},
                {kParamOpCLevel, "90"},
                {kParamOpCVelocitySense, "70"},
                {kParamOpDRatio, "14"},
                {kParamOpDLevel, "70"},
                {kParamOpDVelocitySense, "100"},
                {kParamChorusStage1, "On"},
                {kParamChorusMix, "35"},
                {kParamReverbMix, "15"},
                {kParamReverbReflection, "45"},
                {kParamGain, "3"}};
  p.envelopes = DefaultEnvelopes();
  const EnvelopeDesc carrier = Envelope({{0, 1, 2}, {1, 0.5, 900}, {0.5, 0, 5000}, {0, 0, 250}}, 3);
  p.envelopes[0] = carrier;
  p.envelopes[1] = Envelope({{0, 1, 2}, {1, 0.35, 500}, {0.35, 0.15, 3000}, {0.15, 0, 250}}, 3);
  p.envelopes[2] = carrier;
  p.envelopes[3] = Envelope({{0, 1, 1}, {1, 0, 120}, {0, 0, 250}}, 2);
  for (int bar = 0; bar < 4; ++bar)
  {
    // Comping: the chord on the one and pushed before the three, softly.
    for (int k = 1; k < 4; ++k)
    {
      p.notes.push_back({bar * 4.0, 1.5, kChords[bar][k], 0.45});
      p.notes.push_back({bar * 4.0 + 2.5, 1.4, kChords[bar][k], 0.35});
    }
  }
  for (int i = 0; i < 16; ++i)
    p.notes.push_back({i * 1.0, 0.9, kMelody[i], kMelodyVelocity[i]});
  return p;
}

DemoPatch LadderBass()
{
  DemoPatch p;
  p.name = "Ladder Bass";
  // A chain of four (algorithm 1) with feedback on D gives a dense spectrum; the 24 dB ladder
  // opens on each note through modulation envelope 1 and closes within a quarter second.
  p.settings = {{kParamAlgorithm, "1"},
                {kParamOpAVelocitySense, "35"},
                {kParamOpBLevel, "82"},
                {kParamOpBVelocitySense, "50"},
                {kParamOpCRatio, "2"},
                {kParamOpCLevel, "72"},
                {kParamOpDLevel, "76"},
                {kParamFeedback, "55"},
                {kParamFilterType, "Lowpass 24 db/Oct"},
                {kParamFilterCutoff, "160"},
                {kParamFilterResonance, "55"},
                {kParamMod1Source, "Mod Env 1"},
                {kParamMod1Destination, "Cutoff"},
                {kParamMod1Amount, "20"},
                {kParamMonophonic, "On"},
                {kParamGlideTime, "30"},
                {kParamGain, "9"}};
  p.envelopes = DefaultEnvelopes();
  const EnvelopeDesc hold = Envelope({{0, 1, 2}, {1, 0.8, 250}, {0.8, 0, 90}}, 2);
  for (int k = 0; k < 4; ++k)
    p.envelopes[static_cast<size_t>(k)] = hold;
  p.envelopes[4] = Envelope({{0, 1, 2}, {1, 0.08, 240}, {0.08, 0, 90}}, 2);
  // Root, root, octave, root, fifth, root, octave, seventh: eighth notes, accents on the beats.
  constexpr int kSteps[8] = {0, 0, 12, 0, 7, 0, 12, 10};
  for (int bar = 0; bar < 4; ++bar)
    for (int i = 0; i < 8; ++i)
    {
      const double length = i == 7 ? 0.5 : 0.4; // the last one slides into the next bar
      const double velocity = i % 2 == 0 ? 1.0 : 0.55;
      p.notes.push_back({bar * 4.0 + i * 0.5, length, static_cast<int16_t>(kRoots[bar] + kSteps[i]), velocity});
    }
  return p;
}

DemoPatch FeedbackBell()
{
  DemoPatch p;
  p.name = "Feedback Bell";
  // One modulator for three carriers (algorithm 6) at the partials of a struck bar, 1 : 2.76 : 5.4,
  // which no harmonic series has; D's feedback roughens the strike. The higher partials die
  // first, as a bar's do.
  p.settings = {{kParamAlgorithm, "6"},
                {kParamOpAVelocitySense, "40"},
                {kParamOpBRatio, "2.76"},
                {kParamOpBLevel, "90"},
                {kParamOpCRatio, "5.4"},
                {kParamOpCOffset, "1.5"},
                {kParamOpCLevel, "84"},
                {kParamOpDRatio, "2"},
                {kParamOpDLevel, "74"},
                {kParamOpDVelocitySense, "70"},
                {kParamFeedback, "45"},
                {kParamReverbMix, "30"},
                {kParamReverbReflection, "70"},
                {kParamReverbDamping, "40"},
                {kParamGain, "2"}};
  p.envelopes = DefaultEnvelopes();
  p.envelopes[0] = Envelope({{0, 1, 1}, {1, 0, 4500}, {0, 0, 1800}}, 2);
  p.envelopes[1] = Envelope({{0, 1, 1}, {1, 0, 2500}, {0, 0, 1500}}, 2);
  p.envelopes[2] = Envelope({{0, 1, 1}, {1, 0, 1100}, {0, 0, 900}}, 2);
  p.envelopes[3] = Envelope({{0, 1, 1}, {1, 0.25, 1200}, {0.25, 0, 900}}, 2);
  // The melody an octave up, a note on every beat, left ringing.
  for (int i = 0; i < 16; ++i)
    p.notes.push_back({i * 1.0, 0.8, static_cast<int16_t>(kMelody[i] + 12), 0.5 + 0.5 * kMelodyVelocity[i]});
  return p;
}

DemoPatch ChorusPad()
{
  DemoPatch p;
  p.name = "Chorus Pad";
  // Three carriers (algorithm 7): a triangle, a saw detuned by an offset, and a sine at 3 that D
  // at 2 modulates under a looping envelope (odd sidebands only: a carrier at a whole multiple of
  // its modulator puts a sideband on 0 Hz, a thump at every note). Then both chorus stages, the
  // ping-pong delay and the reverb spread the one voice channel across left and right.
  p.settings = {{kParamAlgorithm, "7"},
                {kParamOpAWaveform, "Triangle"},
                {kParamOpBWaveform, "Saw"},
                {kParamOpBOffset, "0.7"},
                {kParamOpBLevel, "84"},
                {kParamOpCRatio, "3"},
                {kParamOpCLevel, "88"},
                {kParamOpDRatio, "2"},
                {kParamOpDLevel, "74"},
                {kParamFilterType, "Lowpass 12 db/Oct"},
                {kParamFilterCutoff, "2600"},
                {kParamChorusStage1, "On"},
                {kParamChorusStage2, "On"},
                {kParamChorusDepth, "60"},
                {kParamChorusMix, "70"},
                {kParamDelaySync, "Off"},
                {kParamDelayTime, "375"},
                {kParamDelayFeedback, "40"},
                {kParamDelayPingPongWidth, "100"},
                {kParamDelayMix, "30"},
                {kParamReverbMix, "35"},
                {kParamReverbReflection, "70"},
                {kParamReverbDamping, "35"},
                {kParamReverbPredelay, "25"},
                {kParamGain, "3"}};
  p.envelopes = DefaultEnvelopes();
  const EnvelopeDesc swell = Envelope({{0, 1, 900}, {1, 0.8, 1500}, {0.8, 0, 1600}}, 2);
  for (int k = 0; k < 3; ++k)
    p.envelopes[static_cast<size_t>(k)] = swell;
  // Rises and falls for as long as the key is held: the sine's brightness breathes.
  p.envelopes[3] = Envelope({{0.2, 1, 1300}, {1, 0.2, 1700}, {0.2, 0, 1500}}, 2, true);
  for (int bar = 0; bar < 4; ++bar)
    for (int16_t key : kChords[bar])
      p.notes.push_back({bar * 4.0, 3.9, key, 0.7});
  return p;
}

DemoPatch LfoSequence()
{
  DemoPatch p;
  p.name = "LFO Sequence";
  // Sixteenth-note arpeggios, odd harmonics only (every modulator at an even ratio over the
  // carrier at 1), through a resonant 18 dB ladder. The modulation matrix sends
  // modulation envelope 1 to the cutoff for each pluck and LFO 1, a sample-and-hold at the
  // sixteenths' rate, too: every note takes a new, random brightness. The ping-pong delay
  // answers each note on the other side.
  p.settings = {{kParamAlgorithm, "4"},
                {kParamOpAVelocitySense, "60"},
                {kParamOpBRatio, "2"},
                {kParamOpBLevel, "84"},
                {kParamOpCRatio, "4"},
                {kParamOpCLevel, "70"},
                {kParamOpDRatio, "2"},
                {kParamOpDLevel, "70"},
                {kParamFeedback, "35"},
                {kParamFilterType, "Lowpass 18 db/Oct"},
                {kParamFilterCutoff, "1800"},
                {kParamFilterResonance, "65"},
                {kParamLfo1Waveform, "S & H"},
                {kParamLfo1Sync, "Off"},
                {kParamLfo1Rate, "8"},
                {kParamMod1Source, "LFO 1"},
                {kParamMod1Destination, "Cutoff"},
                {kParamMod1Amount, "8"},
                {kParamMod2Source, "Mod Env 1"},
                {kParamMod2Destination, "Cutoff"},
                {kParamMod2Amount, "10"},
                {kParamDelaySync, "Off"},
                {kParamDelayTime, "250"},
                {kParamDelayFeedback, "35"},
                {kParamDelayPingPongWidth, "80"},
                {kParamDelayMix, "25"},
                {kParamGain, "9"}};
  p.envelopes = DefaultEnvelopes();
  const EnvelopeDesc pluck = Envelope({{0, 1, 2}, {1, 0.3, 180}, {0.3, 0, 60}}, 2);
  p.envelopes[0] = pluck;
  p.envelopes[1] = Envelope({{0, 1, 1}, {1, 0.1, 90}, {0.1, 0, 60}}, 2);
  p.envelopes[2] = pluck;
  p.envelopes[3] = pluck;
  p.envelopes[4] = Envelope({{0, 1, 1}, {1, 0, 110}, {0, 0, 60}}, 2);
  // Up and down the chord over two octaves, accents on the beats.
  constexpr int kOrder[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1};
  for (int bar = 0; bar < 4; ++bar)
  {
    int16_t tones[9];
    for (int i = 0; i < 9; ++i)
      tones[i] = static_cast<int16_t>(kChords[bar][1 + i % 3] + 12 * (i / 3) + 12);
    for (int i = 0; i < 16; ++i)
      p.notes.push_back({bar * 4.0 + i * 0.25, 0.2, tones[kOrder[i]], i % 4 == 0 ? 1.0 : 0.6});
  }
  return p;
}

} // namespace

std::vector<DemoPatch> DemoPatches()
{
  return {ElectricPiano(), LadderBass(), FeedbackBell(), ChorusPad(), LfoSequence()};
}

DemoPatch FindDemoPatch(const std::string& name)
{
  for (DemoPatch& p : DemoPatches())
    if (p.name == name) return p;
  return {};
}

} // namespace render
