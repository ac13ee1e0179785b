// The plug-in class's side of patch storage: data folders, presets and the host state.
#include <algorithm>
#include <filesystem>

#include "plugin/Korva.h"
#include "controls/IMessageboxControl.h"
#include "storage/DataFolders.h"
#include "storage/PatchSnapshot.h"
#include "storage/PresetFile.h"
#include "storage/PresetPaths.h"
#include "storage/StateChunk.h"
#include "toolkit/IGraphics.h"

void Korva::InitDataFolders()
{
  const storage::DataFolderSetup setup = storage::InitDataFolders();
  mDataFolder = setup.mFolders.mDataFolder.string();
  mSettingsPath = setup.mFolders.mSettingsPath.string();
  mPresetsFolder = setup.mFolders.mPresetsFolder.string();
  mEnvelopesFolder = setup.mFolders.mEnvelopesFolder.string();
  mManualPath = setup.mFolders.mManualPath.string();
  mUIScale = setup.mSettings.mUIScale;
  mShowKeyboard = setup.mSettings.mShowKeyboard;
}

void Korva::ApplyEnvelopes(const std::array<EnvelopeDesc, PatchModel::kNumEnvelopes>& envelopes)
{
  std::vector<int> replaced;
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
  {
    const EnvelopeDesc& desc = envelopes[static_cast<size_t>(k)];
    EnvelopeStages& edited = mEditEnvelopes[static_cast<size_t>(k)];
    if (std::optional<EnvelopeStages> stages = EnvelopeStages::BuildFromDesc(desc, edited.mSampleRate))
    {
      mEnvelopes[static_cast<size_t>(k)] = desc;
      edited = *stages;
      mDSP->PostEnvelope(k, *stages);
      replaced.push_back(k);
    }
  }
  RefreshEnvelopeEditors(replaced);
}

bool Korva::SerializeState(iplug::IByteChunk& chunk) const
{
  storage::PatchSnapshot snapshot;
  snapshot.mPresetName = mPresetName;
  snapshot.mPresetFolderName = mPresetFolderName;
  snapshot.mPresetIndex = mPresetIndex;
  snapshot.mEnvelopes = mEnvelopes;
  for (int i = 0; i < kNumParams; ++i)
    snapshot.mParamValues[static_cast<size_t>(i)] = GetParam(i)->Value();
  return storage::WriteStateChunk(snapshot, chunk);
}

int Korva::UnserializeState(const iplug::IByteChunk& chunk, int startPos)
{
  int end = -1;
  const std::optional<storage::PatchSnapshot> snapshot = storage::ReadStateChunk(chunk, startPos, &end);
  if (!snapshot) return -1; // decoded in full before anything is applied: a damaged state changes nothing

  // An index below -1 names no preset: the first one is loaded (and names the patch), then the
  // state's own values win, as for every other index.
  const bool namedByFirstPreset = snapshot->mPresetIndex < -1 && LoadPreset(0);

  // The engine takes the whole state between two blocks.
  mDSP->BeginChangeBatch();
  ApplyEnvelopes(snapshot->mEnvelopes);
  for (int i = 0; i < kNumParams; ++i)
    GetParam(i)->Set(snapshot->mParamValues[static_cast<size_t>(i)]);
  OnParamReset(iplug::kPresetRecall);
  mDSP->EndChangeBatch();

  if (namedByFirstPreset)
  {
    // The preset told the host of its values; the last word is the state's.
    DirtyParametersFromUI();
  }
  else
  {
    mPresetName = snapshot->mPresetName;
    mPresetFolderName = snapshot->mPresetFolderName;
    if (snapshot->mPresetIndex >= -1) mPresetIndex = snapshot->mPresetIndex;
    if (snapshot->mPresetIndex >= 0) ModifyCurrentPreset(mPresetName.c_str());
  }
  // The open editor shows the restored patch.
  RefreshPresetManager();
  UpdatePresetDisplay();
  RefreshPatchControls();
  return end;
}

bool Korva::LoadPreset(int index)
{
  const storage::PresetBrowser::Item* item = mPresetBrowser ? mPresetBrowser->GetItem(index) : nullptr;
  if (!item) return false;
  const std::optional<storage::PresetFileData> data = storage::ReadPresetFile(item->mPath);
  if (!data) return false;

  // A preset sets every operator itself: its changes are not single changes, which link leaves alone
  // (the switch itself stays as it is, for the host's changes meanwhile).
  mDSP->BeginChangeBatch();
  auto apply = [this](int idx, double value)
  {
    iplug::IParam* param = GetParam(idx);
    if (!param) return;
    param->Set(value);
    SendParameterValueFromDelegate(idx, param->Value(), false);
    OnParamChange(idx, iplug::kPresetRecall, -1);
  };
  const int n = std::min<int>(static_cast<int>(data->mParameters.size()), kNumParams);
  for (int i = n - 1; i >= 0; --i)
    apply(i, data->mParameters[static_cast<size_t>(i)].mValue);
  for (int idx : storage::VersionDefaultParams(data->mVersion))
    apply(idx, 0.0);

  std::array<EnvelopeDesc, PatchModel::kNumEnvelopes> envelopes{};
  for (int k = 0; k < 4; ++k)
    envelopes[static_cast<size_t>(k)] = data->mOpEnvelopes[static_cast<size_t>(k)];
  for (int k = 0; k < 2; ++k)
    envelopes[static_cast<size_t>(4 + k)] = data->mModEnvelopes[static_cast<size_t>(k)];
  ApplyEnvelopes(envelopes);
  mDSP->PostClearReverb();
  mDSP->EndChangeBatch();

  mPresetIndex = item->mIndex;
  mPresetName = item->mName;
  mPresetFolderName = item->mFolderName;
  ModifyCurrentPreset(mPresetName.c_str());
  DirtyParametersFromUI();
  UpdatePresetDisplay();
  RefreshPatchControls();
  return true;
}

bool Korva::SavePreset(const std::string& chosenPath)
{
  // Listed by the browser, so the menu, the arrows and the next start find it.
  const std::string path = storage::WithFileExtension(chosenPath, storage::kPresetFileExtension);
  const std::string name = storage::PathStem(path);
  const storage::PresetFileData data = storage::MakePresetFileData(
      name, [this](int idx) { return GetParam(idx); }, mEnvelopes);
  if (!storage::WritePresetFile(path, data)) return false;

  ModifyCurrentPreset(name.c_str());
  mPresetFolderName = storage::FolderNameOfPath(path);
  mPresetName = name;
  mPresetBrowser->Rebuild();
  mPresetIndex = mPresetBrowser->FindIndexByPath(path);
  RefreshPresetManager();
  UpdatePresetDisplay();
  return true;
}

void Korva::SavePresetAs()
{
  // The proposed name is the preset's own, as one file name in the presets folder; the loaded
  // preset's own file is replaced without a second question.
  const storage::PresetBrowser::Item* current = mPresetBrowser->GetItem(mPresetIndex);
  AskSavePath(storage::kPresetFileExtension, mPresetsFolder, storage::SafeFileName(mPresetName),
              current ? current->mPath : std::string(),
              [this](const std::string& path)
              {
                if (!SavePreset(path))
                  ShowMessage({storage::UserMessage::kError, "Save Preset",
                               "The preset could not be saved:\n" + path});
              });
}

void Korva::AskSavePath(const std::string& extension, const std::string& folder, const std::string& proposed,
                        const std::string& replaceable, const std::function<void(const std::string&)>& save)
{
  iplug::igraphics::IGraphics* ui = GetUI();
  if (!ui) return;
  ui->PromptForFile(iplug::igraphics::EFileAction::Save, extension, folder, proposed,
                    [this, extension, replaceable, save](const std::string& answer)
                    {
                      if (answer.empty()) return;
                      const std::string path = storage::WithFileExtension(answer, extension);
                      // The chooser asked before replacing the file it was given, not the one with
                      // the extension added: for that one it is asked again, by its full name.
                      std::error_code error;
                      if (path != answer && path != replaceable && std::filesystem::exists(path, error))
                      {
                        const std::filesystem::path existing(path);
                        AskSavePath(extension, existing.parent_path().string(), existing.filename().string(),
                                    replaceable, save);
                        return;
                      }
                      save(path);
                    });
}

bool Korva::SaveSettings() const
{
  if (mSettingsPath.empty()) return false;
  return storage::WriteSettings(mSettingsPath, {mUIScale, mShowKeyboard});
}

void Korva::OpenManual()
{
  // A missing manual or opener gives no message.
  mDesktopOpener.Open(mManualPath);
}
