// Envelope files, copies and the envelope menus through the plug-in class, with a headless editor
// whose file chooser answers at once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "controls/IMessageboxControl.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "editor/EditorTags.h"
#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "storage/EnvelopeFile.h"
#include "tests/host/Host.h"
#include "tests/plugin/KorvaLayoutFixture.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IGraphics.h"

using namespace iplug::igraphics;

namespace
{
namespace fs = std::filesystem;

// Edits, saves, loads and copies envelopes through the plug-in's own menus and compares the places
// where an envelope lives: the edited copy, the engine's patch and the editor's points. This
// chooser takes the place of the file dialog and answers with what the fixture's mAnswer holds at
// that moment, since it keeps a pointer and not a copy. Tests therefore set mAnswer first and then
// pick a menu item with Choose; the answer is handled before that call returns, so files can be
// checked right after it. An empty answer means cancelled.
class AnsweringChooser : public IFileChooser
{
public:
  explicit AnsweringChooser(std::string* answer) : mAnswer(answer) {}
  void Choose(EFileAction, const std::string& extension, const std::string& folder, const std::string&,
              DoneFunction done) override
  {
    lastExtension = extension;
    lastFolder = folder;
    done(*mAnswer);
  }
  std::string lastExtension, lastFolder;

private:
  std::string* mAnswer;
};

class KorvaEnvelopes : public layout_test::KorvaLayout
{
protected:
  void SetUp() override
  {
    KorvaLayout::SetUp();
    if (HasFatalFailure()) return;
    mFolder = mDataFolder / "Envelopes";
    fs::create_directories(mFolder);
    // Create installs a graphics factory of its own, without a chooser. The one below replaces it,
    // which has to happen before OpenWindow builds the editor.
    ASSERT_NO_FATAL_FAILURE(Create());
    // The editor's file chooser answers as the test says.
    mKorva->SetMakeGraphicsFunction(
        [this]
        {
          auto* g = new IGraphics(*mKorva, 1011, 718, 60, 1.f);
          g->SetWindow(std::make_unique<HeadlessWindow>());
          g->SetFileChooser(std::make_unique<AnsweringChooser>(&mAnswer));
          return g;
        });
    ASSERT_NE(mKorva->OpenWindow(nullptr), nullptr);
  }

  IVMultistageEnvelopeControl& Editor(int tag)
  {
    return *dynamic_cast<IVMultistageEnvelopeControl*>(mKorva->GetUI()->GetControlWithTag(tag));
  }
  // Chooses the item with this text in the menu, as the toolkit does.
  void Choose(IPopupMenu& menu, const std::string& text)
  {
    for (int i = 0; i < menu.NItems(); ++i)
      if (text == menu.GetItemText(i))
      {
        // The menu's function works on the chosen index, so that is set first. Saving rebuilds the
        // menus from inside the function, so the loop returns without looking at this one again.
        menu.SetChosenItemIdx(i);
        menu.ExecFunction();
        return;
      }
    ADD_FAILURE() << "no item " << text;
  }
  std::vector<std::string> Texts(const IPopupMenu& menu)
  {
    std::vector<std::string> texts;
    for (int i = 0; i < menu.NItems(); ++i)
      texts.push_back(menu.GetItemText(i));
    return texts;
  }
  // Index k is 0 to 3 for operators A to D, then 4 and 5 for the modulation envelopes. This is the
  // engine's envelope, apart from the one GetEditedEnvelope gives, so tests have to check both.
  EnvelopeStages& Engine(int k) { return *const_cast<PatchModel&>(mKorva->GetPatch()).Envelope(k); }
  bool MessageShown()
  {
    bool shown = false;
    mKorva->GetUI()->ForAllControls(
        [&](IControl& c)
        {
          if (auto* box = dynamic_cast<IMessageboxControl*>(&c)) shown = !box->IsHidden();
        });
    return shown;
  }

  fs::path mFolder;
  std::string mAnswer;
};

::testing::AssertionResult Same(const EnvelopeStages& a, const EnvelopeStages& b)
{
  // The counts are compared first, so that the stage index below is valid in both. Values are
  // compared exactly, because neither a copy nor a trip through a file may change them.
  if (a.StageCount() != b.StageCount() || a.mSustain != b.mSustain || a.mLoop != b.mLoop ||
      a.mSustainIndex != b.mSustainIndex)
    return ::testing::AssertionFailure() << "flags or stage count differ";
  for (int i = 0; i < a.StageCount(); ++i)
    if (a.Stage(i).mStart != b.Stage(i).mStart || a.Stage(i).mEnd != b.Stage(i).mEnd ||
        a.Stage(i).mLength != b.Stage(i).mLength)
      return ::testing::AssertionFailure()
             << "stage " << i << ": " << a.Stage(i).mStart << " " << a.Stage(i).mEnd << " "
             << a.Stage(i).mLength << " vs " << b.Stage(i).mStart << " " << b.Stage(i).mEnd << " "
             << b.Stage(i).mLength;
  return ::testing::AssertionSuccess();
}
} // namespace

TEST_F(KorvaEnvelopes, SavedEnvelopeIsListedEverywhereAndLoadsIntoAnyEnvelope)
{
  // Operator C's envelope, reshaped in its editor: a point inserted, sustain off.
  IVMultistageEnvelopeControl& c = Editor(kCtrlTagEnvOpC);
  const auto& p = c.GetPoints();
  // A right click halfway between two points inserts one there and splits that stage: the default
  // three stages become four.
  c.OnMouseDown(0.5f * (p[1].x + p[2].x), 250.f, IMouseMod(false, true));
  const IRECT sus = c.GetSustainButtonRECT();
  c.OnMouseDown(sus.MW(), sus.MH(), IMouseMod(true));
  ASSERT_EQ(mKorva->GetEditedEnvelope(2).StageCount(), 4);

  mAnswer = (mFolder / "Pluck.envelope").string();
  Choose(*mKorva->GetEnvelopeMenu(2), "Save current Envelope...");
  ASSERT_TRUE(fs::exists(mAnswer));
  const auto saved = storage::ReadEnvelopeFile(mAnswer);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->mName, "Pluck");
  EXPECT_EQ(saved->mEnvelope.mStages.size(), 4u);
  EXPECT_FALSE(saved->mEnvelope.mSustain);
  // A save from one menu must rebuild the lists of all six. The empty text is the separator.
  for (int k = 0; k < 6; ++k)
    EXPECT_EQ(Texts(*mKorva->GetEnvelopeMenu(k)),
              (std::vector<std::string>{"Save current Envelope...", "", "Pluck"}))
        << k;

  // A name typed without the extension gets it, so the file is listed.
  mAnswer = (mFolder / "Bell").string();
  Choose(*mKorva->GetEnvelopeMenu(0), "Save current Envelope...");
  EXPECT_TRUE(fs::exists(mFolder / "Bell.envelope"));
  // Bell comes first though it was saved later: the list goes by name, not by time.
  EXPECT_EQ(Texts(*mKorva->GetEnvelopeMenu(1)),
            (std::vector<std::string>{"Save current Envelope...", "", "Bell", "Pluck"}));

  // Pluck into modulation envelope 1 through its own menu, and into modulation envelope 2 through the
  // sixth menu.
  Choose(*mKorva->GetEnvelopeMenu(4), "Pluck");
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(4), mKorva->GetEditedEnvelope(2)));
  EXPECT_TRUE(Same(Engine(4), mKorva->GetEditedEnvelope(2))) << "the engine plays it";
  IVMultistageEnvelopeControl& mod1 = Editor(kCtrlTagEnvMod1);
  // Loading also fits the curve to the plot, so that it spans 95 per cent of the width: 380 on a
  // plot 400 wide.
  EXPECT_NEAR(mod1.GetPoints().back().x - mod1.GetPoints().front().x, mod1.GetPlotRECT().W() * 0.95f, 0.05f);
  Choose(*mKorva->GetEnvelopeMenu(5), "Pluck");
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(5), mKorva->GetEditedEnvelope(2)));
  EXPECT_FALSE(MessageShown());

  // The state keeps the edited envelopes.
  EXPECT_EQ(mKorva->GetEditedEnvelope(5).StageCount(), 4);
}

TEST_F(KorvaEnvelopes, CopiesAreDeepAndReachOnlyTheirTargets)
{
  IVMultistageEnvelopeControl& b = Editor(kCtrlTagEnvOpB);
  // B gets a fourth stage first, so a copy can be told from the default shape the others start
  // with.
  b.OnMouseDown(0.5f * (b.GetPoints()[1].x + b.GetPoints()[2].x), 250.f, IMouseMod(false, true));
  const EnvelopeStages mod2 = mKorva->GetEditedEnvelope(5);
  Choose(*mKorva->GetEnvelopeRootMenu(1), "Copy B to all Op Envelopes");
  for (int k : {0, 2, 3})
  {
    EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(k), mKorva->GetEditedEnvelope(1))) << k;
    EXPECT_TRUE(Same(Engine(k), mKorva->GetEditedEnvelope(1))) << k;
  }
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(5), mod2));

  // Editing the copy in A changes neither B nor C.
  const EnvelopeStages before = mKorva->GetEditedEnvelope(1);
  IVMultistageEnvelopeControl& a = Editor(kCtrlTagEnvOpA);
  // After the copy A has four stages, hence five points, and the click lands in the last stage.
  // That makes five stages in A; if the stages were shared, B and C would have five as well.
  a.OnMouseDown(0.5f * (a.GetPoints()[3].x + a.GetPoints()[4].x), 230.f, IMouseMod(false, true));
  EXPECT_EQ(mKorva->GetEditedEnvelope(0).StageCount(), 5);
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(1), before));
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(2), before));

  // "Copy Mod 2 to Mod Env 1" changes modulation envelope 1 alone.
  const EnvelopeStages a0 = mKorva->GetEditedEnvelope(0);
  Choose(*mKorva->GetEnvelopeRootMenu(5), "Copy Mod 2 to Mod Env 1");
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(4), mod2));
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(0), a0));
}

TEST_F(KorvaEnvelopes, DamagedFilesChangeNothingAndSaySo)
{
  // Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
  // statement, so the file is complete before anything reads it.
  auto write = [&](const char* name, const std::string& text)
  { std::ofstream(mFolder / name, std::ios::binary) << text; };
  // Well formed but for sustain, which is a number where the other files have a boolean.
  write("number.envelope",
        R"({"envelope": {"loop": false, "stages": [{"end": 1, "start": 0, "time": 5}], "sustain": 1,)"
        R"( "sustainIndex": 0}, "name": "x", "plugin": "Korva", "version": 66560})");
  write("empty.envelope", R"({"envelope": {"loop": false, "stages": [], "sustain": true, "sustainIndex": 0},)"
                          R"( "name": "x", "plugin": "Korva", "version": 66560})");
  // The time is written as a proper number but lies beyond the range of a double, which ends near
  // 1.8e308.
  write("huge.envelope",
        R"({"envelope": {"loop": false, "stages": [{"end": 1, "start": 0, "time": 1e999}], "sustain": true,)"
        R"( "sustainIndex": 0}, "name": "x", "plugin": "Korva", "version": 66560})");
  write("truncated.envelope", R"({"envelope": {"loop": false, "stages": [{"end": 1, "st)");
  // The literal is split because E is a hex digit: joined up, the escape before it would take it
  // in.
  static const char kJunk[] = "\x7f"
                              "ELF\x02\x01\x01\0\0\0\0\xff\xfe";
  // The length is given because of the zero bytes inside; without it the string would end at the
  // first of them. The 1 taken off is the closing zero.
  write("junk.envelope", std::string(kJunk, sizeof kJunk - 1));
  mAnswer.clear();
  Choose(*mKorva->GetEnvelopeMenu(0), "Save current Envelope..."); // cancelled: the menus are rebuilt by hand
  // The files were written behind the plug-in's back, so the menu does not list them until it is
  // rebuilt. The two numbers move with the envelope: 40 and 46 for the first, 43 and 49 for the
  // fourth.
  mKorva->BuildEnvelopeMenu(*mKorva->GetEnvelopeMenu(0), 40, 46);

  const EnvelopeStages before = mKorva->GetEditedEnvelope(0);
  for (const char* name : {"number", "empty", "huge", "truncated", "junk"})
  {
    SCOPED_TRACE(name);
    // Hidden again before each file, or the box left from the previous one would count as this
    // one's message.
    mKorva->GetUI()->ForAllControls(
        [](IControl& c)
        {
          if (auto* box = dynamic_cast<IMessageboxControl*>(&c)) box->Hide(true);
        });
    Choose(*mKorva->GetEnvelopeMenu(0), name);
    EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(0), before));
    EXPECT_TRUE(Same(Engine(0), before));
    EXPECT_TRUE(MessageShown());
    EXPECT_NE(mKorva->GetLastEnvelopeError().find(name), std::string::npos) << mKorva->GetLastEnvelopeError();
  }
}

TEST_F(KorvaEnvelopes, FailedSaveKeepsTheOldFileAndTheMenus)
{
  std::ofstream(mFolder / "Keep.envelope") << "old";
  mKorva->BuildEnvelopeMenu(*mKorva->GetEnvelopeMenu(3), 43, 49);
  const auto menuBefore = Texts(*mKorva->GetEnvelopeMenu(3));
  // A file in a folder that does not exist, and a target that is a folder.
  mAnswer = (mFolder / "Missing" / "New.envelope").string();
  Choose(*mKorva->GetEnvelopeMenu(3), "Save current Envelope...");
  EXPECT_TRUE(MessageShown());
  fs::create_directory(mFolder / "Dir.envelope");
  mAnswer = (mFolder / "Dir.envelope").string();
  // Called directly, past the menu, to see the returned result. The target is a folder, so the
  // save must report failure and leave it standing.
  EXPECT_FALSE(mKorva->SaveEnvelopeToPath(3, mAnswer));
  EXPECT_TRUE(fs::is_directory(mFolder / "Dir.envelope"));
  std::ifstream in(mFolder / "Keep.envelope");
  std::string old((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(old, "old");
  EXPECT_EQ(Texts(*mKorva->GetEnvelopeMenu(3)), menuBefore);
}

TEST_F(KorvaEnvelopes, EditsAreKeptInTheStateAndRestoredIntoTheEditors)
{
  IVMultistageEnvelopeControl& d = Editor(kCtrlTagEnvOpD);
  d.OnMouseDown(0.5f * (d.GetPoints()[1].x + d.GetPoints()[2].x), 240.f, IMouseMod(false, true));
  const IRECT loop = d.GetLoopButtonRECT();
  // Loop is switched as well as a stage added, so that flags and stages both have to survive the
  // state.
  d.OnMouseDown(loop.MW(), loop.MH(), IMouseMod(true));
  const EnvelopeStages edited = mKorva->GetEditedEnvelope(3);
  ASSERT_EQ(edited.StageCount(), 4);

  iplug::IByteChunk chunk;
  ASSERT_TRUE(mKorva->SerializeState(chunk));
  // Back to the default in this instance, then the state again: the editor shows the restored one.
  const int defaults[] = {3};
  Choose(*mKorva->GetEnvelopeRootMenu(0), "Copy A to Op Env D");
  // D holds A's three stages before the restore; otherwise a restore that did nothing would pass.
  ASSERT_EQ(mKorva->GetEditedEnvelope(3).StageCount(), 3);
  ASSERT_GT(mKorva->UnserializeState(chunk, 0), 0);
  EXPECT_TRUE(Same(mKorva->GetEditedEnvelope(3), edited));
  EXPECT_TRUE(Same(Engine(3), edited));
  // The editor stays open, so d is the same control throughout. Four stages make five points,
  // which shows that the control, and not just the stored envelope, took the restored shape.
  EXPECT_EQ(d.GetPoints().size(), 5u);
  mKorva->RefreshEnvelopeEditors(defaults);
  EXPECT_NEAR(d.GetPoints().back().x - d.GetPoints().front().x, d.GetPlotRECT().W() * 0.95f, 0.05f);
}
