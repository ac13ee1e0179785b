// korva-render PLUGIN.clap OUT.wav: plays a short phrase through the plug-in, as a host would, and
// writes the result as a 48 kHz stereo WAV file; prints its peak and RMS level.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/Instance.h"
#include "tests/host/Module.h"
#include "tools/render/DemoPhrase.h"

namespace
{

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 256;
constexpr double kTempo = 100.0;
constexpr double kTailSeconds = 2.0;

struct TimedNote
{
  uint64_t frame;
  bool on;
  int16_t key;
  double velocity;
};

std::vector<TimedNote> Schedule(const std::vector<render::NoteEvent>& phrase)
{
  const double framesPerBeat = kSampleRate * 60.0 / kTempo;
  std::vector<TimedNote> timed;
  for (const render::NoteEvent& n : phrase)
  {
    timed.push_back({static_cast<uint64_t>(n.beat * framesPerBeat), true, n.key, n.velocity});
    timed.push_back({static_cast<uint64_t>((n.beat + n.beats) * framesPerBeat), false, n.key, 0.0});
  }
  return timed;
}

bool WriteWav(const std::string& path, const std::vector<float>& interleaved)
{
  SF_INFO info{};
  info.samplerate = static_cast<int>(kSampleRate);
  info.channels = 2;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file)
  {
    std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), sf_strerror(nullptr));
    return false;
  }
  const sf_count_t frames = static_cast<sf_count_t>(interleaved.size() / 2);
  const bool ok = sf_writef_float(file, interleaved.data(), frames) == frames;
  sf_close(file);
  return ok;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s PLUGIN.clap OUT.wav\n", argv[0]);
    return 2;
  }
  std::string error;
  auto module = testhost::Module::Load(argv[1], &error);
  if (!module)
  {
    std::fprintf(stderr, "cannot load %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  testhost::Host host;
  auto instance = testhost::Instance::Create(*module, host, nullptr, &error);
  if (!instance || !instance->Activate(kSampleRate, 1, kBlock))
  {
    std::fprintf(stderr, "cannot start the plug-in: %s\n", error.c_str());
    return 1;
  }

  const std::vector<render::NoteEvent> phrase = render::DemoPhrase();
  const std::vector<TimedNote> notes = Schedule(phrase);
  const double seconds = render::PhraseBeats(phrase) * 60.0 / kTempo + kTailSeconds;
  const uint64_t totalFrames = static_cast<uint64_t>(seconds * kSampleRate);

  std::vector<float> interleaved;
  interleaved.reserve(totalFrames * 2);
  double peak = 0.0, sumSquares = 0.0;
  testhost::ProcessOptions options;
  options.use64 = true;
  for (uint64_t start = 0; start < totalFrames; start += kBlock)
  {
    const uint32_t frames = static_cast<uint32_t>(std::min<uint64_t>(kBlock, totalFrames - start));
    testhost::InputEvents events;
    for (const TimedNote& n : notes)
      if (n.frame >= start && n.frame < start + frames)
      {
        const uint32_t time = static_cast<uint32_t>(n.frame - start);
        if (n.on)
          events.NoteOn(time, 0, n.key, n.velocity);
        else
          events.NoteOff(time, 0, n.key);
      }
    const testhost::ProcessResult result = instance->Process(frames, events, options);
    if (result.status == CLAP_PROCESS_ERROR || result.outputs.size() < 2)
    {
      std::fprintf(stderr, "the plug-in failed to process\n");
      return 1;
    }
    for (uint32_t i = 0; i < frames; ++i)
      for (int c = 0; c < 2; ++c)
      {
        const double v = result.outputs[static_cast<size_t>(c)][i];
        if (!std::isfinite(v))
        {
          std::fprintf(stderr, "the plug-in produced a non-finite sample\n");
          return 1;
        }
        peak = std::max(peak, std::fabs(v));
        sumSquares += v * v;
        interleaved.push_back(static_cast<float>(v));
      }
  }
  instance.reset();

  if (!WriteWav(argv[2], interleaved))
    return 1;
  const double rms = std::sqrt(sumSquares / static_cast<double>(interleaved.size()));
  auto dbfs = [](double v) { return v > 0.0 ? 20.0 * std::log10(v) : -INFINITY; };
  std::printf("Rendered %.1f s to %s: peak %.4f (%.1f dBFS), RMS %.4f (%.1f dBFS)\n", seconds, argv[2], peak,
              dbfs(peak), rms, dbfs(rms));
  return 0;
}
