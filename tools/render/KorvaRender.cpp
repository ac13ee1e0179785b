// korva-render PLUGIN.clap OUT.wav [OUT.png]: plays the demo's patches through the plug-in, as a host
// would, writes them as one 48 kHz stereo WAV file, prints each patch's peak and RMS level, and
// draws the spectrogram when a PNG path is given.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/Module.h"
#include "tools/render/DemoRender.h"
#include "tools/render/DemoPicture.h"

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
  if (argc != 3 && argc != 4)
  {
    std::fprintf(stderr, "usage: %s PLUGIN.clap OUT.wav [OUT.png]\n", argv[0]);
    return 2;
  }
  std::string error;
  auto module = testhost::Module::Load(argv[1], &error);
  if (!module)
  {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  render::Demo demo;
  if (!render::RenderDemo(*module, demo, &error))
  {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  module.reset();
  if (!WriteWav(argv[2], demo.audio)) return 1;

  std::printf("Demo: %zu patches, %.1f s, written to %s\n", demo.sections.size(),
              static_cast<double>(demo.audio.Frames()) / render::kDemoSampleRate, argv[2]);
  for (const render::DemoSection& s : demo.sections)
    std::printf("  %-16s %5.1f s   peak %6.1f dBFS   RMS %6.1f dBFS\n", s.name.c_str(),
                static_cast<double>(s.frames) / render::kDemoSampleRate, Dbfs(s.peak), Dbfs(s.rms));
  if (argc == 4)
  {
    if (!render::WriteDemoPicture(demo, argv[3], &error))
    {
      std::fprintf(stderr, "%s\n", error.c_str());
      return 1;
    }
    std::printf("Picture: %s\n", argv[3]);
  }
  return 0;
}
