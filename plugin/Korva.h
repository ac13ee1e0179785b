#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/KorvaDSP.h"
#include "engine/patch/KorvaParameters.h"
#include "engine/midi/MidiInputRouter.h"
#include "engine/patch/PatchModel.h"
#include "framework/IPlugCLAP.h"
#include "storage/PresetBrowser.h"
#include "storage/UserMessage.h"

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

  // Main thread. The "Init Preset" action: every parameter at its default, the six envelopes at
  // their default shapes, operator link off, the names "Init" and the index -1. The engine takes it
  // whole between two blocks; the open editor and the host learn every value.
  void InitPreset();
  // Main thread. The "Import Sysex..." action: the editor's file dialog chooses a bank file, which
  // is then imported. Does nothing while the editor is closed.
  void ImportSysexBank();
  // Main thread. Imports the bank file into a folder of presets below the presets folder, rebuilds
  // the browser (the current preset found again by its path) and shows the outcome in the open
  // editor. The patch does not change. Returns the message shown.
  storage::UserMessage ImportSysexBank(const std::string& path);
  // The editor's message box: the layout sets the function that shows a message in it. Called
  // only while the editor is open.
  void SetMessageFunction(std::function<void(const storage::UserMessage&)> show) { mShowMessage = std::move(show); }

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

  void EchoMidiMsg(const iplug::IMidiMsg& msg) override;
  void OnResonanceController(int value) override;

  std::unique_ptr<KorvaDSP<double>> mDSP;
  std::unique_ptr<PatchModel> mPatch;
  bool mOperatorLink = false;
  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> mEnvelopes{};

  std::string mDataFolder, mSettingsPath, mPresetsFolder, mEnvelopesFolder;
  float mUIScale = 1.0f;
  bool mShowKeyboard = true;
  std::unique_ptr<storage::PresetBrowser> mPresetBrowser;
  std::string mPresetName, mPresetFolderName;
  int mPresetIndex = 0;
  std::function<void(const storage::UserMessage&)> mShowMessage;
};
