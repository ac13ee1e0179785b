// korva-render PLUGIN.clap PRESETS OUT.wav [OUT.png]: plays the demo's patches through the plug-in, as
// a host would, each loaded from its preset file in the folder PRESETS, writes them as one 48 kHz
// stereo WAV file, prints each patch's peak and RMS level, and draws the spectrogram when a PNG path
// is given.
// korva-render --write-presets FOLDER: writes the demo's preset files, made by the plug-in's preset
// writer from the demo's patches, into FOLDER (the repository keeps them in resources/presets/Demo).
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/Module.h"
#include "tools/render/DemoRender.h"
#include "tools/render/DemoPicture.h"
#include "tools/render/DemoPresets.h"

namespace
{

bool WriteWav(const std::string& path, const render::Stereo& audio)
{
  SF_INFO info{};
  info.samplerate = static_cast<int>(render::kDemoSampleRate);
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  // The peak chunk carries the time of writing; without it every run writes the same bytes.
  sf_command(file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
  std::vector<float> interleaved(audio.Frames() * 2);
  for (size_t i = 0; i < audio.Frames(); ++i)
  {
    interleaved[2 * i] = static_cast<float>(audio.left[i]);
    interleaved[2 * i + 1] = static_cast<float>(audio.right[i]);
  }
  const sf_count_t frames = static_cast<sf_count_t>(audio.Frames());
  const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
  sf_close(file);
  if (!ok) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  return ok;
}

double Dbfs(double v)
{
  return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY;
}

} // namespace

int main(int argc, char** argv)
{
  std::string error;
  if (argc == 3 && std::string(argv[1]) == "--write-presets")
  {
    if (!render::WriteDemoPresets(argv[2], &error))
    {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("Demo presets written to %s\n", argv[2]);
    return 0;
  }
  if (argc != 4 && argc != 5)
  {
    std::fprintf(stderr, "usage: %s PLUGIN.clap PRESETS OUT.wav [OUT.png]\n       %s --write-presets FOLDER\n",
                 argv[0], argv[0]);
    return 2;
  }
  auto module = testhost::Module::Load(argv[1], &error);
  if (!module)
  {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  render::Demo demo;
  if (!render::RenderDemo(*module, argv[2], demo, &error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  module.reset();
  if (!WriteWav(argv[3], demo.audio)) return 1;

  std::printf("Demo: %zu patches, %.1f s, written to %s\n", demo.sections.size(),
              static_cast<double>(demo.audio.Frames()) / render::kDemoSampleRate, argv[3]);
  for (const render::DemoSection& s : demo.sections)
    std::printf("  %-16s %5.1f s   peak %6.1f dBFS   RMS %6.1f dBFS\n", s.name.c_str(),
                static_cast<double>(s.frames) / render::kDemoSampleRate, Dbfs(s.peak), Dbfs(s.rms));
  if (argc == 5)
  {
    if (!render::WriteDemoPicture(demo, argv[4], &error))
    {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("Picture: %s\n", argv[4]);
  }
  return 0;
}
