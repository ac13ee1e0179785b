/*
 * Renders note phrases offline through a plug-in instance, block by block, and joins the results
 * into one demo with level figures. RenderPreset is the core: it puts one preset into a private
 * data folder, starts an instance there, confirms what was loaded, then feeds it scheduled notes
 * until the tail is quiet or a cap is reached. RenderPatch reaches it through a temporary preset
 * file, RenderDemo through files in a given folder. The data folder has to be in place before the
 * instance is created, because the preset is picked up at start.
 */
#include "tools/render/DemoRender.h"

#include "framework/IByteChunk.h"
#include "storage/StateChunk.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/Instance.h"
#include "tools/render/DemoPresets.h"
#include "storage/PresetPaths.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
// Length of the fade-out given to a tail that was still sounding at the cap.
constexpr double kCappedFadeSeconds = 1.0;

// Returns false so that callers can report and leave in one statement; a null error drops the
// message.
bool Fail(std::string* error, const std::string& why)
{
  if (error) *error = why;
  return false;
}

struct TimedNote
{
  // Counted from the start of the render, not of a block.
  uint64_t frame;
  bool on;
  int16_t key;
  double velocity;
};

std::vector<TimedNote> Schedule(const std::vector<NoteEvent>& notes)
{
  // At 48 kHz and 120 beats per minute this is 24000, so a note at beat 1.5 starts at frame 36000.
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
    // Events that tie on both frame and kind keep the phrase's order, because the sort is stable.
    return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
  });
  return timed;
}

// A new folder under the system's temporary folder, removed with what it holds at the end.
class TemporaryFolder
{
public:
  TemporaryFolder()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "korva-demo-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable string. On failure mPath stays
    // empty, which is what Made() tests.
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~TemporaryFolder()
  {
    // Filesystem errors go to ec instead of being thrown out of the destructor.
    std::error_code ec;
    if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  bool Made() const { return !mPath.empty(); }
  const std::filesystem::path& Path() const { return mPath; }

private:
  std::filesystem::path mPath;
};

// A data folder of its own for one instance: $XDG_DATA_HOME points at a new temporary folder while
// it lives, so the plug-in's preset browser sees exactly the presets put into it.
class ScopedDataHome
{
public:
  ScopedDataHome()
  {
    if (!mHome.Made()) return;
    // Copied into a string because the pointer from getenv may not survive the setenv below. An
    // empty mOld means the variable was not set, which differs from set to an empty value.
    if (const char* old = std::getenv("XDG_DATA_HOME")) mOld = old;
    setenv("XDG_DATA_HOME", mHome.Path().c_str(), 1);
  }
  // Runs before mHome is destroyed, so the variable is restored before its folder is removed. The
  // variable belongs to the whole process, so the lifetimes of two such objects may nest but not
  // otherwise overlap.
  ~ScopedDataHome()
  {
    if (!mHome.Made()) return;
    if (mOld)
      setenv("XDG_DATA_HOME", mOld->c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  ScopedDataHome(const ScopedDataHome&) = delete;
  ScopedDataHome& operator=(const ScopedDataHome&) = delete;

  bool Made() const { return mHome.Made(); }
  std::filesystem::path DemoPresets() const { return mHome.Path() / "Tallowick/Korva/Presets" / kDemoPresetFolder; }

private:
  TemporaryFolder mHome;
  std::optional<std::string> mOld;
};

// The preset the instance holds after its start, from its own state.
bool CheckLoaded(testhost::Instance& instance, const std::string& name, std::string* error)
{
  const std::optional<std::vector<uint8_t>> saved = instance.SaveState();
  if (!saved) return Fail(error, "the plug-in did not save its state");
  iplug::IByteChunk in;
  in.PutBytes(saved->data(), static_cast<int>(saved->size()));
  int end = 0;
  const std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(in, 0, &end);
  if (!snapshot) return Fail(error, "the plug-in's own state does not decode");
  // Both must match: the first preset in the list, and the name taken from the file.
  if (snapshot->mPresetIndex != 0 || snapshot->mPresetName != name)
    return Fail(error, "the plug-in did not load the preset " + name);
  return true;
}

// Cuts the inaudible end; a tail that hit the cap fades out instead of stopping.
void TrimTail(Stereo& s, bool capped)
{
  size_t last = s.Frames();
  // last ends one past the final frame where either channel reaches kSilence. A wholly quiet take
  // ends at 0 frames, which RenderDemo reports as silence.
  while (last > 0 && std::fabs(s.left[last - 1]) < kSilence && std::fabs(s.right[last - 1]) < kSilence)
    --last;
  s.left.resize(last);
  s.right.resize(last);
  if (!capped) return;
  // A take shorter than the fade is faded over its whole length; with 0 frames the loop does not
  // run, so nothing is divided by zero.
  const size_t fade = std::min(last, static_cast<size_t>(kCappedFadeSeconds * kDemoSampleRate));
  for (size_t i = 0; i < fade; ++i)
  {
    // i counts back from the end: the last frame gets gain 0, and with a 48000-frame fade the one
    // 24000 frames earlier gets 0.5.
    const double g = static_cast<double>(i) / static_cast<double>(fade);
    s.left[last - 1 - i] *= g;
    s.right[last - 1 - i] *= g;
  }
}

} // namespace

bool RenderPreset(const testhost::Module& module, const std::filesystem::path& presetFile,
                  const std::vector<NoteEvent>& noteEvents, Stereo& out, std::string* error)
{
  // The file's stem doubles as the expected preset name in CheckLoaded, so a preset file must be
  // named after its preset.
  const std::string name = storage::PathStem(presetFile.string());
  // Declared before the instance, so it is destroyed after it: the data folder outlasts the
  // plug-in.
  ScopedDataHome home;
  if (!home.Made()) return Fail(error, "cannot make a temporary data folder");
  std::error_code ec;
  std::filesystem::create_directories(home.DemoPresets(), ec);
  if (ec || !std::filesystem::copy_file(presetFile, home.DemoPresets() / presetFile.filename(), ec))
    return Fail(error, "cannot read the preset " + presetFile.string());

  testhost::Host host;
  std::string why;
  // The plug-in loads the first preset of its browser when it starts: the only one there.
  std::unique_ptr<testhost::Instance> instance = testhost::Instance::Create(module, host, nullptr, &why);
  if (!instance) return Fail(error, "cannot create the plug-in: " + why);
  if (!instance->Activate(kDemoSampleRate, 1, kBlock)) return Fail(error, "the plug-in refused to activate");
  if (!CheckLoaded(*instance, name, error)) return false;

  const std::vector<TimedNote> notes = Schedule(noteEvents);
  // The list is sorted by frame, so its last entry is the latest event.
  const uint64_t notesEnd = notes.empty() ? 0 : notes.back().frame;
  const uint64_t hardEnd = notesEnd + static_cast<uint64_t>(kMaxTailSeconds * kDemoSampleRate);
  const uint64_t quietFrames = static_cast<uint64_t>(kQuietSeconds * kDemoSampleRate);

  out.left.clear();
  out.right.clear();
  testhost::ProcessOptions options;
  options.use64 = true;
  size_t next = 0;
  // One past the last frame that reached kSilence, or 0 while nothing has sounded.
  uint64_t quietSince = 0;
  uint64_t start = 0;
  for (; start < hardEnd; start += kBlock)
  {
    testhost::InputEvents events;
    // next carries over between blocks, so each event is sent once, in the block that holds its
    // frame. Frame 1000 falls in the block starting at 768 and gets offset 232.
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
      return Fail(error, "the plug-in failed to process " + name);
    for (uint32_t i = 0; i < kBlock; ++i)
    {
      const double l = result.outputs[0][i], r = result.outputs[1][i];
      // Checked before the level test below, where a NaN would compare as false and pass for
      // quiet.
      if (!std::isfinite(l) || !std::isfinite(r))
        return Fail(error, "the plug-in produced a non-finite sample in " + name);
      out.left.push_back(l);
      out.right.push_back(r);
      if (std::fabs(l) >= kSilence || std::fabs(r) >= kSilence) quietSince = start + i + 1;
    }
    // The first condition keeps rests between notes from ending the render. At 48 kHz quietFrames
    // is 12000: if the last loud frame leaves quietSince at 100000, the loop stops at the first
    // block end from 112000 on, which is 112128.
    if (start + kBlock > notesEnd && start + kBlock - quietSince >= quietFrames) break;
  }
  // A break leaves start below hardEnd, so start reaches it only when the loop ran to the cap.
  TrimTail(out, start >= hardEnd);
  return true;
}

bool RenderPatch(const testhost::Module& module, const DemoPatch& patch, Stereo& out, std::string* error)
{
  const std::optional<std::string> text = DemoPresetText(patch, error);
  if (!text) return false;
  TemporaryFolder folder;
  if (!folder.Made()) return Fail(error, "cannot make a temporary folder");
  const std::filesystem::path file = folder.Path() / DemoPresetFileName(patch);
  // The temporary stream closes at the end of this statement, so the text is flushed before
  // RenderPreset copies the file. Binary mode keeps the bytes as the preset writer made them.
  std::ofstream(file, std::ios::binary) << *text;
  return RenderPreset(module, file, patch.notes, out, error);
}

bool RenderDemo(const testhost::Module& module, const std::filesystem::path& presetFolder, Demo& demo,
                std::string* error)
{
  demo = {};
  const size_t gap = static_cast<size_t>(kSectionGapSeconds * kDemoSampleRate);
  for (const DemoPatch& patch : DemoPatches())
  {
    Stereo section;
    if (!RenderPreset(module, presetFolder / DemoPresetFileName(patch), patch.notes, section, error)) return false;
    if (section.Frames() == 0) return Fail(error, "the plug-in played " + patch.name + " as silence");
    // The gap goes in front of every section but the first, so the demo neither starts nor ends
    // with it.
    if (!demo.sections.empty())
    {
      const size_t frames = demo.audio.Frames() + gap;
      demo.audio.left.resize(frames, 0.0);
      demo.audio.right.resize(frames, 0.0);
    }
    DemoSection s;
    s.name = patch.name;
    // Taken after the gap was added, so it marks the section's own first frame.
    s.start = demo.audio.Frames();
    s.frames = section.Frames();
    double sumSquares = 0.0;
    for (size_t i = 0; i < section.Frames(); ++i)
    {
      s.peak = std::max({s.peak, std::fabs(section.left[i]), std::fabs(section.right[i])});
      sumSquares += section.left[i] * section.left[i] + section.right[i] * section.right[i];
    }
    // The sum covers two samples per frame, hence the 2. With both channels constantly at 0.5,
    // each frame adds 0.5 and the result is sqrt(0.5 / 2) = 0.5.
    s.rms = s.frames ? std::sqrt(sumSquares / (2.0 * static_cast<double>(s.frames))) : 0.0;
    demo.audio.left.insert(demo.audio.left.end(), section.left.begin(), section.left.end());
    demo.audio.right.insert(demo.audio.right.end(), section.right.begin(), section.right.end());
    demo.sections.push_back(s);
  }
  return true;
}

} // namespace render
