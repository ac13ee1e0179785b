#pragma once
#include <array>
#include <memory>
#include <string>

#include "controls/Waveform.h"
#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/midi/MidiInputRouter.h"
#include "engine/patch/PatchModel.h"
#include "framework/IPlugCLAP.h"
#include "storage/PresetBrowser.h"

namespace iplug::igraphics
{
class IGraphics;
class IMessageboxControl;
class IParamDisplayControl;
class IVTWDiskPresetManagerControl;
} // namespace iplug::igraphics

// The plug-in class: the one object the factory creates for each instance. It builds the patch,
// the parameters and the engine, and connects the framework's hooks to them.
class Korva final : public iplug::IPlugCLAP, private MidiInputRouter::IOutput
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
  // Main thread. Writes the patch as a preset file (replacing one atomically); false when it could
  // not be written, and then no names change.
  bool SavePreset(const std::string& path);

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
  // The editor's controls go with it: no pointer to them is kept.
  void OnUIClose() override;

  // The editor's message box while an editor is open, else null.
  iplug::igraphics::IMessageboxControl* GetMessageBox() const { return mMessageBox; }
  iplug::igraphics::IParamDisplayControl* GetParamDisplay() const { return mParamDisplay; }
  // The preview of the patch as the parameters stand (main thread).
  const Waveform& GetWaveform() const { return *mWaveform; }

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
  // The preview's own patch takes the parameters' values, then the preview renders.
  void RenderPreview();
  // Which of the two rate or time knobs shows, by the sync parameter, when its page is shown.
  void ApplySyncRule(int syncParam, int freeParam, int syncedParam);

  void EchoMidiMsg(const iplug::IMidiMsg& msg) override;
  void OnResonanceController(int value) override;

  std::unique_ptr<KorvaDSP<double>> mDSP;
  std::unique_ptr<PatchModel> mPatch;
  // The preview reads a main-thread copy of the patch: the audio thread writes mPatch.
  std::unique_ptr<PatchModel> mPreviewPatch;
  std::unique_ptr<Waveform> mWaveform;
  bool mOperatorLink = false;
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> mEnvelopes{};

  std::string mDataFolder, mSettingsPath, mPresetsFolder, mEnvelopesFolder;
  float mUIScale = 1.0f;
  bool mShowKeyboard = true;
  std::unique_ptr<storage::PresetBrowser> mPresetBrowser;
  std::string mPresetName, mPresetFolderName;
  int mPresetIndex = 0;

  // Controls of the open editor; null while none is open.
  iplug::igraphics::IParamDisplayControl* mParamDisplay = nullptr;
  iplug::igraphics::IVTWDiskPresetManagerControl* mPresetManager = nullptr;
  iplug::igraphics::IMessageboxControl* mMessageBox = nullptr;
};
