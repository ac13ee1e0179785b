// The editor delegate on a headless graphics context, the wrapper's gui calls, and the desktop file
// chooser process.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "framework/IPlugCLAP.h"
#include "framework/PlugDescriptor.h"
#include "platform/os/ProcessFileChooser.h"
#include "tests/host/Host.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IControl.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IParamInfo.h"

using namespace iplug;
using namespace iplug::igraphics;

namespace
{

// Keeps the status of the last MIDI message it was given; -1 means none arrived, since a status
// byte cannot be negative.
class ProbeControl : public IControl
{
public:
  using IControl::IControl;
  void Draw(IGraphics&) override {}
  void OnMidi(const IMidiMsg& msg) override { midiStatus = msg.mStatus; }
  int midiStatus = -1;
};

// A headless window that remembers the parents it was opened in.
class RecordingWindow : public HeadlessWindow
{
public:
  // The list belongs to whoever makes the window, so the record survives when an editor closes and
  // a later one opens with a new window.
  explicit RecordingWindow(std::vector<void*>& parents) : mParents(parents) {}
  void* Open(IGraphics& graphics, void* parent) override
  {
    mParents.push_back(parent);
    return HeadlessWindow::Open(graphics, parent);
  }

private:
  std::vector<void*>& mParents;
};

struct UIChange
{
  int paramIdx;
  EParamSource source;
};

// The delegate alone, with the product's size limits and three controls: two on parameter 0 (one of
// them in its second slot) and one on parameter 1.
class TestDelegate final : public IGEditorDelegate
{
public:
  // Both lambdas capture this and run only when an editor opens, so the three control pointers
  // stay null until then. The graphics context is made at draw scale 1, which lets tests tell a
  // remembered scale from the starting one.
  TestDelegate() : IGEditorDelegate(2)
  {
    GetParam(0)->InitDouble("Gain", 0.0, -10.0, 10.0, 0.1);
    GetParam(1)->InitDouble("Pan", 0.0, -1.0, 1.0, 0.01);
    SetSizeConstraints(337, 3033, 239, 2154);
    SetMakeGraphicsFunction(
        [this]
        {
          auto* g = new IGraphics(*this, 1011, 718, 60, 1.f);
          g->SetWindow(std::make_unique<RecordingWindow>(parents));
          return g;
        });
    SetLayoutFunction(
        [this](IGraphics* g)
        {
          first = static_cast<ProbeControl*>(g->AttachControl(new ProbeControl(IRECT(0, 0, 10, 10), 0)));
          // The parameter list is in slot order: slot 0 follows parameter 1 and slot 1 follows
          // parameter 0. A value sent for parameter 0 must therefore land in the second slot here.
          second =
              static_cast<ProbeControl*>(g->AttachControl(new ProbeControl(IRECT(10, 0, 20, 10), {1, 0})));
          other = static_cast<ProbeControl*>(g->AttachControl(new ProbeControl(IRECT(20, 0, 30, 10), 1)));
          first->SetWantsMidi(true);
        });
  }

  void OnUIClose() override
  {
    // Counted before the nested call, so a CloseWindow that ran its body again would show up as a
    // count above 1.
    ++uiCloses;
    CloseWindow(); // re-entering must do nothing
  }
  void OnParamChangeUI(int paramIdx, EParamSource source) override
  {
    uiChanges.push_back({paramIdx, source});
  }
  void OnMidiMsgUI(const IMidiMsg& msg) override { ++midiToUI; }

  void BeginInformHostOfParamChangeFromUI(int) override {}
  void SendParameterValueFromUI(int, double) override {}
  void EndInformHostOfParamChangeFromUI(int) override {}
  bool EditorResizeFromUI(int, int, bool) override { return true; }
  void SendMidiMsgFromUI(const IMidiMsg&) override {}
  void SendSysexMsgFromUI(const ISysEx&) override {}

  std::vector<void*> parents;
  std::vector<UIChange> uiChanges;
  ProbeControl* first = nullptr;
  ProbeControl* second = nullptr;
  ProbeControl* other = nullptr;
  int uiCloses = 0;
  int midiToUI = 0;
};

TEST(EditorDelegate, ReopensAtTheSizeAndScaleOfItsLastOpening)
{
  TestDelegate d;
  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  // Only the draw scale changes here. The next opening builds a new context at scale 1, so a 1.5
  // found there must have been remembered by the delegate.
  d.GetUI()->Resize(1011, 718, 1.5f);
  d.CloseWindow();
  EXPECT_FALSE(d.HasEditor());

  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  EXPECT_EQ(d.GetUI()->Width(), 1011);
  EXPECT_EQ(d.GetUI()->Height(), 718);
  EXPECT_FLOAT_EQ(d.GetUI()->GetDrawScale(), 1.5f);
  auto* window = static_cast<HeadlessWindow*>(d.GetUI()->GetWindow());
  // 1011 * 1.5 is 1516.5, which is rounded up to 1517 device pixels; 718 * 1.5 is exactly 1077.
  EXPECT_EQ(window->DeviceWidth(), 1517);
  EXPECT_EQ(window->DeviceHeight(), 1077);
}

TEST(EditorDelegate, CloseWindowFromInsideOnUICloseDoesNothingTheSecondTime)
{
  TestDelegate d;
  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  d.CloseWindow();
  EXPECT_EQ(d.uiCloses, 1);
  EXPECT_FALSE(d.HasEditor());
  // The closing flag is cleared again: a later close runs.
  d.CloseWindow();
  // The hook runs even though no editor was open for this second close, so an OnUIClose override
  // has to cope with there being none.
  EXPECT_EQ(d.uiCloses, 2);
}

TEST(EditorDelegate, ParameterValueReachesEveryControlSlotOfThatParameter)
{
  TestDelegate d;
  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  // Drops whatever opening the editor recorded, so the count at the end covers only the two sends
  // below.
  d.uiChanges.clear();
  const double before = d.other->GetValue();
  // Gain runs from -10 to 10, so 5 becomes (5 + 10) / 20 = 0.75.
  d.SendParameterValueFromDelegate(0, 5.0, false); // plain: normalised 0.75
  EXPECT_DOUBLE_EQ(d.first->GetValue(0), 0.75);
  EXPECT_DOUBLE_EQ(d.second->GetValue(1), 0.75);
  EXPECT_DOUBLE_EQ(d.second->GetValue(0), before); // its slot of parameter 1
  EXPECT_DOUBLE_EQ(d.other->GetValue(0), before);
  // With true the value is taken as already normalised and reaches the controls as 0.25; read as a
  // plain Pan value it would have become 0.625.
  d.SendParameterValueFromDelegate(1, 0.25, true);
  EXPECT_DOUBLE_EQ(d.second->GetValue(0), 0.25);
  EXPECT_DOUBLE_EQ(d.other->GetValue(0), 0.25);
  // One hook call for each send, not for each control: parameter 0 sits on two controls but is
  // reported once.
  ASSERT_EQ(d.uiChanges.size(), 2u);
  EXPECT_EQ(d.uiChanges[0].paramIdx, 0);
  EXPECT_EQ(d.uiChanges[0].source, kDelegate);
}

TEST(EditorDelegate, ParameterValueWithoutEditorStillReachesTheEditorSideHook)
{
  TestDelegate d;
  // With no editor there are no controls to update, yet the hook must still hear of the change.
  d.SendParameterValueFromDelegate(1, 0.5, false);
  ASSERT_EQ(d.uiChanges.size(), 1u);
  EXPECT_EQ(d.uiChanges[0].paramIdx, 1);
  EXPECT_EQ(d.uiChanges[0].source, kDelegate);
}

TEST(EditorDelegate, MidiGoesToControlsThatWantItThenToTheHook)
{
  TestDelegate d;
  d.SendMidiMsgFromDelegate(IMidiMsg(0, 0x90, 60, 100)); // no editor: only the hook
  EXPECT_EQ(d.midiToUI, 1);
  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  d.SendMidiMsgFromDelegate(IMidiMsg(0, 0x90, 60, 100));
  EXPECT_EQ(d.first->midiStatus, 0x90);
  // The third control did not ask for MIDI, so it keeps its starting -1, while the hook is called
  // whether or not a control took the message.
  EXPECT_EQ(d.other->midiStatus, -1);
  EXPECT_EQ(d.midiToUI, 2);
}

TEST(EditorDelegate, ConstrainEditorResizeClampsIntoTheLimits)
{
  TestDelegate d;
  int w = 4000, h = 100;
  // False tells the caller that the size had to be changed. The two sides are clamped separately:
  // the width 4000 comes down to 3033 and the height 100 goes up to 239, without keeping the
  // proportions.
  EXPECT_FALSE(d.ConstrainEditorResize(w, h));
  EXPECT_EQ(w, 3033);
  EXPECT_EQ(h, 239);
  w = 1011;
  h = 718;
  // A size already within the limits returns true and is left as it was.
  EXPECT_TRUE(d.ConstrainEditorResize(w, h));
  EXPECT_EQ(w, 1011);
  EXPECT_EQ(h, 718);
}

TEST(EditorDelegate, ParentWindowResizeDividesByTheScreenScale)
{
  TestDelegate d;
  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  // Starts from another size and draw scale, so the values checked below can only come from the
  // parent's resize.
  d.GetUI()->Resize(800, 600, 1.25f);
  d.SetScreenScale(2.f);
  // The parent's size is in physical pixels: 2022 / 2 = 1011 and 1436 / 2 = 718. The draw scale
  // goes back from 1.25 to 1, so the new size is met by the layout size alone.
  d.OnParentWindowResize(2022, 1436);
  EXPECT_EQ(d.GetUI()->Width(), 1011);
  EXPECT_EQ(d.GetUI()->Height(), 718);
  EXPECT_FLOAT_EQ(d.GetUI()->GetDrawScale(), 1.f);
}

TEST(EditorDelegate, ScreenScaleGivenBeforeTheEditorExistsIsUsedWhenItOpens)
{
  TestDelegate d;
  d.SetScreenScale(2.f);
  ASSERT_NE(d.OpenWindow(nullptr), nullptr);
  EXPECT_FLOAT_EQ(d.GetUI()->GetScreenScale(), 2.f);
  // The device width is the layout width times the screen scale, 1011 * 2 = 2022, with the draw
  // scale still at 1.
  EXPECT_EQ(static_cast<HeadlessWindow*>(d.GetUI()->GetWindow())->DeviceWidth(), 2022);
}

TEST(EditorDelegate, WithoutMakeGraphicsThereIsNoEditor)
{
  TestDelegate d;
  // Takes away the function the constructor set. Opening then gives null, and each call after it
  // has to get by without a graphics context.
  d.SetMakeGraphicsFunction(nullptr);
  EXPECT_EQ(d.OpenWindow(nullptr), nullptr);
  EXPECT_FALSE(d.HasEditor());
  EXPECT_FALSE(d.OnKeyDown('a'));
  d.OnParentWindowResize(100, 100);
  d.SendControlValueFromDelegate(1, 0.5);
  d.CloseWindow();
}

TEST(EditorDelegate, ParamInfoLendsTheParameters)
{
  TestDelegate d;
  const IParamInfo* info = d.GetParamInfo(0);
  ASSERT_NE(info, nullptr);
  EXPECT_STREQ(info->GetName(), "Gain");
  EXPECT_EQ(info->Kind(), IParamInfo::kKindDouble);
  EXPECT_DOUBLE_EQ(info->ToNormalized(5.0), 0.75);
  // The delegate was made with two parameters, so index 2 is the first one past the end. Both it
  // and a negative index give null instead of a pointer.
  EXPECT_EQ(d.GetParamInfo(2), nullptr);
  EXPECT_EQ(d.GetParamInfo(-1), nullptr);
}

// The wrapper's gui calls on a plug-in whose editor has the product's sizes.
Config GuiConfig()
{
  Config config;
  config.nParams = 1;
  config.nPresets = 1;
  config.channelIOStr = "0-2";
  config.plugType = 1;
  config.plugHasUI = true;
  config.plugWidth = 1011;
  config.plugHeight = 718;
  config.plugMinWidth = 337;
  config.plugMaxWidth = 3033;
  config.plugMinHeight = 239;
  config.plugMaxHeight = 2154;
  return config;
}

class GuiPlug final : public IPlugCLAP
{
public:
  // The product's limits come in through the Config here, where TestDelegate sets them with
  // SetSizeConstraints.
  explicit GuiPlug(const clap_host* host) : IPlugCLAP(GuiConfig(), InstanceInfo{&PluginDescriptor(), host})
  {
    GetParam(0)->InitDouble("Gain", 0.0, -10.0, 10.0, 0.1);
    SetMakeGraphicsFunction(
        [this]
        {
          auto* g = new IGraphics(*this, 1011, 718, 60, 1.f);
          g->SetWindow(std::make_unique<RecordingWindow>(parents));
          return g;
        });
  }
  void ProcessBlock(double**, double** outputs, int nFrames) override {}

  std::vector<void*> parents;
};

class ClapGui : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // There is no delete in the fixture: the plug-in is released through its own destroy call in
    // TearDown, which runs while mHost is still alive.
    mPlug = new GuiPlug(mHost.ClapHost());
    mPlugin = mPlug->clapPlugin();
    ASSERT_TRUE(mPlugin->init(mPlugin));
    mGui = static_cast<const clap_plugin_gui*>(mPlugin->get_extension(mPlugin, CLAP_EXT_GUI));
    ASSERT_NE(mGui, nullptr);
  }
  void TearDown() override { mPlugin->destroy(mPlugin); }

  // Returns the plug-in's own answer, so tests can also pass an id that must be refused.
  bool SetParent(clap_xwnd id)
  {
    clap_window window{};
    window.api = CLAP_WINDOW_API_X11;
    window.x11 = id;
    return mGui->set_parent(mPlugin, &window);
  }

  testhost::Host mHost;
  GuiPlug* mPlug = nullptr;
  const clap_plugin* mPlugin = nullptr;
  const clap_plugin_gui* mGui = nullptr;
};

TEST_F(ClapGui, OnlyX11EmbeddedIsSupported)
{
  struct Case
  {
    const char* api;
    bool floating;
    bool supported;
  };
  // Each row is put to is_api_supported and to create, which must agree. Floating windows are
  // refused even for x11, and a null name is an ordinary refusal.
  for (const Case& c : {Case{"x11", false, true}, Case{"x11", true, false}, Case{"win32", false, false},
                        Case{"win32", true, false}, Case{"cocoa", false, false}, Case{nullptr, false, false}})
  {
    EXPECT_EQ(mGui->is_api_supported(mPlugin, c.api, c.floating), c.supported) << (c.api ? c.api : "null");
    EXPECT_EQ(mGui->create(mPlugin, c.api, c.floating), c.supported) << (c.api ? c.api : "null");
  }
  clap_window win32{};
  win32.api = CLAP_WINDOW_API_WIN32;
  // The id is a plausible one, so the refusal must come from the api name and not from an empty
  // handle.
  win32.x11 = 0x2a;
  EXPECT_FALSE(mGui->set_parent(mPlugin, &win32));
  EXPECT_FALSE(mPlug->HasEditor());
  const char* api = nullptr;
  bool floating = true;
  EXPECT_FALSE(mGui->get_preferred_api(mPlugin, &api, &floating));
  EXPECT_FALSE(mGui->can_resize(mPlugin));
  // Every flag starts as true, so the false values checked below must have been written by the
  // call.
  clap_gui_resize_hints hints{true, true, true, 1, 1};
  EXPECT_TRUE(mGui->get_resize_hints(mPlugin, &hints)); // hosts log a failure here
  EXPECT_FALSE(hints.can_resize_horizontally);
  EXPECT_FALSE(hints.can_resize_vertically);
}

TEST_F(ClapGui, ShowAfterHideReopensInTheSameParent)
{
  ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(mGui->show(mPlugin)); // no parent yet
  EXPECT_FALSE(mPlug->HasEditor());

  ASSERT_TRUE(SetParent(0x2a));
  ASSERT_TRUE(mPlug->HasEditor());
  IGraphics* opened = mPlug->GetUI();
  // A show on an open editor succeeds without reopening: the same graphics object stays and the
  // list of parents does not grow.
  EXPECT_TRUE(mGui->show(mPlugin)); // already visible
  EXPECT_EQ(mPlug->GetUI(), opened);
  EXPECT_EQ(mPlug->parents.size(), 1u);

  EXPECT_TRUE(mGui->hide(mPlugin));
  EXPECT_FALSE(mPlug->HasEditor());
  EXPECT_TRUE(mGui->show(mPlugin));
  EXPECT_TRUE(mPlug->HasEditor());
  ASSERT_EQ(mPlug->parents.size(), 2u);
  // show takes no window argument, so the id passed to set_parent must have been kept across hide.
  // The window layer receives it as a pointer-sized value.
  EXPECT_EQ(mPlug->parents[1], reinterpret_cast<void*>(uintptr_t{0x2a}));

  mGui->destroy(mPlugin);
  EXPECT_FALSE(mPlug->HasEditor());
  EXPECT_FALSE(mGui->show(mPlugin)); // the parent is forgotten
  // Zero is no window id, so it is refused as a parent.
  EXPECT_FALSE(SetParent(0));
}

TEST_F(ClapGui, SizesAreInPhysicalPixels)
{
  // No scale has been set yet, so the limits apply as they are and 100 x 100 is raised to the
  // minimum of 337 x 239.
  uint32_t w = 100, h = 100;
  EXPECT_TRUE(mGui->adjust_size(mPlugin, &w, &h));
  EXPECT_EQ(w, 337u);
  EXPECT_EQ(h, 239u);

  ASSERT_TRUE(mGui->create(mPlugin, CLAP_WINDOW_API_X11, false));
  EXPECT_TRUE(mGui->set_scale(mPlugin, 2.0));
  // A scale of zero is refused and must leave the 2.0 in force, as the doubled sizes below show.
  EXPECT_FALSE(mGui->set_scale(mPlugin, 0.0));
  ASSERT_TRUE(SetParent(7));
  ASSERT_TRUE(mGui->get_size(mPlugin, &w, &h));
  EXPECT_EQ(w, 2022u);
  EXPECT_EQ(h, 1436u);
  w = 100;
  h = 10000;
  EXPECT_TRUE(mGui->adjust_size(mPlugin, &w, &h));
  // The limits are scaled too: the width rises to 337 * 2 = 674 and the height drops to 2154 * 2 =
  // 4308.
  EXPECT_EQ(w, 674u);
  EXPECT_EQ(h, 4308u);

  // The editor asks for a larger size: the host hears it in physical pixels.
  mPlug->GetUI()->Resize(1011, 718, 2.f);
  const auto requests = mHost.ResizeRequests();
  ASSERT_EQ(requests.size(), 1u);
  // Draw scale and screen scale multiply: 1011 * 2 * 2 = 4044 wide and 718 * 2 * 2 = 2872 high.
  EXPECT_EQ(requests[0].width, 4044u);
  EXPECT_EQ(requests[0].height, 2872u);

  // The host sets the size: the editor fills it at draw scale 1, and reports it back.
  EXPECT_TRUE(mGui->set_size(mPlugin, 2022, 1436));
  EXPECT_EQ(mPlug->GetUI()->Width(), 1011);
  EXPECT_FLOAT_EQ(mPlug->GetUI()->GetDrawScale(), 1.f);
  ASSERT_TRUE(mGui->get_size(mPlugin, &w, &h));
  EXPECT_EQ(w, 2022u);
  EXPECT_EQ(h, 1436u);
}

// The chooser programs are stand-in scripts on a PATH of their own.
class ChooserProcess : public ::testing::Test
{
protected:
  // PATH is replaced, not extended, so a chooser installed on the machine cannot be picked up.
  // Scripts must therefore name outside programs by their full path.
  void SetUp() override
  {
    // The process id and the test name keep tests that run at the same time out of each other's
    // directory.
    mDir = std::filesystem::temp_directory_path() /
           ("korva-chooser-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(mDir);
    const char* path = std::getenv("PATH");
    mOldPath = path ? path : "";
    ::setenv("PATH", mDir.c_str(), 1);
  }
  void TearDown() override
  {
    ::setenv("PATH", mOldPath.c_str(), 1);
    std::filesystem::remove_all(mDir);
  }

  // A program that writes its arguments, one a line, next to itself, then runs body.
  void WriteProgram(const std::string& name, const std::string& body)
  {
    const auto file = mDir / name;
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is started. Quoting "$@" keeps an argument with spaces on
    // one line.
    std::ofstream(file) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                        << (mDir / name).string() << ".args'\n"
                        << body << "\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
  }

  // If the program was never run there is no file, and the list comes back empty.
  std::vector<std::string> ArgumentsOf(const std::string& name) const
  {
    std::ifstream in(mDir / (name + ".args"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
      lines.push_back(line);
    return lines;
  }

  // Polls as a tick would until the answer came, at most a few seconds.
  std::optional<std::string> Answer(os::ProcessFileChooser& chooser, std::optional<std::string>& result)
  {
    // 500 rounds of 10 ms give about five seconds. result is the variable the callback writes to,
    // so it is taken by reference; if it is still unset at the end, the comparison in the test
    // fails.
    for (int i = 0; i < 500 && !result; ++i)
    {
      chooser.Poll();
      if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
  }

  std::filesystem::path mDir;
  std::string mOldPath;
};

TEST_F(ChooserProcess, ZenityAnswerArrivesFromPollWithTheArgumentsUnchanged)
{
  // The program ends its answer with a newline, which must be gone from the path the callback
  // gets.
  WriteProgram("zenity", "printf '/home/u/My presets/a;b.preset\\n'");
  os::ProcessFileChooser chooser;
  std::optional<std::string> result;
  // The suggested name holds a space, a semicolon and a $(x). It must arrive as part of one
  // argument, with nothing split or expanded by a shell.
  chooser.Choose(os::ProcessFileChooser::EMode::Save, "preset", "/home/u/My presets", "a;b $(x).preset",
                 [&](const std::string& p) { result = p; });
  EXPECT_FALSE(result.has_value()); // never inside Choose
  EXPECT_EQ(Answer(chooser, result), "/home/u/My presets/a;b.preset");
  const std::vector<std::string> expected{"--file-selection", "--save", "--confirm-overwrite",
                                          "--filename=/home/u/My presets/a;b $(x).preset",
                                          "--file-filter=*.preset"};
  EXPECT_EQ(ArgumentsOf("zenity"), expected);
}

TEST_F(ChooserProcess, CancelGivesAnEmptyPath)
{
  WriteProgram("zenity", "exit 1");
  os::ProcessFileChooser chooser;
  std::optional<std::string> result;
  chooser.Choose(os::ProcessFileChooser::EMode::Open, "preset", "/tmp", "",
                 [&](const std::string& p) { result = p; });
  // An empty string is an answer, unlike an unset result, so this also proves that the callback
  // ran after the program failed with status 1.
  EXPECT_EQ(Answer(chooser, result), "");
}

TEST_F(ChooserProcess, KdialogWhenThereIsNoZenity)
{
  WriteProgram("kdialog", "printf '/tmp/x.preset\\n'");
  os::ProcessFileChooser chooser;
  std::optional<std::string> result;
  chooser.Choose(os::ProcessFileChooser::EMode::Open, "preset", "/tmp", "",
                 [&](const std::string& p) { result = p; });
  EXPECT_EQ(Answer(chooser, result), "/tmp/x.preset");
  // With an empty file name the directory is passed as given, with nothing joined to it.
  const std::vector<std::string> expected{"--getopenfilename", "/tmp", "*.preset"};
  EXPECT_EQ(ArgumentsOf("kdialog"), expected);
}

TEST_F(ChooserProcess, NoChooserGivesAnEmptyPathFromPoll)
{
  os::ProcessFileChooser chooser;
  std::optional<std::string> result;
  chooser.Choose(os::ProcessFileChooser::EMode::Open, "preset", "/tmp", "",
                 [&](const std::string& p) { result = p; });
  // Even when there is nothing to start, the callback waits for Poll, so callers can rely on it
  // not running inside Choose.
  EXPECT_FALSE(result.has_value());
  EXPECT_EQ(Answer(chooser, result), "");
}

TEST_F(ChooserProcess, DestroyingWhileOpenEndsTheChooserWithoutAnAnswer)
{
  // exec turns the shell into the sleep itself, so ending the started process leaves no child
  // running behind it.
  WriteProgram("zenity", "exec /bin/sleep 30");
  bool called = false;
  const auto start = std::chrono::steady_clock::now();
  {
    os::ProcessFileChooser chooser;
    chooser.Choose(os::ProcessFileChooser::EMode::Open, "", "", "",
                   [&](const std::string&) { called = true; });
    chooser.Poll();
    EXPECT_TRUE(chooser.IsWaiting());
  }
  EXPECT_FALSE(called);
  // Waiting for the program to finish would take 30 seconds, so staying under 5 shows that the
  // destructor ended it.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

} // namespace
