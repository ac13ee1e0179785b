// The demo through the built Korva.clap: each patch sounds like what it is meant to show, so a
// change that flattens the demo (or the engine under it) to plain sines fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <numbers>

#include "engine/patch/KorvaParameters.h"
#include "engine/tables/Fft.h"
#include "tools/render/DemoPresets.h"
#include "tools/render/DemoRender.h"

namespace
{

using render::kDemoSampleRate;

// The demo's preset files as the repository keeps them and make run installs them.
const std::filesystem::path kDemoPresets = std::filesystem::path(KORVA_SOURCE_DIR) / "resources/presets/Demo";

std::vector<double> Slice(const std::vector<double>& x, double fromSeconds, double toSeconds)
{
  const size_t from = std::min(x.size(), static_cast<size_t>(fromSeconds * kDemoSampleRate));
  const size_t to = std::min(x.size(), static_cast<size_t>(toSeconds * kDemoSampleRate));
  return std::vector<double>(x.begin() + static_cast<long>(from), x.begin() + static_cast<long>(to));
}

// Power per bin of the Hann-windowed signal, zero-padded to a power of two.
struct Spectrum
{
  std::vector<double> power;
  double binHz = 0.0;
};

Spectrum PowerSpectrum(const std::vector<double>& x)
{
  size_t n = 1;
  while (n < x.size())
    n <<= 1;
  std::vector<std::complex<double>> data(n);
  for (size_t i = 0; i < x.size(); ++i)
    data[i] = x[i] * (0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(x.size())));
  Fft(data);
  Spectrum s;
  s.binHz = kDemoSampleRate / static_cast<double>(n);
  for (size_t k = 0; k < n / 2; ++k)
    s.power.push_back(std::norm(data[k]));
  return s;
}

// Power-weighted mean frequency from 30 Hz up: how bright a sound is.
double Centroid(const std::vector<double>& x)
{
  const Spectrum s = PowerSpectrum(x);
  double sum = 0.0, weighted = 0.0;
  for (size_t k = static_cast<size_t>(30.0 / s.binHz); k < s.power.size(); ++k)
  {
    sum += s.power[k];
    weighted += s.power[k] * static_cast<double>(k) * s.binHz;
  }
  return sum > 0.0 ? weighted / sum : 0.0;
}

// Share of the power above `hz`.
double ShareAbove(const std::vector<double>& x, double hz)
{
  const Spectrum s = PowerSpectrum(x);
  double sum = 0.0, above = 0.0;
  for (size_t k = 1; k < s.power.size(); ++k)
  {
    sum += s.power[k];
    if (static_cast<double>(k) * s.binHz > hz) above += s.power[k];
  }
  return sum > 0.0 ? above / sum : 0.0;
}

double Rms(const std::vector<double>& x)
{
  double sum = 0.0;
  for (double v : x)
    sum += v * v;
  return x.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(x.size()));
}

double Peak(const std::vector<double>& x)
{
  double peak = 0.0;
  for (double v : x)
    peak = std::max(peak, std::fabs(v));
  return peak;
}

double KeyHz(int key)
{
  return 440.0 * std::pow(2.0, (key - 69) / 12.0);
}

class DemoTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    std::string error;
    sModule = testhost::Module::Load(KORVA_CLAP_PATH, &error);
    ASSERT_TRUE(sModule) << error;
  }
  static void TearDownTestSuite()
  {
    sDemo.reset();
    sModule.reset();
  }

  void SetUp() override
  {
#ifdef __SANITIZE_THREAD__
    GTEST_SKIP() << "one thread renders the demo: nothing for ThreadSanitizer to see, at many times the cost";
#endif
    if (!sModule) GTEST_SKIP() << "the plug-in did not load";
  }

  // The whole demo, rendered once per test program and only where a test needs it (the sanitizer
  // builds run every test in a program of its own).
  static const render::Demo& WholeDemo()
  {
    if (!sDemo)
    {
      sDemo = std::make_unique<render::Demo>();
      std::string error;
      EXPECT_TRUE(render::RenderDemo(*sModule, kDemoPresets, *sDemo, &error)) << error;
    }
    return *sDemo;
  }

  // One demo patch as the demo plays it.
  static render::Stereo Play(const std::string& name) { return Render(render::FindDemoPatch(name), name); }

  // Other notes through one demo patch, some of its settings changed.
  static render::Stereo Play(const std::string& name, std::vector<render::NoteEvent> notes,
                             std::vector<render::ParamSetting> changes = {})
  {
    render::DemoPatch patch = render::FindDemoPatch(name);
    patch.notes = std::move(notes);
    patch.settings.insert(patch.settings.end(), changes.begin(), changes.end());
    return Render(patch, name);
  }

  static render::Stereo Render(const render::DemoPatch& patch, const std::string& name)
  {
    EXPECT_EQ(patch.name, name);
    render::Stereo out;
    std::string error;
    EXPECT_TRUE(render::RenderPatch(*sModule, patch, out, &error)) << error;
    return out;
  }

  static std::unique_ptr<testhost::Module> sModule;
  static std::unique_ptr<render::Demo> sDemo;
};

std::unique_ptr<testhost::Module> DemoTest::sModule;
std::unique_ptr<render::Demo> DemoTest::sDemo;

// Each committed preset is byte for byte what the preset writer makes of its patch now, and the folder
// holds no other preset: a change to a patch's definition without `make demo-presets` fails here.
TEST(DemoPresets, TheRepositoryHoldsExactlyWhatTheWriterMakesOfEachPatch)
{
  std::vector<std::string> expected;
  for (const render::DemoPatch& patch : render::DemoPatches())
  {
    SCOPED_TRACE(patch.name);
    std::string error;
    const std::optional<std::string> text = render::DemoPresetText(patch, &error);
    ASSERT_TRUE(text) << error;
    const std::filesystem::path file = kDemoPresets / render::DemoPresetFileName(patch);
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file << " is missing: run make demo-presets";
    std::stringstream committed;
    committed << in.rdbuf();
    EXPECT_TRUE(committed.str() == *text) << file << " differs from its patch: run make demo-presets";
    expected.push_back(file.filename().string());
  }
  std::vector<std::string> present;
  for (const auto& entry : std::filesystem::directory_iterator(kDemoPresets))
    present.push_back(entry.path().filename().string());
  std::sort(present.begin(), present.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(present, expected);
}

TEST_F(DemoTest, EveryPatchIsAudibleUnclippedAndAboutAsLoudAsTheOthers)
{
  const render::Demo& demo = WholeDemo();
  const std::vector<std::string> names = {"Electric Piano", "Ladder Bass", "Feedback Bell", "Chorus Pad",
                                          "LFO Sequence"};
  ASSERT_EQ(demo.sections.size(), names.size());
  ASSERT_EQ(demo.audio.left.size(), demo.audio.right.size());
  double loudest = 0.0;
  for (const render::DemoSection& s : demo.sections)
    loudest = std::max(loudest, s.rms);
  for (size_t i = 0; i < names.size(); ++i)
  {
    const render::DemoSection& s = demo.sections[i];
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.name, names[i]);
    EXPECT_LT(s.peak, 0.95);
    EXPECT_GT(s.peak, 0.1);
    EXPECT_GT(20.0 * std::log10(s.rms / loudest), -7.0);
    // Each one ends where its tail has died away: neither cut off loud nor left running silent.
    const auto end = demo.audio.left.begin() + static_cast<long>(s.start + s.frames);
    EXPECT_LT(Peak(std::vector<double>(end - static_cast<long>(0.01 * kDemoSampleRate), end)), 0.01);
    EXPECT_GE(std::max(std::fabs(*(end - 1)), std::fabs(demo.audio.right[s.start + s.frames - 1])), 1e-4);
  }
}

TEST_F(DemoTest, RendersTheSameSamplesEveryTime)
{
  // The two that draw random numbers: the sample-and-hold LFO and the reverb's noise guard.
  for (const char* name : {"LFO Sequence", "Chorus Pad"})
  {
    const render::Stereo first = Play(name), second = Play(name);
    EXPECT_TRUE(first.left == second.left && first.right == second.right) << name;
  }
}

TEST_F(DemoTest, ElectricPianoIsLouderAndBrighterTheHarderItIsPlayed)
{
  constexpr int kKey = 60;
  const render::Stereo soft = Play("Electric Piano", {{0.0, 1.0, kKey, 0.3}});
  const render::Stereo hard = Play("Electric Piano", {{0.0, 1.0, kKey, 1.0}});
  const std::vector<double> softNote = Slice(soft.left, 0.0, 0.4), hardNote = Slice(hard.left, 0.0, 0.4);
  EXPECT_GT(20.0 * std::log10(Rms(hardNote) / Rms(softNote)), 3.0);
  // Above the third harmonic: the modulators' sidebands, which velocity drives.
  const double softShare = ShareAbove(softNote, 3.5 * KeyHz(kKey));
  const double hardShare = ShareAbove(hardNote, 3.5 * KeyHz(kKey));
  EXPECT_GT(softShare, 1e-5);
  EXPECT_GT(hardShare, 3.0 * softShare);
}

TEST_F(DemoTest, BassBrightnessFollowsItsFilterEnvelope)
{
  // Brightness as the share of power above 1 kHz, eight octaves over the note's 65 Hz.
  const std::vector<render::NoteEvent> note = {{0.0, 1.0, 36, 1.0}};
  const auto brightness = [](const render::Stereo& out, double from) {
    return ShareAbove(Slice(out.left, from, from + 0.05), 1000.0);
  };
  const render::Stereo bass = Play("Ladder Bass", note);
  const double early = brightness(bass, 0.01), late = brightness(bass, 0.35);
  EXPECT_GT(early, 10.0 * late) << "early " << early << ", late " << late;
  // Without the envelope's slot the ladder stays at its cutoff: the note is dull from the start.
  const render::Stereo still = Play("Ladder Bass", note, {{kParamMod1Amount, "0"}});
  const double stillEarly = brightness(still, 0.01);
  EXPECT_GT(early, 10.0 * stillEarly) << "early " << early << ", without the envelope " << stillEarly;
}

TEST_F(DemoTest, BellHasStrongPartialsOutsideTheHarmonicSeries)
{
  constexpr int kKey = 72;
  const render::Stereo bell = Play("Feedback Bell", {{0.0, 2.0, kKey, 0.9}});
  const Spectrum s = PowerSpectrum(Slice(bell.left, 0.05, 0.85));
  const double strongest = *std::max_element(s.power.begin(), s.power.end());
  const double f0 = KeyHz(kKey);
  // Spectral peaks within 30 dB of the strongest, counted where they fall between harmonics of
  // the key (more than a tenth of the key's frequency away from every multiple).
  int inharmonic = 0, strong = 0;
  for (size_t k = 2; k + 2 < s.power.size(); ++k)
  {
    const double p = s.power[k];
    if (p < strongest * 1e-3 || p < s.power[k - 1] || p < s.power[k + 1] || p < s.power[k - 2] || p < s.power[k + 2])
      continue;
    ++strong;
    const double harmonic = static_cast<double>(k) * s.binHz / f0;
    if (std::fabs(harmonic - std::round(harmonic)) > 0.1) ++inharmonic;
  }
  EXPECT_GE(strong, 4);
  EXPECT_GE(inharmonic, 3) << "of " << strong << " strong partials";
}

TEST_F(DemoTest, PadSpreadsAcrossLeftAndRightWhileTheDryBassStaysCentred)
{
  const render::Stereo pad = Play("Chorus Pad");
  std::vector<double> mid(pad.Frames()), side(pad.Frames());
  for (size_t i = 0; i < pad.Frames(); ++i)
  {
    mid[i] = 0.5 * (pad.left[i] + pad.right[i]);
    side[i] = 0.5 * (pad.left[i] - pad.right[i]);
  }
  EXPECT_GT(20.0 * std::log10(Rms(side) / Rms(mid)), -12.0);
  // The voices are mono; only the delays and the reverb make two channels.
  const render::Stereo bass = Play("Ladder Bass");
  EXPECT_TRUE(bass.left == bass.right);
}

TEST_F(DemoTest, SequenceBrightnessStepsWithItsLfo)
{
  // One key in sixteenths, without the delay's echoes: only the sample-and-hold LFO changes from
  // note to note.
  std::vector<render::NoteEvent> notes;
  for (int i = 0; i < 16; ++i)
    notes.push_back({i * 0.25, 0.2, 72, 0.8});
  const auto spread = [](const render::Stereo& out) {
    double low = 1e9, high = 0.0;
    for (int i = 0; i < 16; ++i)
    {
      const double c = Centroid(Slice(out.left, i * 0.125 + 0.005, i * 0.125 + 0.08));
      low = std::min(low, c);
      high = std::max(high, c);
    }
    return high / low;
  };
  const render::ParamSetting dry = {kParamDelayMix, "0"};
  const double stepped = spread(Play("LFO Sequence", notes, {dry}));
  const double still = spread(Play("LFO Sequence", notes, {dry, {kParamMod1Amount, "0"}}));
  EXPECT_GT(stepped, 1.5);
  EXPECT_LT(still, 1.1);
}

} // namespace
