/*
 * Plays each demo patch through the plug-in offline and joins the results into one recording. For
 * every patch a new instance is activated, given its envelopes and then its parameters, and fed
 * notes block by block until the sound has died away or a time cap is reached. The trimmed result
 * is measured and appended after a gap. The first failure ends the run, and its reason travels
 * back through the error pointer.
 */
#include "tools/render/DemoRender.h"

#include "framework/IByteChunk.h"
#include "storage/StateChunk.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/Instance.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace render
{
namespace
{

constexpr uint32_t kBlock = 256;
// -80 dBFS: a tail below it is inaudible at any sensible listening level.
constexpr double kSilence = 1e-4;
// This long below kSilence and the tail counts as ended.
constexpr double kQuietSeconds = 0.25;
constexpr double kCappedFadeSeconds = 1.0;

// Stores the reason and returns false in one expression, so callers can return it directly; error
// may be null.
bool Fail(std::string* error, const std::string& why)
{
  if (error) *error = why;
  return false;
}

// One edge of a note, its start or its end, at a frame counted from the start of the patch's
// render.
struct TimedNote
{
  uint64_t frame;
  bool on;
  int16_t key;
  double velocity;
};

// Splits each note into an on and an off edge and sorts them by frame. RenderPatch relies on this
// order, since it walks the list once and takes the last entry as the end of the notes.
std::vector<TimedNote> Schedule(const std::vector<NoteEvent>& notes)
{
  // At 120 beats a minute and 48 kHz, for example, a beat would be 24000 frames and a note ending
  // at beat 3.75 would get its off at frame 90000.
  const double framesPerBeat = kDemoSampleRate * 60.0 / kDemoTempo;
  std::vector<TimedNote> timed;
  for (const NoteEvent& n : notes)
  {
    timed.push_back({static_cast<uint64_t>(std::llround(n.beat * framesPerBeat)), true, n.key, n.velocity});
    timed.push_back(
        {static_cast<uint64_t>(std::llround((n.beat + n.beats) * framesPerBeat)), false, n.key, 0.0});
  }
  // A note-off and a note-on of one key at the same frame: the off first, so the new note sounds.
  std::stable_sort(timed.begin(), timed.end(), [](const TimedNote& a, const TimedNote& b) {
    return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
  });
  return timed;
}

// The envelopes go through the host state: the instance's own state with the six envelopes
// replaced, loaded back as a host loads a project.
bool LoadEnvelopes(testhost::Instance& instance, const DemoPatch& patch, std::string* error)
{
  // Starting from the instance's own state carries over the snapshot fields that are not replaced
  // below.
  const std::optional<std::vector<uint8_t>> saved = instance.SaveState();
  if (!saved) return Fail(error, "the plug-in did not save its state");
  iplug::IByteChunk in;
  in.PutBytes(saved->data(), static_cast<int>(saved->size()));
  int end = 0;
  std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(in, 0, &end);
  if (!snapshot) return Fail(error, "the plug-in's own state does not decode");
  snapshot->mPresetName = patch.name;
  snapshot->mPresetFolderName = "Demo";
  snapshot->mPresetIndex = -1;
  snapshot->mEnvelopes = patch.envelopes;
  iplug::IByteChunk out;
  if (!storage::WriteStateChunk(*snapshot, out)) return Fail(error, "the envelopes of " + patch.name + " do not fit a state");
  if (!instance.LoadState(std::vector<uint8_t>(out.GetData(), out.GetData() + out.Size())))
    return Fail(error, "the plug-in refused the state of " + patch.name);
  return true;
}

// Every parameter through one flush: the patch's settings from their texts, every other one at
// its default, so nothing of a preset the plug-in may have loaded at start remains.
bool SetParameters(testhost::Instance& instance, const DemoPatch& patch, std::string* error)
{
  const uint32_t count = instance.ParamCount();
  // A parameter without info stays empty and gets no event, unless one of the patch's settings
  // fills it.
  std::vector<std::optional<double>> values(count);
  for (uint32_t i = 0; i < count; ++i)
    if (const std::optional<clap_param_info> info = instance.ParamInfo(i))
      values[i] = info->default_value;
  for (const ParamSetting& s : patch.settings)
  {
    // The range is checked before the cast, since a negative index would wrap to a large id. The
    // index is also used as the parameter's id, so the plug-in's ids must equal its indices. A bad
    // index and a refused text both end in the error below.
    const std::optional<double> v =
        s.index >= 0 && static_cast<uint32_t>(s.index) < count ? instance.TextToValue(static_cast<clap_id>(s.index), s.text)
                                                              : std::nullopt;
    if (!v)
      return Fail(error, patch.name + ": parameter " + std::to_string(s.index) + " does not take \"" + s.text + "\"");
    values[static_cast<size_t>(s.index)] = v;
  }
  testhost::InputEvents events;
  for (uint32_t i = 0; i < count; ++i)
    if (values[i]) events.ParamValue(0, i, *values[i]);
  instance.FlushParams(events);
  return true;
}

// Cuts the inaudible end; a tail that hit the cap fades out instead of stopping.
void TrimTail(Stereo& s, bool capped)
{
  // A frame stays if either channel reaches kSilence, and both channels are cut to the same
  // length. A wholly silent render becomes empty, which RenderDemo reports as a failure.
  size_t last = s.Frames();
  while (last > 0 && std::fabs(s.left[last - 1]) < kSilence && std::fabs(s.right[last - 1]) < kSilence)
    --last;
  s.left.resize(last);
  s.right.resize(last);
  if (!capped) return;
  // The fade covers the last second, or the whole sound if it is shorter. Here i counts back from
  // the end: the final frame gets gain 0, and with 48000 frames i = 24000 gets 0.5.
  const size_t fade = std::min(last, static_cast<size_t>(kCappedFadeSeconds * kDemoSampleRate));
  for (size_t i = 0; i < fade; ++i)
  {
    const double g = static_cast<double>(i) / static_cast<double>(fade);
    s.left[last - 1 - i] *= g;
    s.right[last - 1 - i] *= g;
  }
}

} // namespace

bool RenderPatch(const testhost::Module& module, const DemoPatch& patch, Stereo& out, std::string* error)
{
  // Declared before the instance and therefore destroyed after it, because the instance is created
  // with a reference to this host.
  testhost::Host host;
  std::string why;
  std::unique_ptr<testhost::Instance> instance = testhost::Instance::Create(module, host, nullptr, &why);
  if (!instance) return Fail(error, "cannot create the plug-in: " + why);
  if (!instance->Activate(kDemoSampleRate, 1, kBlock)) return Fail(error, "the plug-in refused to activate");
  // Parameters come second, so their values apply on top of whatever the loaded state brought in.
  if (!LoadEnvelopes(*instance, patch, error) || !SetParameters(*instance, patch, error)) return false;

  const std::vector<TimedNote> notes = Schedule(patch.notes);
  const uint64_t notesEnd = notes.empty() ? 0 : notes.back().frame;
  const uint64_t hardEnd = notesEnd + static_cast<uint64_t>(kMaxTailSeconds * kDemoSampleRate);
  const uint64_t quietFrames = static_cast<uint64_t>(kQuietSeconds * kDemoSampleRate);

  out.left.clear();
  out.right.clear();
  testhost::ProcessOptions options;
  options.use64 = true;
  size_t next = 0;
  // One past the last frame that reached kSilence in either channel, or 0 while nothing has.
  uint64_t quietSince = 0;
  uint64_t start = 0;
  for (; start < hardEnd; start += kBlock)
  {
    testhost::InputEvents events;
    // The index next carries over between blocks, so each edge is sent once, and earlier edges are
    // already gone, which keeps the subtraction below from wrapping. An edge at frame 600 goes
    // into the block starting at 512, with time 88.
    for (; next < notes.size() && notes[next].frame < start + kBlock; ++next)
    {
      const TimedNote& n = notes[next];
      const uint32_t time = static_cast<uint32_t>(n.frame - start);
      if (n.on)
        events.NoteOn(time, 0, n.key, n.velocity);
      else
        events.NoteOff(time, 0, n.key);
    }
    const testhost::ProcessResult result = instance->Process(kBlock, events, options);
    if (result.status == CLAP_PROCESS_ERROR || result.outputs.size() < 2)
      return Fail(error, "the plug-in failed to process " + patch.name);
    for (uint32_t i = 0; i < kBlock; ++i)
    {
      const double l = result.outputs[0][i], r = result.outputs[1][i];
      if (!std::isfinite(l) || !std::isfinite(r))
        return Fail(error, "the plug-in produced a non-finite sample in " + patch.name);
      out.left.push_back(l);
      out.right.push_back(r);
      if (std::fabs(l) >= kSilence || std::fabs(r) >= kSilence) quietSince = start + i + 1;
    }
    // The block holding the last edge must be done first, so a long rest between notes cannot end
    // the render. If frame 99999 was the last loud one, 12000 quiet frames at 48 kHz are complete
    // at 112000, and the loop stops at the next block end, 112128.
    if (start + kBlock > notesEnd && start + kBlock - quietSince >= quietFrames) break;
  }
  // The break leaves start below hardEnd, so this is true only when the loop ran into the cap with
  // the tail still sounding or not quiet for long enough.
  TrimTail(out, start >= hardEnd);
  return true;
}

// Clears demo first; after a failure it holds the sections completed before the failing patch.
bool RenderDemo(const testhost::Module& module, Demo& demo, std::string* error)
{
  demo = {};
  const size_t gap = static_cast<size_t>(kSectionGapSeconds * kDemoSampleRate);
  for (const DemoPatch& patch : DemoPatches())
  {
    Stereo section;
    if (!RenderPatch(module, patch, section, error)) return false;
    if (section.Frames() == 0) return Fail(error, "the plug-in played " + patch.name + " as silence");
    if (!demo.sections.empty())
    {
      // The gap goes in front of every section but the first, so the recording does not end with
      // one.
      const size_t frames = demo.audio.Frames() + gap;
      demo.audio.left.resize(frames, 0.0);
      demo.audio.right.resize(frames, 0.0);
    }
    DemoSection s;
    s.name = patch.name;
    // Read after the gap is added and before the section is, so it is the section's first frame:
    // after a first section of 100000 frames and a gap of 14400, the second starts at 114400.
    s.start = demo.audio.Frames();
    s.frames = section.Frames();
    double sumSquares = 0.0;
    for (size_t i = 0; i < section.Frames(); ++i)
    {
      s.peak = std::max({s.peak, std::fabs(section.left[i]), std::fabs(section.right[i])});
      sumSquares += section.left[i] * section.left[i] + section.right[i] * section.right[i];
    }
    // The sum runs over both channels, hence twice the frame count: a constant 0.5 in both gives
    // 0.5.
    s.rms = s.frames ? std::sqrt(sumSquares / (2.0 * static_cast<double>(s.frames))) : 0.0;
    demo.audio.left.insert(demo.audio.left.end(), section.left.begin(), section.left.end());
    demo.audio.right.insert(demo.audio.right.end(), section.right.begin(), section.right.end());
    demo.sections.push_back(s);
  }
  return true;
}

} // namespace render
