// The plug-in class's "Init Preset" and "Import Sysex..." actions, with a headless editor open.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "controls/IMessageboxControl.h"
#include "controls/IParamDisplayControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "editor/EditorTags.h"
#include "framework/PlugDescriptor.h"
#include "plugin/Korva.h"
#include "storage/PatchEnvelopes.h"
#include "storage/StateChunk.h"
#include "tests/host/Host.h"
#include "tests/host/InputEvents.h"
#include "tests/host/OutputEvents.h"
#include "tests/plugin/KorvaLayoutFixture.h"
#include "tests/storage/SysexBankBuilder.h"
#include "toolkit/HeadlessWindow.h"
#include "toolkit/IControl.h"
#include "toolkit/IFileChooser.h"
#include "toolkit/IGraphics.h"

namespace
{

namespace fs = std::filesystem;
using namespace iplug::igraphics;

// Draws nothing; it is bound to one parameter so that a test can read back the value and the
// hidden flag the editor gives to controls of that parameter.
class ProbeControl : public IControl
{
public:
  using IControl::IControl;
  void Draw(IGraphics&) override {}
};

// Answers every dialog at once with the path it was given.
class FixedChooser : public IFileChooser
{
public:
  // The string behind askedExtension belongs to the test and must outlive the chooser, which
  // writes to it on each dialog.
  explicit FixedChooser(std::string path, std::string* askedExtension)
      : mPath(std::move(path)), mAsked(askedExtension)
  {
  }
  void Choose(EFileAction, const std::string& extension, const std::string&, const std::string&,
              DoneFunction done) override
  {
    *mAsked = extension;
    // The callback runs inside Choose, before it returns, so a test can check the outcome right
    // after the menu action. An empty path plays the part of a cancelled dialog.
    done(mPath);
  }

private:
  std::string mPath;
  std::string* mAsked;
};

class KorvaPatchActions : public layout_test::KorvaLayout
{
protected:
  void SetUp() override
  {
    KorvaLayout::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so without this check Create
    // would run on a half-made fixture.
    if (HasFatalFailure()) return;
    mPresets = mDataFolder / "Presets";
    Create();
  }

  // The editor, headless, with its own layout and one probe control on every parameter.
  void OpenEditor()
  {
    ASSERT_NE(mKorva->OpenWindow(nullptr), nullptr);
    // Probes are stored in parameter order, so mProbes[kParamX] is the probe of that parameter.
    // The vector only refers to the controls and never deletes them; clearing it drops the
    // pointers from an earlier window.
    mProbes.clear();
    for (int i = 0; i < kNumParams; ++i)
      mProbes.push_back(mKorva->GetUI()->AttachControl(new ProbeControl(IRECT(0, 0, 10, 10), i)));
  }

  // The editor's control of this class, or null.
  template <class Control> Control* Find()
  {
    // The walk does not stop at a match, so with several controls of the class the last one wins.
    // A closed editor has no UI and gives null.
    Control* found = nullptr;
    if (mKorva->GetUI())
      mKorva->GetUI()->ForAllControls(
          [&](IControl& c)
          {
            if (auto* control = dynamic_cast<Control*>(&c)) found = control;
          });
    return found;
  }
  IMessageboxControl* MessageBox() { return Find<IMessageboxControl>(); }

  // The bank goes straight into mDataHome, not into mPresets, so what appears in the presets
  // folder is the work of the import. The file name matters: its stem becomes the preset folder,
  // "Brass.syx" giving "Brass".
  fs::path WriteBank(const std::string& name, const sysex_test::Bytes& bytes)
  {
    const fs::path path = fs::path(mDataHome) / name;
    sysex_test::WriteBytes(path, bytes);
    return path;
  }

  // Sends one change through the params extension, as a host would. The value uses the parameter's
  // host scale, which is not the same for all: the filter cutoff is normalized, while the
  // algorithm is sent as 9 and arrives as 9.
  void SetFromHost(clap_id id, double value)
  {
    auto* params = static_cast<const clap_plugin_params*>(
        mKorva->clapPlugin()->get_extension(mKorva->clapPlugin(), CLAP_EXT_PARAMS));
    testhost::InputEvents in;
    in.ParamValue(0, id, value);
    testhost::OutputEvents out;
    params->flush(mKorva->clapPlugin(), in.List(), out.List());
  }

  // Reads the state back through serialization, so the tests see what would be saved rather than
  // the live members. EXPECT is used because ASSERT cannot return from a function that has a
  // result; an unreadable chunk falls back to a default snapshot.
  storage::PatchSnapshot State()
  {
    iplug::IByteChunk chunk;
    EXPECT_TRUE(mKorva->SerializeState(chunk));
    return storage::ReadStateChunk(chunk, 0, nullptr).value_or(storage::PatchSnapshot{});
  }

  fs::path mPresets;
  std::vector<IControl*> mProbes;
};

bool SameEnvelope(const EnvelopeDesc& a, const EnvelopeDesc& b)
{
  // The stage counts must be equal before the loop, which indexes both vectors with the same s.
  if (a.mLoop != b.mLoop || a.mSustain != b.mSustain || a.mSustainIndex != b.mSustainIndex ||
      a.mStages.size() != b.mStages.size())
    return false;
  // Levels may differ by 1e-6 and times, which are in milliseconds, by 1e-3, so small rounding
  // differences do not count as a change.
  for (size_t s = 0; s < a.mStages.size(); ++s)
    if (std::abs(a.mStages[s].mStart - b.mStages[s].mStart) > 1e-6 ||
        std::abs(a.mStages[s].mEnd - b.mStages[s].mEnd) > 1e-6 ||
        std::abs(a.mStages[s].mTimeMs - b.mStages[s].mTimeMs) > 1e-3)
      return false;
  return true;
}

} // namespace

TEST_F(KorvaPatchActions, ImportedBankIsListedAndItsPresetsLoadTheConvertedValues)
{
  OpenEditor();
  sysex_test::Voice voice;
  voice.name = "Brass 1";
  voice.alg = 7;
  voice.ops[1].out = 50; // level 54.08, stored as 54
  voice.ops[3].fix = 1;  // fixed, FIXRG 7 CRS 63 FINE 15: 32640 Hz, kept at the offset's 9999
  voice.ops[3].fixrg = 7;
  voice.ops[3].crs = 63;
  voice.ops[3].fine = 15;
  voice.ops[3].det = 0; // a negative ratio, kept at 0
  voice.ops[0].d2r = 3;
  const fs::path bank = WriteBank("Brass.syx", sysex_test::MakeBank({voice}));

  // Kept to show that importing only adds files to the list and leaves the current preset selected
  // as before.
  const int indexBefore = mKorva->GetPresetIndex();
  const storage::UserMessage message = mKorva->ImportSysexBank(bank.string());
  EXPECT_EQ(message.mKind, 0);
  IMessageboxControl* box = MessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsHidden());
  EXPECT_EQ(box->mKind, 0);
  EXPECT_EQ(box->mTitle, "Sysex Import");
  EXPECT_EQ(box->mMessage,
            "The sysex file has been imported.\nThe imported presets can be found in the 'Brass' "
            "folder in the preset browser.");
  // Hidden here so that finding the box visible after the refused import proves that the error
  // opened it again.
  box->Hide(true);
  EXPECT_EQ(mKorva->GetPresetIndex(), indexBefore) << "the patch did not change";
  EXPECT_EQ(mKorva->GetPresetName(), "");
  const storage::PresetBrowser& browser = mKorva->GetPresetBrowser();
  // One voice was given, yet 32 presets are listed: MakeBank fills up the bank and the import
  // writes one preset for each of its slots.
  ASSERT_EQ(browser.ItemCount(), 32);
  EXPECT_EQ(browser.Root().mFolders.at(0)->mName, "Brass");
  ASSERT_NE(Find<IVTWDiskPresetManagerControl>(), nullptr);
  // The editor was open before the import, so its menu must have been refreshed by the import
  // itself.
  EXPECT_EQ(Find<IVTWDiskPresetManagerControl>()->GetItems().size(), 32u) << "the preset menu lists the bank";

  ASSERT_TRUE(mKorva->LoadPreset(0));
  // The number in front is the voice's place in the bank, counted from 1, which makes index 0
  // "01".
  EXPECT_EQ(mKorva->GetPresetName(), "01 Brass 1");
  EXPECT_EQ(mKorva->GetPresetFolderName(), "Brass");
  // Voice algorithm 7 becomes parameter value 15: the number is converted, not copied.
  EXPECT_EQ(mKorva->GetParam(kParamAlgorithm)->Value(), 15);
  EXPECT_EQ(mKorva->GetParam(kParamOpBLevel)->Value(), 54);
  EXPECT_EQ(mKorva->GetParam(kParamOpDOffset)->Value(), 9999);
  EXPECT_EQ(mKorva->GetParam(kParamOpDRatio)->Value(), 0);
  EXPECT_EQ(mKorva->GetParam(kParamDelaySync)->Value(), 1);
  EXPECT_EQ(mKorva->GetParam(kParamDistortionMaxVolume)->Value(), -40);
  const storage::PatchSnapshot state = State();
  // Only ops[0] was given a D2R, so operator A loses its sustain while operator B, left alone,
  // keeps it.
  EXPECT_FALSE(state.mEnvelopes[0].mSustain) << "operator A decays to 0 with D2R 3";
  EXPECT_TRUE(state.mEnvelopes[1].mSustain);
  EXPECT_EQ(state.mEnvelopes[4].mStages.size(), 3u);
  EXPECT_DOUBLE_EQ(state.mEnvelopes[4].mStages[1].mTimeMs, 500.0);

  // A file that is no bank: the error, no new folder, the browser as it was.
  const fs::path junk = WriteBank("junk.syx", sysex_test::Bytes(100, 0x42));
  const storage::UserMessage refused = mKorva->ImportSysexBank(junk.string());
  EXPECT_EQ(refused.mKind, 3);
  EXPECT_EQ(refused.mText,
            "The sysex file format was not recognized.\nPlease provide a DX21, DX100, V50 or TX81z "
            "compatible sysex bank file.");
  EXPECT_FALSE(box->IsHidden());
  EXPECT_EQ(box->mKind, 3);
  EXPECT_EQ(box->mMessage, refused.mText);
  EXPECT_EQ(mKorva->GetPresetBrowser().ItemCount(), 32);
  // A refused file must leave no empty folder behind, since the folder would be named after the
  // file.
  EXPECT_FALSE(fs::exists(mPresets / "junk"));
}

TEST_F(KorvaPatchActions, CurrentPresetKeepsItsPlaceWhenAnImportShiftsTheIndexes)
{
  // Written after Create, so the browser learns of it when the import rescans the folder. It is
  // listed behind the bank's presets and does not disturb index 3.
  sysex_test::WriteBytes(mPresets / "Zed.preset", {}); // not loadable, but listed
  fs::path bank = WriteBank("Alpha.syx", sysex_test::MakeBank({}));
  ASSERT_EQ(mKorva->ImportSysexBank(bank.string()).mKind, 0);
  // An empty voice list still makes a full bank of "INIT VOICE" entries, so index 3 is the fourth,
  // "04 INIT VOICE".
  ASSERT_TRUE(mKorva->LoadPreset(3));
  EXPECT_EQ(mKorva->GetPresetName(), "04 INIT VOICE");

  // A second bank sorts before the first: the loaded preset moves from index 3 to 35.
  bank = WriteBank("0 First.syx", sysex_test::MakeBank({}));
  EXPECT_EQ(mKorva->ImportSysexBank(bank.string()).mKind, 0);
  // "0 First" puts its 32 presets ahead of "Alpha", so 32 + 3 = 35.
  EXPECT_EQ(mKorva->GetPresetIndex(), 35);
  EXPECT_EQ(mKorva->GetPresetBrowser().GetItem(35)->mName, "04 INIT VOICE");
  // Both banks contain a "04 INIT VOICE", so only the folder name proves that the index followed
  // the right one.
  EXPECT_EQ(mKorva->GetPresetBrowser().GetItem(35)->mFolderName, "Alpha");
}

TEST_F(KorvaPatchActions, ImportMenuActionAsksForASyxFileAndImportsIt)
{
  mKorva->ImportSysexBank(); // no editor: nothing happens
  EXPECT_EQ(mKorva->GetPresetBrowser().ItemCount(), 0);

  OpenEditor();
  const fs::path bank = WriteBank("Keys.syx", sysex_test::MakeBank({}));
  std::string extension;
  // The chooser belongs to the open UI, so it can be set only after OpenEditor.
  mKorva->GetUI()->SetFileChooser(std::make_unique<FixedChooser>(bank.string(), &extension));
  mKorva->ImportSysexBank();
  EXPECT_EQ(extension, "syx");
  ASSERT_NE(MessageBox(), nullptr);
  EXPECT_FALSE(MessageBox()->IsHidden());
  EXPECT_EQ(MessageBox()->mKind, 0);
  EXPECT_EQ(mKorva->GetPresetBrowser().ItemCount(), 32);

  // Cancelled: nothing.
  MessageBox()->Hide(true);
  mKorva->GetUI()->SetFileChooser(std::make_unique<FixedChooser>("", &extension));
  mKorva->ImportSysexBank();
  EXPECT_TRUE(MessageBox()->IsHidden());

  // With the editor closed the import still reports its outcome, and touches no control.
  mKorva->CloseWindow();
  // The same bank is imported a second time here, and an existing "Keys" folder does not make it
  // fail.
  EXPECT_EQ(mKorva->ImportSysexBank(bank.string()).mKind, 0);
}

TEST_F(KorvaPatchActions, InitPresetResetsEveryParameterAndEnvelopeAlsoWithOperatorLinkOn)
{
  OpenEditor();
  // A patch far from the defaults: an imported voice with edited envelopes, then host changes.
  std::vector<sysex_test::Voice> voices = sysex_test::VariedVoices(2);
  ASSERT_EQ(mKorva->ImportSysexBank(WriteBank("Far.syx", sysex_test::MakeBank(voices)).string()).mKind, 0);
  ASSERT_TRUE(mKorva->LoadPreset(1));
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* p = mKorva->GetParam(i);
    // Parameters that the voice left at their default are pushed away from it: a normalized 0.3 is
    // sent 1.0, and 0.8 is sent 0.0.
    if (p->Value() == p->GetDefault()) SetFromHost(i, p->GetNormalized() > 0.5 ? 0.0 : 1.0);
  }
  // The link goes on only after the host changes; earlier, each change to one operator would have
  // been copied over the other three.
  mKorva->SetOperatorLink(true);
  // Guards the test itself: a parameter already at its default would pass the final check even if
  // InitPreset never touched it.
  for (int i = 0; i < kNumParams; ++i)
    ASSERT_NE(mKorva->GetParam(i)->Value(), mKorva->GetParam(i)->GetDefault()) << "parameter " << i;
  // The editor on operator B's page with the link switch on.
  IGraphics* ui = mKorva->GetUI();
  auto* tabs = dynamic_cast<ITabStripControl2*>(ui->GetControlWithTag(kCtrlTagOperatorTabs));
  ASSERT_NE(tabs, nullptr);
  TabPage* pageA = tabs->GetPage(0);
  TabPage* pageB = tabs->GetPage(1);
  tabs->SelectTab(1);
  IControl* linkSwitch = ui->GetControlWithTag(kCtrlTagOperatorLink);
  ASSERT_NE(linkSwitch, nullptr);
  // Set by hand, so the 0 read after InitPreset shows that the control was reset along with the
  // setting.
  linkSwitch->SetValue(1.0);
  // The visibility checks below rest on this default: with sync on, LFO 1 shows the synced rate
  // and hides the free one.
  ASSERT_EQ(mKorva->GetParam(kParamLfo1Sync)->GetDefault(), 1.0);

  mKorva->InitPreset();

  // Init returns to the first operator page, and the pages' controls must follow the tab, not just
  // its index.
  EXPECT_EQ(tabs->GetCurrentTab(), 0);
  EXPECT_FALSE(pageA->mControls[0]->IsHidden());
  EXPECT_TRUE(pageB->mControls[0]->IsHidden());
  EXPECT_EQ(linkSwitch->GetValue(), 0.0);
  EXPECT_TRUE(mProbes[kParamLfo1Rate]->IsHidden()) << "synced by default: the free rate knob hidden";
  EXPECT_FALSE(mProbes[kParamLfo1RateSynced]->IsHidden());
  EXPECT_TRUE(mProbes[kParamLfo2Rate]->IsHidden());
  EXPECT_TRUE(mProbes[kParamLfo2RateSynced]->IsHidden());

  EXPECT_FALSE(mKorva->GetOperatorLink());
  for (int i = 0; i < kNumParams; ++i)
  {
    const iplug::IParam* p = mKorva->GetParam(i);
    EXPECT_EQ(p->Value(), p->GetDefault()) << "parameter " << i;
    // The parameter and its control are separate copies of the value. The probe holds the
    // normalized one, so the default is converted before comparing.
    EXPECT_DOUBLE_EQ(mProbes[static_cast<size_t>(i)]->GetValue(), p->ToNormalized(p->GetDefault()))
        << "the editor's control of parameter " << i;
  }
  // Each operator its own default, not operator D's copied by the link.
  EXPECT_EQ(mKorva->GetParam(kParamOpALevel)->Value(), 100);
  EXPECT_EQ(mKorva->GetParam(kParamOpDLevel)->Value(), 0);
  // The plug-in is not active in this test, so the engine's patch has already changed when
  // InitPreset returns. The last test covers the active case, where it waits for a block.
  const PatchModel& patch = mKorva->GetPatch();
  // The parameter counts level in percent and the engine from 0 to 1, so 100 becomes 1.0.
  EXPECT_FLOAT_EQ(patch.mOperators[kOpA].mLevel, 1.0f);
  EXPECT_FLOAT_EQ(patch.mOperators[kOpD].mLevel, 0.0f);
  EXPECT_EQ(patch.mAlgorithm, 0);

  // The six envelopes: the defaults, in the state and in the engine's patch.
  const std::array<EnvelopeDesc, 6> defaults = storage::EnvelopeDescsOf(PatchModel{});
  // The saved state and the engine each hold the envelopes, so both are compared with those of a
  // default PatchModel; resetting one alone would pass only half of the loop.
  const storage::PatchSnapshot state = State();
  const std::array<EnvelopeDesc, 6> engine = storage::EnvelopeDescsOf(patch);
  for (size_t k = 0; k < 6; ++k)
  {
    EXPECT_TRUE(SameEnvelope(state.mEnvelopes[k], defaults[k])) << "state envelope " << k;
    EXPECT_TRUE(SameEnvelope(engine[k], defaults[k])) << "engine envelope " << k;
  }
  EXPECT_EQ(state.mPresetName, "Init");
  EXPECT_EQ(state.mPresetFolderName, "Init");
  // The initial patch is no entry of the browser, so no list index applies and -1 stands for none.
  EXPECT_EQ(state.mPresetIndex, -1);
  EXPECT_EQ(mKorva->GetPresetIndex(), -1);
  const IParamDisplayControl* display = Find<IParamDisplayControl>();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->mPresetName, "Init");
  EXPECT_EQ(display->mPresetFolder, "Init");
}

TEST_F(KorvaPatchActions, InitPresetTellsTheHostEveryValue)
{
  SetFromHost(kParamFilterCutoff, 0.25);
  mKorva->InitPreset();
  auto* params = static_cast<const clap_plugin_params*>(
      mKorva->clapPlugin()->get_extension(mKorva->clapPlugin(), CLAP_EXT_PARAMS));
  // The input list is empty, so whatever comes out was queued by the plug-in and is not an answer
  // to a host change in this flush.
  testhost::InputEvents in;
  testhost::OutputEvents out;
  params->flush(mKorva->clapPlugin(), in.List(), out.List());
  std::vector<bool> seen(kNumParams, false);
  for (const testhost::RecordedEvent& e : out.Events())
  {
    const auto* value = e.IsCore(CLAP_EVENT_PARAM_VALUE) ? e.As<clap_event_param_value>() : nullptr;
    // Skips other event types, and ids past the end, which would index outside seen.
    if (!value || value->param_id >= kNumParams) continue;
    seen[value->param_id] = true;
    if (value->param_id == kParamFilterCutoff)
    {
      // The host must hear the value after the reset, not the 0.25 it sent itself.
      EXPECT_DOUBLE_EQ(value->value, mKorva->GetParam(kParamFilterCutoff)->GetNormalized());
    }
  }
  // Only the cutoff was moved before, so this also proves that parameters already at their default
  // are reported.
  for (int i = 0; i < kNumParams; ++i)
    EXPECT_TRUE(seen[static_cast<size_t>(i)]) << "parameter " << i;
}

TEST_F(KorvaPatchActions, WhileActiveTheEngineTakesTheInitialPatchWholeAtTheNextBlock)
{
  const clap_plugin* plugin = mKorva->clapPlugin();
  // The block size limit of 256 matches the two buffers and frames_count below; a larger block
  // would write past them.
  ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, 256));
  std::vector<double> left(256), right(256);
  double* channels[2] = {left.data(), right.data()};
  clap_audio_buffer output{};
  // Only the 64-bit pointers are set, so the plug-in has to render in double precision here.
  output.data64 = channels;
  output.channel_count = 2;
  // The process struct points into these event lists, so they are declared outside the lambda and
  // live through both blocks.
  const testhost::InputEvents in;
  testhost::OutputEvents out;
  clap_process process{};
  process.frames_count = 256;
  process.audio_outputs = &output;
  process.audio_outputs_count = 1;
  process.in_events = in.List();
  process.out_events = out.List();
  auto processBlock = [&]
  {
    // CLAP requires start_processing, process and stop_processing on the audio thread; the scope
    // makes the test host treat this thread as such until the lambda ends.
    testhost::Host::AudioScope audio(mHost);
    ASSERT_TRUE(plugin->start_processing(plugin));
    EXPECT_EQ(plugin->process(plugin, &process), CLAP_PROCESS_CONTINUE);
    plugin->stop_processing(plugin);
  };

  SetFromHost(kParamAlgorithm, 9);
  SetFromHost(kParamOpALevel, 0.2);
  processBlock();
  // Needed as a starting point: if the engine did not hold 9 here, the check after InitPreset
  // could not tell a waiting patch from an applied one.
  ASSERT_EQ(mKorva->GetPatch().mAlgorithm, 9);

  mKorva->InitPreset();
  EXPECT_EQ(mKorva->GetPatch().mAlgorithm, 9) << "queued for the audio thread";
  // Algorithm and level are checked together before and after the block: both stay old, then both
  // are new, so the patch is swapped as a whole.
  EXPECT_NE(mKorva->GetPatch().mOperators[kOpA].mLevel, 1.0f);
  processBlock();
  EXPECT_EQ(mKorva->GetPatch().mAlgorithm, 0);
  EXPECT_FLOAT_EQ(mKorva->GetPatch().mOperators[kOpA].mLevel, 1.0f);
  // CLAP allows destroy only on an inactive plug-in, so this must come before the fixture takes
  // the instance down.
  plugin->deactivate(plugin);
}
