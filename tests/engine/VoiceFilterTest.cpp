#include "EngineRig.h"
#include "VoiceRig.h"

#include "engine/voice/FastAtan.h"
#include "engine/tables/Fft.h"
#include "plugin/Korva.h"
#include "engine/patch/ParameterEnums.h"
#include "engine/RandomGenerator.h"
#include "engine/voice/VoiceFilter.h"
#include "framework/PlugDescriptor.h"
#include "tests/host/Host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr size_t kResponseLength = 32768;
constexpr float kImpulse = 0.01f; // small enough for the saturating stage to stay linear

// The filter with its type, cutoff (Hz) and resonance (0..100) set as the setters and a rendering call do.
struct FilterUnderTest
{
  VoiceFilter filter;
  int type;
  double cutoff;
  float cutoffModulation = 0.0f;
  float resonanceModulation = 0.0f;

  FilterUnderTest(int filterType, double cutoffHz, double resonance = 0.0, int rate = kRate)
      : type(filterType), cutoff(cutoffHz)
  {
    filter.SetSampleRate(float(rate));
    filter.SetType(type);
    filter.SetResonance(resonance);
    if (type >= kFilterFormantA) filter.SetFormantShift(float(cutoff) * 0.00005f - 0.5f);
  }

  // x through the filter in calls of 32 samples.
  std::vector<double> Run(const std::vector<double>& x)
  {
    std::vector<double> y(x.size());
    float piece[32];
    for (size_t first = 0; first < x.size(); first += 32)
    {
      const size_t n = std::min<size_t>(32, x.size() - first);
      for (size_t i = 0; i < n; ++i)
        piece[i] = float(x[first + i]);
      filter.SetUp(type, cutoff, cutoffModulation, resonanceModulation);
      filter.Process(piece, int(n));
      for (size_t i = 0; i < n; ++i)
        y[first + i] = piece[i];
    }
    return y;
  }
};

// Magnitude response (linear) from the impulse response, one value per FFT bin.
std::vector<double> MagnitudeResponse(FilterUnderTest& f)
{
  std::vector<double> impulse(kResponseLength, 0.0);
  impulse[0] = kImpulse;
  const std::vector<double> y = f.Run(impulse);
  std::vector<std::complex<double>> spectrum(y.begin(), y.end());
  Fft(spectrum);
  std::vector<double> magnitude(kResponseLength / 2);
  for (size_t m = 0; m < magnitude.size(); ++m)
    magnitude[m] = std::abs(spectrum[m]) / kImpulse;
  return magnitude;
}

size_t Bin(double hz)
{
  return size_t(std::lround(hz * kResponseLength / kRate));
}

double Db(const std::vector<double>& magnitude, double hz)
{
  return 20.0 * std::log10(magnitude[Bin(hz)]);
}

double PeakFrequency(const std::vector<double>& magnitude, double fromHz, double toHz)
{
  size_t best = Bin(fromHz);
  for (size_t m = Bin(fromHz); m <= Bin(toHz); ++m)
    if (magnitude[m] > magnitude[best]) best = m;
  return double(best) * kRate / kResponseLength;
}
} // namespace

// The ladder types fall by about 6, 12, 18 and 24 dB per octave well above the cutoff and pass the band
// below it.
TEST(VoiceFilter, LowpassSlopesFollowTheirOrder)
{
  for (int type = kFilterLowpass6; type <= kFilterLowpass24; ++type)
  {
    FilterUnderTest f(type, 500.0);
    const std::vector<double> h = MagnitudeResponse(f);
    const double slope = Db(h, 2000.0) - Db(h, 4000.0);
    EXPECT_NEAR(slope, 6.0 * (type + 1), 1.0) << "type " << type;
    EXPECT_NEAR(Db(h, 30.0), 0.0, 0.1) << "type " << type;
    EXPECT_NEAR(Db(h, 500.0), -3.0 * (type + 1), 1.5) << "type " << type;
  }
}

// Highpass: at least 30 dB down three octaves below the cutoff, flat well above it. Bandpass: its peak
// at the cutoff, falling away on both sides.
TEST(VoiceFilter, HighpassRejectsBelowAndBandpassPeaksAtTheCutoff)
{
  FilterUnderTest highpass(kFilterHighpass12, 2000.0);
  const std::vector<double> hp = MagnitudeResponse(highpass);
  EXPECT_LT(Db(hp, 250.0), -30.0);
  EXPECT_NEAR(Db(hp, 16000.0), 0.0, 0.5);

  for (double cutoff : {300.0, 1000.0, 5000.0})
  {
    FilterUnderTest bandpass(kFilterBandpass12, cutoff);
    const std::vector<double> bp = MagnitudeResponse(bandpass);
    EXPECT_NEAR(PeakFrequency(bp, 50.0, 20000.0), cutoff, cutoff * 0.03);
    EXPECT_LT(Db(bp, cutoff / 8), Db(bp, cutoff) - 10.0);
    EXPECT_LT(Db(bp, std::min(cutoff * 4, 23000.0)), Db(bp, cutoff) - 6.0);
  }
}

// Each vowel peaks near its table's formants, and far below the lowest one it is quiet.
TEST(VoiceFilter, FormantsPeakAtTheVowelFrequencies)
{
  for (int vowel = 0; vowel < FormantFilter::kNumVowels; ++vowel)
  {
    FilterUnderTest f(kFilterFormantA + vowel, 10000.0); // shift 0
    const std::vector<double> h = MagnitudeResponse(f);
    for (int j = 0; j < FormantFilter::kNumFormants; ++j)
    {
      const double formant = FormantFilter::kVowelFormants[vowel][j];
      SCOPED_TRACE(testing::Message() << "vowel " << vowel << " formant " << formant);
      EXPECT_GT(Db(h, formant), -6.0);
      EXPECT_GT(Db(h, formant), Db(h, formant * 0.8) + 3.0);
      // Above it: 25 % higher, or halfway to a next formant that lies closer; formants closer than
      // 12 % merge into one peak.
      const double next =
          j + 1 < FormantFilter::kNumFormants ? FormantFilter::kVowelFormants[vowel][j + 1] : 1e9;
      if (next > formant * 1.25)
      {
        EXPECT_GT(Db(h, formant), Db(h, formant * 1.25) + 3.0);
      }
      else if (next > formant * 1.12)
      {
        EXPECT_GT(Db(h, formant), Db(h, 0.5 * (formant + next)) + 1.0);
      }
    }
    EXPECT_LT(Db(h, FormantFilter::kVowelFormants[vowel][0] / 4), -12.0);
  }

  // "Formant I": the shift moves every section, +0.5 at most.
  FilterUnderTest i(kFilterFormantI, 20000.0);
  i.Run(std::vector<double>(32, 0.0));
  const float shifted[] = {405.0f, 2775.0f, 4350.0f, 5025.0f};
  for (int j = 0; j < 4; ++j)
    EXPECT_FLOAT_EQ(i.filter.Formant().Section(j).mFrequency, shifted[j]);
  i.cutoffModulation = 1.0f;
  i.Run(std::vector<double>(32, 0.0));
  EXPECT_FLOAT_EQ(i.filter.Formant().Section(0).mFrequency, 405.0f);
}

// Resonance raises the response at the cutoff: the 24 dB ladder by about 26 dB at full resonance, the
// bandpass by narrowing its band.
TEST(VoiceFilter, ResonanceRaisesThePeak)
{
  for (int type : {kFilterLowpass12, kFilterLowpass24, kFilterBandpass12})
  {
    FilterUnderTest plain(type, 1000.0, 0.0), resonant(type, 1000.0, 90.0);
    const std::vector<double> a = MagnitudeResponse(plain);
    const std::vector<double> b = MagnitudeResponse(resonant);
    EXPECT_GT(Db(b, 1000.0), Db(a, 1000.0) + 6.0) << "type " << type;
    EXPECT_NEAR(PeakFrequency(b, 100.0, 10000.0), 1000.0, 100.0) << "type " << type;
  }
}

// The limits: cutoff 30 .. 20000 Hz and below 0.49 x rate, resonance clamped to 1, the note's velocity
// scaling the cutoff by its sensitivity.
TEST(VoiceFilter, CutoffResonanceAndVelocityStayInTheirRanges)
{
  FilterUnderTest f(kFilterLowpass24, 25000.0, 100.0);
  f.resonanceModulation = 0.5f;
  f.Run(std::vector<double>(32, 0.0));
  EXPECT_EQ(f.filter.CutoffHz(), 20000.0f);
  EXPECT_EQ(f.filter.Resonance(), 1.0f);
  EXPECT_FLOAT_EQ(f.filter.Compensation(), 2.575f);
  f.cutoffModulation = -1.0f;
  f.cutoff = 2000.0;
  f.Run(std::vector<double>(32, 0.0));
  EXPECT_EQ(f.filter.CutoffHz(), 30.0f);

  FilterUnderTest low(kFilterLowpass12, 20000.0, 0.0, 22050);
  low.Run(std::vector<double>(32, 0.0));
  EXPECT_FLOAT_EQ(low.filter.CutoffHz(), 0.49f * 22050.0f);

  FilterUnderTest soft(kFilterLowpass12, 4000.0);
  soft.filter.SetVelocity(0.5, 100.0);
  soft.Run(std::vector<double>(32, 0.0));
  EXPECT_FLOAT_EQ(soft.filter.CutoffHz(), 2000.0f);
  soft.filter.SetVelocity(0.5, 0.0);
  soft.Run(std::vector<double>(32, 0.0));
  EXPECT_FLOAT_EQ(soft.filter.CutoffHz(), 4000.0f);

  // Through the voice: "Filter Velocity Sensitivity" 50 at velocity 0.2 gives 0.6 x the cutoff.
  VoiceRig rig(48000);
  rig.Patch().mFilterVelSens = 50.0f;
  rig.Patch().mCutoff = 5000.0;
  rig.Voice().StartNote(60, 0.2);
  rig.Render(128);
  EXPECT_FLOAT_EQ(rig.Voice().Filter().CutoffHz(), 3000.0f);
}

// A type change mid-note does not clear the state: the ladder and the state-variable filter share s1 and
// s2, also across a formant type in between; s3 and s4 stay the ladder's.
TEST(VoiceFilter, TypeChangesGoOnFromTheSharedStates)
{
  std::vector<double> tone(256);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = 0.5 * std::sin(0.05 * double(i));
  FilterUnderTest f(kFilterLowpass24, 1000.0);
  auto switchTo = [&f](int type)
  {
    f.type = type;
    f.filter.SetType(type);
    f.filter.SetUp(type, f.cutoff, 0.0f, 0.0f);
  };
  f.Run(tone);
  const std::array<float, 4> ladder = f.filter.Ladder().States();
  ASSERT_NE(ladder[0], 0.0f);
  switchTo(kFilterHighpass12);
  EXPECT_EQ(f.filter.StateVariable().States(), (std::array<float, 2>{ladder[0], ladder[1]}));

  f.Run(tone);
  const std::array<float, 2> stateVariable = f.filter.StateVariable().States();
  switchTo(kFilterFormantO);
  f.Run(tone);
  switchTo(kFilterLowpass12);
  EXPECT_EQ(f.filter.Ladder().States(),
            (std::array<float, 4>{stateVariable[0], stateVariable[1], ladder[2], ladder[3]}));
}

// Every type at every rate, cutoff and resonance, with modulation to both ends, stays finite and bounded
// on loud noise.
TEST(VoiceFilter, StableAtEveryRateCutoffAndResonance)
{
  RandomGenerator random(3);
  std::vector<double> noise(4096);
  for (double& v : noise)
    v = 2.0 * random.NextBipolar();
  for (int rate : {22050, 32000, 44100, 48000, 96000, 192000})
    for (int type = 0; type < kNumFilterTypes; ++type)
      for (double cutoff : {30.0, 200.0, 2000.0, 10000.0, 20000.0})
        for (double resonance : {0.0, 50.0, 100.0})
          for (float modulation : {-1.0f, 0.0f, 1.0f})
          {
            FilterUnderTest f(type, cutoff, resonance, rate);
            f.cutoffModulation = modulation;
            f.resonanceModulation = modulation;
            double peak = 0.0;
            for (double y : f.Run(noise))
            {
              ASSERT_TRUE(std::isfinite(y)) << rate << " " << type << " " << cutoff << " " << resonance;
              peak = std::max(peak, std::fabs(y));
            }
            ASSERT_LT(peak, 200.0) << rate << " " << type << " " << cutoff << " " << resonance << " "
                                   << modulation;
          }
}

// The engine's setters reach every voice: the type, the formant shift from "Filter Cutoff", and the
// resonance, also from controller 71 through the plug-in.
TEST(VoiceFilter, SettersReachEveryVoice)
{
  EngineRig rig(48000.0, 256);
  rig.Dsp().SetParam(kParamFilterType, kFilterFormantI);
  rig.Dsp().SetParam(kParamFilterCutoff, 20000.0);
  rig.Dsp().SetParam(kParamFilterResonance, 40.0);
  rig.NoteOn(60);
  rig.Render(256);
  for (int v = 0; v < rig.Dsp().NVoices(); ++v)
  {
    EXPECT_EQ(rig.Dsp().GetVoice(v).Filter().Formant().Vowel(), 2);
    EXPECT_FLOAT_EQ(rig.Dsp().GetVoice(v).Filter().BaseResonance(), 0.4f);
  }
  EXPECT_FLOAT_EQ(rig.Dsp().GetVoice(0).Filter().Formant().Section(0).mFrequency, 405.0f);

  testhost::Host host;
  Korva* korva = new Korva(iplug::InstanceInfo{&iplug::PluginDescriptor(), host.ClapHost()});
  const clap_plugin* plugin = korva->clapPlugin();
  ASSERT_TRUE(plugin->init(plugin));
  iplug::IMidiMsg resonance;
  resonance.MakeControlChangeMsg(iplug::IMidiMsg::kResonance, 127, 0);
  korva->ProcessMidiMsg(resonance);
  for (int v = 0; v < korva->GetDSP().NVoices(); ++v)
    EXPECT_FLOAT_EQ(korva->GetDSP().GetVoice(v).Filter().BaseResonance(), 1.0f);
  plugin->destroy(plugin);
}

// The ladder's polynomial atan against the library's, over the whole range and near 0 where the series
// takes over.
TEST(VoiceFilter, FastAtanMatchesTheLibrary)
{
  for (double z = -200.0; z <= 200.0; z += 0.01)
  {
    const float x = float(z);
    ASSERT_NEAR(FastAtan(x), std::atan(x), 2e-7) << x;
  }
  for (float x = 1e-6f; x < 4.0f; x *= 1.01f)
  {
    ASSERT_NEAR(FastAtanRatio(x), std::atan(double(x)) / x, 2e-7) << x;
    ASSERT_NEAR(FastAtanRatio(-x), std::atan(double(x)) / x, 2e-7) << x;
  }
  EXPECT_EQ(FastAtanRatio(0.0f), 1.0f);
}

// The bypass stands only where the filter cannot change the sound: "Lowpass 6" at the highest
// cutoff with no resonance after modulation, at a rate where that lowpass takes at most 1 dB below
// 16 kHz (-0.43 dB at 44.1 kHz, -0.85 dB at 48 kHz; -1.9 dB at 96 kHz, which keeps the filter).
TEST(VoiceFilter, BypassOnlyWhereTheLowpassCannotBeHeard)
{
  struct Case
  {
    float rate;
    int type;
    double cutoffHz, resonance;
    float cutoffModulation, resonanceModulation;
    bool bypassed;
  };
  const Case cases[] = {
      {48000, kFilterLowpass6, 20000, 0, 0, 0, true},        {44100, kFilterLowpass6, 20000, 0, 0, 0, true},
      {96000, kFilterLowpass6, 20000, 0, 0, 0, false},       {48000, kFilterLowpass6, 19999, 0, 0, 0, false},
      {48000, kFilterLowpass6, 20000, 1, 0, 0, false},       {48000, kFilterLowpass6, 20000, 0, -0.01f, 0, false},
      {48000, kFilterLowpass6, 20000, 0, 0, 0.01f, false},   {48000, kFilterLowpass6, 18000, 0, 0.5f, 0, true},
      {48000, kFilterLowpass12, 20000, 0, 0, 0, false},      {48000, kFilterHighpass12, 20000, 0, 0, 0, false},
      {48000, kFilterFormantA, 20000, 0, 0, 0, false},
  };
  for (const Case& c : cases)
  {
    VoiceFilter filter;
    filter.SetSampleRate(c.rate);
    filter.SetType(c.type);
    filter.SetResonance(c.resonance);
    filter.SetUp(c.type, c.cutoffHz, c.cutoffModulation, c.resonanceModulation);
    EXPECT_EQ(filter.Bypassed(), c.bypassed) << c.rate << " type " << c.type << " at " << c.cutoffHz;
  }
}

// The default patch unfiltered against the same filter a hair below the top (which runs): the
// difference is the lowpass's phase lag, about 0.13 samples at 440 Hz, under 1 % of the peak. When
// the filter comes in (the cutoff falls, or another type), it goes on from states that match the
// filtered engine's within 0.1 % of the peak from the first sample on.
TEST(VoiceFilter, BypassedDefaultMatchesTheFilteredOutputAndHandsOverItsStates)
{
  for (int nextType : {kFilterLowpass6, kFilterLowpass24, kFilterHighpass12, kFilterBandpass12})
  {
    EngineRig bypassed, filtered;
    filtered.Dsp().SetParam(kParamFilterCutoff, 19999.99);
    for (EngineRig* rig : {&bypassed, &filtered})
      rig->NoteOn(69);
    const std::vector<double> a = bypassed.Render(12288), b = filtered.Render(12288);
    ASSERT_TRUE(bypassed.Dsp().GetVoice(0).Filter().Bypassed());
    ASSERT_FALSE(filtered.Dsp().GetVoice(0).Filter().Bypassed());
    double peak = 0.0, difference = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
      peak = std::max(peak, std::fabs(b[i]));
      difference = std::max(difference, std::fabs(a[i] - b[i]));
    }
    ASSERT_GT(peak, 0.1);
    EXPECT_LT(difference, 0.01 * peak);

    for (EngineRig* rig : {&bypassed, &filtered})
    {
      rig->Dsp().SetParam(kParamFilterType, nextType);
      rig->Dsp().SetParam(kParamFilterCutoff, 3000.0);
    }
    const std::vector<double> c = bypassed.Render(4096), d = filtered.Render(4096);
    ASSERT_FALSE(bypassed.Dsp().GetVoice(0).Filter().Bypassed());
    for (size_t i = 0; i < c.size(); ++i)
      ASSERT_NEAR(c[i], d[i], 1e-3 * peak) << "type " << nextType << " at " << i;
  }
}
