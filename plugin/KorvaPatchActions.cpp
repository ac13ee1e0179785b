// The plug-in class's menu actions on the whole patch: the initial patch and the SysEx bank import.
#include "controls/IMessageboxControl.h"
#include "controls/ITabStripControl2.h"
#include "editor/EditorTags.h"
#include "plugin/Korva.h"
#include "storage/PatchEnvelopes.h"
#include "storage/SysexImport.h"
#include "toolkit/IGraphics.h"

void Korva::InitPreset()
{
  // Off first, so that each operator gets its own defaults (a reset is never copied by the link in
  // any case).
  mOperatorLink = false;
  mDSP->BeginChangeBatch();
  ApplyEnvelopes(storage::EnvelopeDescsOf(PatchModel{}));
  for (int i = 0; i < kNumParams; ++i)
    GetParam(i)->Set(GetParam(i)->GetDefault());
  for (int i = 0; i < kNumParams; ++i)
  {
    SendParameterValueFromDelegate(i, GetParam(i)->Value(), false);
    OnParamChange(i, iplug::kReset, -1);
  }
  mDSP->EndChangeBatch();

  ShowInitialPages();

  mPresetIndex = -1;
  mPresetName = "Init";
  mPresetFolderName = "Init";
  UpdatePresetDisplay();
  RefreshPatchControls();
  RefreshPresetManager();
  DirtyParametersFromUI();
}

void Korva::ShowInitialPages()
{
  iplug::igraphics::IGraphics* ui = GetUI();
  if (!ui) return;
  if (iplug::igraphics::IControl* link = ui->GetControlWithTag(kCtrlTagOperatorLink))
  {
    link->SetValue(0.0);
    link->SetDirty(false);
  }
  // The LFO tabs, with their rate knobs, are the patch controls' refresh.
  for (const int tag : {kCtrlTagOperatorTabs, kCtrlTagModEnvTabs, kCtrlTagModMatrixTabs})
    if (auto* tabs = dynamic_cast<iplug::igraphics::ITabStripControl2*>(ui->GetControlWithTag(tag)))
      tabs->SelectTab(0);
}

void Korva::ImportSysexBank()
{
  iplug::igraphics::IGraphics* ui = GetUI();
  if (!ui) return;
  ui->PromptForFile(iplug::igraphics::EFileAction::Open, "syx", mPresetsFolder, "",
                    [this](const std::string& path)
                    {
                      if (!path.empty()) ImportSysexBank(path);
                    });
}

storage::UserMessage Korva::ImportSysexBank(const std::string& path)
{
  const storage::SysexImportResult result = storage::ImportSysexBankFile(mPresetsFolder, path);
  if (result.mOutcome != storage::SysexImportResult::EOutcome::kNotABank)
  {
    // Indexes shift with the new folder: the current preset keeps its place by its path.
    const storage::PresetBrowser::Item* current = mPresetBrowser->GetItem(mPresetIndex);
    const bool hadCurrent = current != nullptr;
    const std::string currentPath = hadCurrent ? current->mPath : std::string();
    mPresetBrowser->Rebuild();
    if (hadCurrent) mPresetIndex = mPresetBrowser->FindIndexByPath(currentPath);
    RefreshPresetManager();
  }
  storage::UserMessage message = storage::SysexImportMessage(result);
  ShowMessage(message);
  return message;
}

void Korva::ShowMessage(const storage::UserMessage& message)
{
  if (!mMessageBox || !GetUI()) return;
  mMessageBox->mKind = message.mKind;
  mMessageBox->mTitle = message.mTitle;
  mMessageBox->mMessage = message.mText;
  mMessageBox->Hide(false);
}
