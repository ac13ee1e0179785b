#pragma once
// A headless editor for the product's controls: the editor's embedded fonts, a frame clock the test
// moves, and a delegate that keeps every MIDI message the controls send.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorResources.h"
#include "editor/TextStyles.h"
#include "framework/IMidiMsg.h"
#include "tests/toolkit/TestSupport.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

namespace controls_test
{

using namespace iplug::igraphics;
using iplug::IMidiMsg;

class MidiRecordingDelegate : public toolkit_test::RecordingDelegate
{
public:
  std::vector<IMidiMsg> mMidi;
  void SendMidiMsgFromUI(const IMidiMsg& msg) override { mMidi.push_back(msg); }
};

struct ControlsEditor
{
  MidiRecordingDelegate delegate;
  std::unique_ptr<IGraphics> graphics;
  HeadlessWindow* window = nullptr;
  double nowMs = 0.0;

  explicit ControlsEditor(int w = 400, int h = 300, float scale = 1.f)
  {
    EditorResources::Register();
    graphics = std::make_unique<IGraphics>(delegate, w, h, 60, scale);
    auto win = std::make_unique<HeadlessWindow>();
    window = win.get();
    graphics->SetWindow(std::move(win));
    graphics->SetClock([this] { return nowMs; });
    graphics->OpenWindow(nullptr);
    for (const EditorFont& font : EDITOR_FONTS)
      graphics->LoadFont(font.id, font.file);
  }
  IGraphics& g() { return *graphics; }
  // Moves the clock and runs one frame.
  void Advance(double ms)
  {
    nowMs += ms;
    window->Frame();
  }
};

// Where the pictures of the look tests go: build/control-pictures (or $KORVA_PICTURES), wherever
// the test program is started from, so they never land in the source tree.
inline std::string PicturePath(const std::string& name)
{
  const char* dir = std::getenv("KORVA_PICTURES");
  const std::filesystem::path folder =
      dir ? std::filesystem::path(dir)
          : std::filesystem::path(KORVA_CLAP_PATH).parent_path() / "control-pictures";
  std::filesystem::create_directories(folder);
  return (folder / name).string();
}

} // namespace controls_test
