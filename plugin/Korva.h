#pragma once
#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "controls/EnvelopeEditorView.h"
#include "controls/Waveform.h"
#include "editor/EditorLayoutHost.h"
#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/midi/MidiInputRouter.h"
#include "engine/patch/PatchModel.h"
#include "framework/IPlugCLAP.h"
#include "platform/os/DesktopOpener.h"
#include "storage/PresetBrowser.h"
#include "storage/UserMessage.h"
#include "toolkit/IPopupMenu.h"

namespace iplug::igraphics
{
class IGraphics;
class IMessageboxControl;
class IParamDisplayControl;
class IVMultistageEnvelopeControl;
class IVTWDiskPresetManagerControl;
} // namespace iplug::igraphics

// The plug-in class: the one object the factory creates for each instance. It builds the patch,
// the parameters and the engine, and connects the framework's hooks to them.
class Korva final : public iplug::IPlugCLAP, private MidiInputRouter::IOutput, private EditorLayoutHost
{
public:
  static constexpr int kNumVoices = 16;

  explicit Korva(const iplug::InstanceInfo& info);
  ~Korva() override;

  static iplug::Config MakeConfig();

  // Audio thread
  void ProcessBlock(double** inputs, double** outputs, int nFrames) override;
  void ProcessMidiMsg(const iplug::IMidiMsg& msg) override;

  // Main thread, not processing (activation), or the host's reset on the audio thread
  void OnReset() override;
  void OnActivate(bool active) override;

  // Any thread that delivers a parameter change
  void OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset) override;

  // Main thread, every tick: the host tempo, and the front end's diagnostic lines
  void OnIdle() override;

  // The host state: preset name, folder and index, the six envelopes, then the parameter values.
  // A damaged chunk is refused whole and changes nothing.
  bool SerializeState(iplug::IByteChunk& chunk) const override;
  int UnserializeState(const iplug::IByteChunk& chunk, int startPos) override;

  // Main thread. Loads the preset at this index of the browser's flat list; a missing or unreadable
  // file changes nothing and answers false.
  bool LoadPreset(int index);
  // Main thread. Writes the patch as a preset file (replacing one atomically), at the path with
  // ".preset" appended unless it ends so, and selects it; false when it could not be written, and
  // then no names change.
  bool SavePreset(const std::string& path);
  // Main thread. The "Save Preset..." action: the editor's save dialog proposes the preset's name in
  // the presets folder, then SavePreset writes the chosen path; a failure is shown in the editor.
  // Does nothing while the editor is closed; a cancelled dialog changes nothing.
  void SavePresetAs() override;
  // Writes the UI scale and the keyboard setting into "settings.ini".
  bool SaveSettings() const;
  // The "User Manual" item: "Korva Manual.pdf" in the data folder, by the desktop's opener.
  void OpenManual();
  // The function of the main menu and its "UI Size" submenu, by the chosen item's tag; the settings
  // are written after every item.
  void OnMainMenu(iplug::igraphics::IPopupMenu* menu) override;
  // The menus of the last editor opening (owned by the plug-in), else null.
  iplug::igraphics::IPopupMenu* GetMainMenu() const { return mMainMenu.get(); }
  iplug::igraphics::IPopupMenu* GetUISizeMenu() const { return mUISizeMenu; }
  // The number of controls the header leaves before the patch controls.
  int GetFirstPatchControlIdx() const { return mFirstPatchControlIdx; }
  const std::string& GetManualPath() const { return mManualPath; }
  os::DesktopOpener& GetDesktopOpener() { return mDesktopOpener; }

  // Main thread. The "Init Preset" action: every parameter at its default, the six envelopes at
  // their default shapes, operator link off, the names "Init" and the index -1. The engine takes it
  // whole between two blocks; the open editor and the host learn every value.
  void InitPreset();
  // Main thread. The "Import Sysex..." action: the editor's file dialog chooses a bank file, which
  // is then imported. Does nothing while the editor is closed.
  void ImportSysexBank();
  // Main thread. Imports the bank file into a folder of presets below the presets folder, rebuilds
  // the browser (the current preset found again by its path) and shows the outcome in the open
  // editor's message box. The patch does not change. Returns the message.
  storage::UserMessage ImportSysexBank(const std::string& path);

  using iplug::IPluginBase::GetPresetName; // the framework's slot names, by slot
  const std::string& GetPresetName() const { return mPresetName; }
  const std::string& GetPresetFolderName() const { return mPresetFolderName; }
  int GetPresetIndex() const { return mPresetIndex; }
  const storage::PresetBrowser& GetPresetBrowser() const { return *mPresetBrowser; }
  const std::string& GetPresetsFolder() const { return mPresetsFolder; }
  float GetUIScale() const { return mUIScale; }
  bool GetShowKeyboard() const { return mShowKeyboard; }

  // The link switch: a single change of an operator parameter is copied to all four operators.
  void SetOperatorLink(bool on) { mOperatorLink = on; }
  bool GetOperatorLink() const { return mOperatorLink; }

  // Editor-side reactions, main thread. Each does nothing while no editor is open.
  // After every change that reaches the editor: the information display, operator link's mirror,
  // the waveform preview, the waveform pictures, modulation ranges, the swapped rate and time knobs.
  void OnParamChangeUI(int paramIdx, iplug::EParamSource source) override;
  // The modulation range of slot 0..7 on the knob of its destination; amount is the slot's amount / 100.
  void OnModChange(int slot, double amount);
  // The preset's name and folder on the preset bar and the information display.
  void UpdatePresetDisplay();
  // After the whole patch changed: tabs, rate and time knobs, envelope editors, the preview.
  void RefreshPatchControls();
  // The preset bar's menu and list from the browser, after the browser was rebuilt.
  void RefreshPresetManager();
  // Every value goes to the new editor's controls; the information display stays empty until a
  // hover or a change fills it.
  void OnUIOpen() override;
  // The editor's controls go with it: no pointer to them is kept.
  void OnUIClose() override;

  // The editor's message box while an editor is open, else null.
  iplug::igraphics::IMessageboxControl* GetMessageBox() const { return mMessageBox; }
  iplug::igraphics::IParamDisplayControl* GetParamDisplay() const { return mParamDisplay; }
  // The preview of the patch as the parameters stand (main thread).
  const Waveform& GetWaveform() const { return *mWaveform; }
  // Envelope files and menus, main thread. Envelopes k = 0..3 are operators A..D, 4 and 5 the
  // modulation envelopes. Saving asks the editor's file chooser for a path in the envelopes folder;
  // once written, all six menus list the new file. False when there is no editor or k is invalid.
  bool SaveEnvelopeAs(int k);
  // Writes envelope k to path (atomically: a failure leaves any old file whole). True when written;
  // then the six menus are rebuilt. A failure is shown in the editor.
  bool SaveEnvelopeToPath(int k, const std::string& path);
  // Loads the envelope file into envelope k (the menus' items keep the paths of their files). A
  // missing or damaged file changes nothing, answers false and is shown in the editor.
  bool LoadEnvelopeFile(const std::filesystem::path& path, int k);
  // Envelope source copied onto each target (0..5, others skipped); the targets' editors refit.
  void CopyEnvelope(int source, std::span<const int> targets);
  // With the editor open: the listed envelopes' editors rebuild their points and fit.
  void RefreshEnvelopeEditors(std::span<const int> indexes);
  // "Save current Envelope...", a separator, then one item per envelope file; the menu's items
  // load the files they were built from.
  void BuildEnvelopeMenu(iplug::igraphics::IPopupMenu& menu, int saveTag, int loadTag);
  // The function of the six envelope menus: copy, save and load by the chosen item's tag.
  void OnEnvelopePresetsMenu(iplug::igraphics::IPopupMenu* menu);
  // The "Envelope Presets" submenu of envelope k of the last editor opening, else null.
  iplug::igraphics::IPopupMenu* GetEnvelopeMenu(int k) const;
  iplug::igraphics::IPopupMenu* GetEnvelopeRootMenu(int k) const;
  // The envelopes as the main thread (and the editors) hold them; the engine runs copies.
  const EnvelopeStages& GetEditedEnvelope(int k) const { return mEditEnvelopes[static_cast<size_t>(k)]; }
  const std::string& GetEnvelopesFolder() const { return mEnvelopesFolder; }
  // The text the editor showed for the last failed envelope load or save (empty when none).
  const std::string& GetLastEnvelopeError() const { return mLastEnvelopeError; }

  const PatchModel& GetPatch() const { return *mPatch; }
  KorvaDSP<double>& GetDSP() { return *mDSP; }

private:
  // Creates the shared patch model and declares the 101 parameters.
  void InitParameters();
  // Hands one plain value to the engine: at once on the audio thread or while inactive, else
  // queued for the next block.
  void ApplyToEngine(int paramIdx, double value);
  void CopyToLinkedOperators(int paramIdx);

  // Paths under the data folder, and the settings read from it.
  void InitDataFolders();
  // Envelopes 0..3 (operators A..D) and 4, 5 (modulation): kept here for the main thread, handed to
  // the engine between blocks.
  void ApplyEnvelopes(const std::array<EnvelopeDesc, PatchModel::kNumEnvelopes>& envelopes);

  // Fills the editor with its controls (every opening).
  void LayoutEditor(iplug::igraphics::IGraphics* pGraphics);
  // What the layout's controls ask of the plug-in.
  void ShowHoveredParam(int paramIdx) override;
  void ChoosePreset(int index) override { LoadPreset(index); }
  int CurrentPresetIndex() const override { return mPresetIndex; }
  bool IsOperatorLinkOn() const override { return mOperatorLink; }
  void ToggleOperatorLink() override;
  void ShowOperatorLink() override;
  EnvelopeStages* EditedEnvelope(int k) override;
  void OnEnvelopeEdited(int k) override { EnvelopeEdited(k); }
  iplug::igraphics::IPopupMenu* EnvelopeRootMenu(int k) override { return GetEnvelopeRootMenu(k); }
  const Waveform& Preview() const override { return *mWaveform; }
  // The editor's size for the keyboard setting at this scale.
  void ResizeEditor(iplug::igraphics::IGraphics& g, float scale) const;
  // With and without the keyboard, at every UI size.
  std::vector<EditorSize> GetOwnEditorSizes() const override;
  // The preview's own patch takes the parameters' values, then the preview renders.
  void RenderPreview();
  // Which of the two rate or time knobs shows, by the sync parameter, when its page is shown.
  void ApplySyncRule(int syncParam, int freeParam, int syncedParam);
  // The six envelope menus of an editor opening, replacing those of the last one.
  void BuildEnvelopeMenus();
  // At the end of every layout: the first of the instance fits every envelope editor to its envelope;
  // later ones show each editor as the last one left it.
  void ShowEnvelopeViews();
  // When the editor closes: what every envelope editor shows, for the next one.
  void KeepEnvelopeViews();
  // Envelope k changed on the main thread: kept for the state and files, and handed to the engine.
  void EnvelopeEdited(int k);
  iplug::igraphics::IVMultistageEnvelopeControl* EnvelopeEditor(int k) const;
  void ReportEnvelopeError(const std::string& message);
  // The file that item itemIndex of an envelope menu was built from, or null.
  const std::filesystem::path* EnvelopeMenuFile(const iplug::igraphics::IPopupMenu& menu,
                                                int itemIndex) const;
  // After the initial patch, in the open editor: the link switch off; the operator, modulation
  // envelope and modulation matrix tab strips on their first page.
  void ShowInitialPages();
  // Asks the editor's chooser where to save a file of this extension (without the dot) and hands
  // save the path, ".extension" appended to a name typed without it. When that adds up to a file
  // that exists, other than replaceable, the chooser asks again under the full name, so the desktop
  // asks before replacing it. Nothing while the editor is closed or when the user cancels.
  void AskSavePath(const std::string& extension, const std::string& folder, const std::string& proposed,
                   const std::string& replaceable, const std::function<void(const std::string&)>& save);
  // In the open editor's message box; nothing while the editor is closed.
  void ShowMessage(const storage::UserMessage& message);

  void EchoMidiMsg(const iplug::IMidiMsg& msg) override;
  void OnResonanceController(int value) override;

  std::unique_ptr<KorvaDSP<double>> mDSP;
  std::unique_ptr<PatchModel> mPatch;
  // The preview reads a main-thread copy of the patch: the audio thread writes mPatch.
  std::unique_ptr<PatchModel> mPreviewPatch;
  std::unique_ptr<Waveform> mWaveform;
  // Written on the main thread, read by host parameter changes on the audio thread.
  std::atomic<bool> mOperatorLink{false};
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> mEnvelopes{};
  // What the envelope editors edit; every change is posted whole to the engine.
  std::array<EnvelopeStages, PatchModel::kNumEnvelopes> mEditEnvelopes{};
  // Owned root menus of the open editor, each holding its "Envelope Presets" submenu.
  std::array<std::unique_ptr<iplug::igraphics::IPopupMenu>, PatchModel::kNumEnvelopes> mEnvelopeRootMenus;
  std::array<iplug::igraphics::IPopupMenu*, PatchModel::kNumEnvelopes> mEnvelopeMenus{};
  // Per envelope menu, the file of each item by its index (empty for the others).
  std::unordered_map<const iplug::igraphics::IPopupMenu*, std::vector<std::filesystem::path>>
      mEnvelopeMenuFiles;
  bool mEnvelopesZoomed = false;
  // What each envelope editor showed when the last editor closed (main thread, never stored); a view
  // goes when its envelope is replaced while no editor is open, and that editor is fitted again.
  std::array<std::optional<EnvelopeEditorView>, PatchModel::kNumEnvelopes> mEnvelopeViews{};
  // The open editor's message box; null while no editor is open.
  iplug::igraphics::IMessageboxControl* mMessageBox = nullptr;
  std::string mLastEnvelopeError;

  std::string mDataFolder, mSettingsPath, mPresetsFolder, mEnvelopesFolder, mManualPath;
  float mUIScale = 1.0f;
  bool mShowKeyboard = true;
  std::unique_ptr<storage::PresetBrowser> mPresetBrowser;
  std::string mPresetName, mPresetFolderName;
  int mPresetIndex = 0;

  // Controls of the open editor; null while none is open.
  iplug::igraphics::IParamDisplayControl* mParamDisplay = nullptr;
  iplug::igraphics::IVTWDiskPresetManagerControl* mPresetManager = nullptr;
  // The main menu of the last opening; it owns its "UI Size" submenu.
  std::unique_ptr<iplug::igraphics::IPopupMenu> mMainMenu;
  iplug::igraphics::IPopupMenu* mUISizeMenu = nullptr;
  int mFirstPatchControlIdx = 0;
  // While the values go out to a new editor, changes fill no display line.
  bool mSendingOpeningValues = false;
  os::DesktopOpener mDesktopOpener;
};
