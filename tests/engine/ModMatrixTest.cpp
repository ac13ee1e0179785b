/*
 * Plays notes through the modulation matrix and checks what comes out, at three levels: a lone
 * ModMatrix, a single voice in a MatrixRig, and the whole engine. The voice tests render an
 * unrouted and a routed note under otherwise equal settings, then compare the amplitude, phase or
 * frequency of spectral lines in the same analysis window. This works because each operator sounds
 * at its own frequency, so a route that touches the wrong operator shows up on another line. The
 * last test counts allocations while slots and filter types change between blocks.
 */
#include "AllocationCounter.h"
#include "EngineRig.h"
#include "VoiceRig.h"

#include "engine/patch/EngineEnums.h"
#include "engine/voice/ModMatrix.h"
#include "engine/patch/ParameterEnums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <numbers>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr size_t kFrom = 24000;   // past the attacks
constexpr size_t kLength = 16384; // analysis window
constexpr int kKey = 57;          // operators A..D at 220, 440, 660 and 880 Hz
// These must equal the pitch of kKey times the ratios 1 to 4 that MatrixRig sets; changing the key
// or the ratios means changing this table too.
constexpr double kLineHz[kNumOperators] = {220.0, 440.0, 660.0, 880.0};

// Phase (radians) of the line at hz in the analysis window.
double LinePhase(const std::vector<double>& x, double hz)
{
  std::complex<double> sum = 0.0;
  for (size_t n = 0; n < kLength; ++n)
  {
    const double u = 2.0 * std::numbers::pi * double(n) / double(kLength - 1);
    // A four-term Blackman-Harris window. Its very low side lobes keep the other operators' lines
    // from leaking into the phase measured here.
    const double w = 0.35875 - 0.48829 * std::cos(u) + 0.14128 * std::cos(2 * u) - 0.01168 * std::cos(3 * u);
    // The reference oscillator counts from the first sample of the note, not of the window, so
    // phases from two renders of the same note can be subtracted directly.
    sum += w * x[kFrom + n] * std::polar(1.0, -2.0 * std::numbers::pi * hz * double(kFrom + n) / kRate);
  }
  return std::arg(sum);
}

double PhaseDifference(double a, double b)
{
  // Wraps the difference into -pi..pi, because std::arg jumps at the ends of its range: 3.1 and
  // -3.1 differ by 6.2 unwrapped, but by only about -0.083 here.
  return std::remainder(a - b, 2.0 * std::numbers::pi);
}

double Line(const std::vector<double>& x, double hz)
{
  return LineAmplitude(x, kRate, hz, kFrom, kLength);
}

// Four carriers at ratios 1..4, each at level 0.5, so every operator is its own line in the output.
struct MatrixRig
{
  VoiceRig rig{kRate};
  // Fill these in before Play(), which reads them once at its start. The wheel and aftertouch
  // travel through the rig's shared state, while MPE pressure and timbre go in with the inputs of
  // each piece.
  ModMatrix::ControllerValues controllers;

  MatrixRig()
  {
    PatchModel& patch = rig.Patch();
    patch.SetAlgorithm(15);
    for (int k = 0; k < kNumOperators; ++k)
    {
      patch.mOperators[k].mRatio = float(k + 1);
      // The tests divide by this level: an offset of 0.25 gives 0.75 / 0.5 = 1.5 times the line.
      patch.mOperators[k].mLevel = 0.5f;
    }
  }

  void Route(int slot, int source, int destination, float amount)
  {
    KorvaVoice& voice = rig.Voice();
    voice.SetModSource(slot, source);
    voice.SetModDestination(slot, destination);
    voice.SetModAmount(slot, amount);
  }

  // Renders one held note in whole blocks until the analysis window is covered, so the result may
  // run a little past kFrom + kLength. Each block is prepared once, then rendered piece by piece,
  // and its left channel is appended only when all its pieces are done.
  std::vector<double> Play()
  {
    rig.State().mModWheel = controllers.mModWheel;
    rig.State().mAftertouch = controllers.mAftertouch;
    rig.Voice().StartNote(kKey, 1.0);
    const VoicePieceInputs inputs{rig.Rows(), 5, 0.0, 1.0, controllers.mMpePressure, controllers.mMpeTimbre};
    std::vector<double> out;
    while (out.size() < kFrom + kLength)
    {
      rig.PrepareBlock();
      for (int start = 0; start < VoiceRig::kBlock; start += VoiceRig::kPiece)
        rig.Voice().RenderPiece(inputs, rig.Outputs(), 2, start, VoiceRig::kPiece);
      out.insert(out.end(), rig.Left().begin(), rig.Left().end());
    }
    return out;
  }
};
} // namespace

// Each destination moves what it names and nothing else, from the modulation wheel at 1: levels raise
// their operator's line, phases shift it, pitches move it, "Op D Feedback" offsets D's phase by F x value
// wavetable samples, "FM Amount" gives D's feedback its harmonics, "Cutoff" and "Resonance" open and
// peak a 24 dB lowpass.
TEST(ModMatrix, EachDestinationMovesWhatItNames)
{
  struct Case
  {
    const char* name;
    int destination;
    float amount;
    std::function<void(MatrixRig&)> setUp;
    std::function<void(const std::vector<double>& base, const std::vector<double>& modulated)> check;
  };
  const auto noSetUp = [](MatrixRig&) {};
  const auto lowpass24 = [](double cutoff)
  {
    return [cutoff](MatrixRig& m)
    {
      m.rig.Patch().mFilterType = kFilterLowpass24;
      m.rig.Patch().mCutoff = cutoff;
      // The voice is told the filter type as well as the patch, whereas the cutoff is written to
      // the patch alone.
      m.rig.Voice().SetFilterType(kFilterLowpass24);
    };
  };
  std::vector<Case> cases;
  for (int k = 0; k < kNumOperators; ++k)
  {
    // The operator level is 0.5 and the wheel is at 1, so 0.25 lifts line k to 0.75, a ratio of
    // 1.5. The other three lines must keep a ratio of 1.
    cases.push_back({"level", kModDestOpALevel + k, 0.25f, noSetUp,
                     [k](const std::vector<double>& base, const std::vector<double>& mod)
                     {
                       for (int j = 0; j < kNumOperators; ++j)
                         EXPECT_NEAR(Line(mod, kLineHz[j]) / Line(base, kLineHz[j]), j == k ? 1.5 : 1.0, 2e-3)
                             << "line " << j;
                     }});
    // -1506960 wavetable samples per unit: a quarter cycle back.
    cases.push_back({"phase", kModDestOpAPhase + k, 2048.0f / 1506960.0f, noSetUp,
                     [k](const std::vector<double>& base, const std::vector<double>& mod)
                     {
                       // The amount cancels the scale and leaves -2048 samples. With 8192 samples
                       // to a cycle that is -2048 / 8192 of 2 pi, or -pi / 2.
                       for (int j = 0; j < kNumOperators; ++j)
                         EXPECT_NEAR(PhaseDifference(LinePhase(mod, kLineHz[j]), LinePhase(base, kLineHz[j])),
                                     j == k ? -std::numbers::pi / 2 : 0.0, 1e-3)
                             << "line " << j;
                     }});
    // A full amount is worth 12 semitones, so 1/12 is one semitone: operator A moves from 220 to
    // about 233.08 Hz.
    cases.push_back({"pitch", kModDestOpAPitch + k, 1.0f / 12.0f, noSetUp,
                     [k](const std::vector<double>& base, const std::vector<double>& mod)
                     {
                       for (int j = 0; j < kNumOperators; ++j)
                       {
                         const double expected = kLineHz[j] * (j == k ? std::pow(2.0, 1.0 / 12.0) : 1.0);
                         EXPECT_NEAR(LinePeakFrequency(mod, kRate, expected, kFrom, kLength), expected, 0.05);
                         // The moved line is measured at its new frequency and the base line at
                         // its old one, which shows that pitch modulation leaves the amplitude
                         // alone.
                         EXPECT_NEAR(Line(mod, expected), Line(base, kLineHz[j]), 1e-3);
                       }
                     }});
  }
  cases.push_back({"global pitch", kModDestGlobalPitch, 1.0f / 12.0f, noSetUp,
                   [](const std::vector<double>&, const std::vector<double>& mod)
                   {
                     for (double hz : kLineHz)
                     {
                       const double expected = hz * std::pow(2.0, 1.0 / 12.0);
                       EXPECT_NEAR(LinePeakFrequency(mod, kRate, expected, kFrom, kLength), expected, 0.05);
                     }
                   }});
  cases.push_back({"feedback", kModDestOpDFeedback, 1.0f, [](MatrixRig& m) { m.rig.Patch().mFMAmount = 1.0; },
                   [](const std::vector<double>& base, const std::vector<double>& mod)
                   {
                     // With F and the value both at 1 the offset is a single table sample, 2 pi /
                     // 8192 or about 0.00077 radians. The tolerance has to stay well below that,
                     // or an unmoved phase would pass.
                     for (int j = 0; j < kNumOperators; ++j)
                       EXPECT_NEAR(PhaseDifference(LinePhase(mod, kLineHz[j]), LinePhase(base, kLineHz[j])),
                                   j == kOpD ? 2.0 * std::numbers::pi / 8192.0 : 0.0, 5e-5)
                           << "line " << j;
                   }});
  cases.push_back({"FM amount", kModDestFmAmount, 0.5f, [](MatrixRig& m) { m.rig.Patch().mFeedback = 0.5; },
                   [](const std::vector<double>& base, const std::vector<double>& mod)
                   {
                     // 1760 Hz is the second harmonic of operator D and no operator's own pitch,
                     // so energy there comes from feedback bending D's waveform.
                     EXPECT_LT(Line(base, 1760.0), 1e-5);
                     EXPECT_GT(Line(mod, 1760.0), 1e-3);
                   }});
  cases.push_back({"cutoff", kModDestCutoff, 0.25f, lowpass24(300.0),
                   [](const std::vector<double>& base, const std::vector<double>& mod)
                   { EXPECT_GT(Line(mod, 880.0) / Line(base, 880.0), 20.0); }});
  cases.push_back({"resonance", kModDestResonance, 1.0f, lowpass24(660.0),
                   [](const std::vector<double>& base, const std::vector<double>& mod)
                   {
                     // The cutoff sits on operator C's line, where the resonant peak appears.
                     // Operator A, far below it, must not rise nearly as much, which tells a peak
                     // from a plain gain.
                     EXPECT_GT(Line(mod, 660.0) / Line(base, 660.0), 8.0);
                     EXPECT_LT(Line(mod, 220.0) / Line(base, 220.0), 2.0);
                   }});

  for (const Case& c : cases)
  {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.destination));
    MatrixRig base, modulated;
    // Both rigs get the same wheel and setup, so the route is the only difference between the two
    // renders.
    base.controllers.mModWheel = modulated.controllers.mModWheel = 1.0f;
    c.setUp(base);
    c.setUp(modulated);
    modulated.Route(0, kModSourceModwheel, c.destination, c.amount);
    c.check(base.Play(), modulated.Play());
  }
}

// Every source reaches the destinations with its own value: "Op A Level" rises by 0.5 x the source.
TEST(ModMatrix, EachSourceCarriesItsValue)
{
  struct Case
  {
    int source;
    std::function<void(MatrixRig&)> setUp;
    // Called after Play(), since the envelope cases read the level that the finished note has
    // reached.
    std::function<double(MatrixRig&)> value;
  };
  const auto envelopeLevel = [](int e)
  {
    return [e](MatrixRig& m)
    {
      // The level is read once, at the end of the note, and stands for the whole analysis window,
      // which is meaningful only for an envelope that has settled on its sustain level.
      EXPECT_EQ(m.rig.Voice().Modulation().GetEnvelope(e).State(), EnvelopeGenerator::EState::kSustaining);
      return double(m.rig.Voice().Modulation().GetEnvelope(e).Level());
    };
  };
  const auto squareLfo = [](int l)
  {
    return [l](MatrixRig& m)
    {
      m.rig.Patch().mLfo[l].mWaveform = kLfoSquare;
      m.rig.Patch().mLfo[l].mRateHz = 0.1; // the first half cycle, 5 s at +1, covers the note
      // The new rate is passed on explicitly after the patch is edited. The note lasts about 0.84
      // s, well inside the 5 s at +1.
      m.rig.Voice().UpdateLfoRate(l);
    };
  };
  const auto constant = [](double v) { return [v](MatrixRig&) { return v; }; };
  const Case cases[] = {
      {kModSourceModEnv1, [](MatrixRig&) {}, envelopeLevel(0)},
      {kModSourceModEnv2, [](MatrixRig&) {}, envelopeLevel(1)},
      {kModSourceLfo1, squareLfo(0), constant(1.0)},
      {kModSourceLfo2, squareLfo(1), constant(1.0)},
      {kModSourceModwheel, [](MatrixRig& m) { m.controllers.mModWheel = 0.8f; }, constant(0.8)},
      {kModSourceAftertouch, [](MatrixRig& m) { m.controllers.mAftertouch = 0.6f; }, constant(0.6)},
      {kModSourceMpePressure, [](MatrixRig& m) { m.controllers.mMpePressure = 0.4f; }, constant(0.4)},
      {kModSourceMpeTimbre, [](MatrixRig& m) { m.controllers.mMpeTimbre = 0.7f; }, constant(0.7)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.source);
    MatrixRig base, modulated;
    c.setUp(base);
    c.setUp(modulated);
    modulated.Route(3, c.source, kModDestOpALevel, 0.5f);
    const std::vector<double> a = base.Play();
    const std::vector<double> b = modulated.Play();
    const double value = c.value(modulated);
    // Guards the next check: a source stuck at 0 would expect a ratio of 1, and a route that does
    // nothing would then pass.
    EXPECT_GT(value, 0.3);
    // The wheel at 0.8, for example, gives 0.5 + 0.5 x 0.8 = 0.9, which is 1.8 times the base
    // level.
    EXPECT_NEAR(Line(b, 220.0) / Line(a, 220.0), 1.0 + value, 2e-3);
  }
}

// Two slots with the same source and destination: only the first counts; different sources add up. A
// "-" or a value outside the lists on either side routes nothing; amounts change without a rebuild.
TEST(ModMatrix, DuplicateAndEmptySlotsRouteNothing)
{
  PatchModel patch;
  RandomGenerator random;
  ModMatrix matrix(patch, random);
  const ModMatrix::ControllerValues controllers{1.0f, 0.5f, 0.0f, 0.0f};
  const auto route = [&matrix](int slot, int source, int destination, float amount)
  {
    matrix.SetSlotSource(slot, source);
    matrix.SetSlotDestination(slot, destination);
    matrix.SetSlotAmount(slot, amount);
  };
  route(0, kModSourceModwheel, kModDestOpBLevel, 0.4f);
  route(1, kModSourceModwheel, kModDestOpBLevel, 0.6f);
  // Slot 1 repeats the pair of slot 0, so the level below is 0.4, neither the sum 1.0 nor the
  // later 0.6.
  EXPECT_EQ(matrix.RouteCount(), 1);
  EXPECT_FLOAT_EQ(matrix.TickAndEvaluate(controllers).mLevel[kOpB], 0.4f);

  route(2, kModSourceAftertouch, kModDestOpBLevel, 1.0f);
  route(3, kModSourceNone, kModDestCutoff, 1.0f);
  route(4, kModSourceModwheel, kModDestNone, 1.0f);
  route(5, kNumModSources, kModDestCutoff, 1.0f);
  route(6, kModSourceModwheel, kNumModDestinations, 1.0f);
  route(7, -3, -3, 1.0f);
  EXPECT_EQ(matrix.RouteCount(), 2);
  ModMatrix::Outputs outputs = matrix.TickAndEvaluate(controllers);
  // The wheel adds 0.4 x 1 and aftertouch 1.0 x 0.5.
  EXPECT_FLOAT_EQ(outputs.mLevel[kOpB], 0.9f);
  // Slots 3 and 5 aim at the cutoff with full amounts but have no valid source, so the output must
  // be exactly 0.
  EXPECT_EQ(outputs.mCutoff, 0.0f);

  // The second slot takes over once the first routes elsewhere; amounts apply at the next evaluation.
  matrix.SetSlotDestination(0, kModDestGlobalPitch);
  matrix.SetSlotAmount(1, -0.25f);
  outputs = matrix.TickAndEvaluate(controllers);
  // Slot 1 now supplies -0.25 x 1 and aftertouch still 0.5.
  EXPECT_FLOAT_EQ(outputs.mLevel[kOpB], 0.25f);
  // Slot 0 keeps its amount of 0.4 when its destination changes; the output is in semitones, here
  // 4.8.
  EXPECT_FLOAT_EQ(outputs.mGlobalPitch, 0.4f * 12.0f);

  // Emptied slots route nothing any more.
  route(0, kModSourceNone, kModDestGlobalPitch, 1.0f);
  route(2, kModSourceAftertouch, kModDestNone, 1.0f);
  EXPECT_EQ(matrix.RouteCount(), 1);
  outputs = matrix.TickAndEvaluate(controllers);
  EXPECT_FLOAT_EQ(outputs.mLevel[kOpB], -0.25f);
  // A destination that has lost its last route returns to 0 instead of holding the earlier 4.8.
  EXPECT_EQ(outputs.mGlobalPitch, 0.0f);
}

// Through the engine: "Modwheel" to "Global Pitch" at 100 with the wheel at 127 plays key 69 at 880 Hz.
TEST(ModMatrix, ModWheelRaisesTheEnginesPitchAnOctave)
{
  EngineRig rig(48000.0, 256);
  rig.Dsp().SetParam(kParamMod1Source, kModSourceModwheel);
  rig.Dsp().SetParam(kParamMod1Destination, kModDestGlobalPitch);
  rig.Dsp().SetParam(kParamMod1Amount, 100.0);
  iplug::IMidiMsg wheel;
  wheel.MakeControlChangeMsg(iplug::IMidiMsg::kModWheel, 127, 0);
  rig.Dsp().GetMidiInput().ProcessMidiMsg(wheel, false);
  rig.NoteOn(69);
  const std::vector<double> sound = rig.Render(48000);
  EXPECT_NEAR(ZeroCrossingFrequency(sound, 48000, 9600), 880.0, 0.2);
}

// All eight slots in use on sixteen held notes: rendering, and changing slots between blocks, allocate
// nothing.
TEST(ModMatrix, RenderingWithAllSlotsAllocatesNothing)
{
  EngineRig rig(48000.0, 256);
  // Each of the eight sources appears once, so no slot is dropped as a duplicate, even when the
  // loop below gives two slots the same destination.
  const int routes[8][2] = {
      {kModSourceModEnv1, kModDestCutoff},       {kModSourceModEnv2, kModDestOpBLevel},
      {kModSourceLfo1, kModDestGlobalPitch},     {kModSourceLfo2, kModDestOpAPhase},
      {kModSourceModwheel, kModDestFmAmount},    {kModSourceAftertouch, kModDestResonance},
      {kModSourceMpePressure, kModDestOpCPitch}, {kModSourceMpeTimbre, kModDestOpDFeedback}};
  for (int s = 0; s < 8; ++s)
  {
    rig.Dsp().SetParam(kParamMod1Source + s * kParamsPerModSlot, routes[s][0]);
    rig.Dsp().SetParam(kParamMod1Destination + s * kParamsPerModSlot, routes[s][1]);
    rig.Dsp().SetParam(kParamMod1Amount + s * kParamsPerModSlot, 30.0);
  }
  rig.Dsp().SetParam(kParamFilterType, kFilterLowpass24);
  rig.Dsp().SetParam(kParamLfo1Waveform, kLfoSampleAndHold);
  rig.Dsp().SetParam(kParamLfo2Waveform, kLfoPerlin);
  rig.RenderBlock(); // the first block grows nothing, but keep warm-up out of the count
  korva_test::ScopedAllocationCount count;
  for (int key = 40; key < 56; ++key)
    rig.NoteOn(key);
  for (int b = 0; b < 40; ++b)
  {
    // Block b sends slot b % 8 to the pitch of operator b % 4: block 5 points slot 5 at operator
    // B. The slots are thus rerouted one at a time while the notes sound.
    rig.Dsp().SetParam(kParamMod1Destination + (b % 8) * kParamsPerModSlot, kModDestOpAPitch + b % 4);
    rig.Dsp().SetParam(kParamFilterType, b % kNumFilterTypes);
    rig.RenderBlock();
  }
  // Read the count before the check below, which builds a std::vector and so allocates by itself.
  EXPECT_EQ(count.Count(), 0);
  for (double v : std::vector<double>(rig.Outputs()[0], rig.Outputs()[0] + rig.BlockSize()))
    ASSERT_TRUE(std::isfinite(v));
}
