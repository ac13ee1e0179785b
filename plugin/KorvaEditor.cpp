// The plug-in's editor: the order of the layout's sections with what they ask of the plug-in, the
// main menu's actions, and the reactions of the open editor to parameter and patch changes.
#include "plugin/Korva.h"

#include <cmath>
#include <string>

#include "controls/IDropdownPanelControl.h"
#include "controls/IMessageboxControl.h"
#include "controls/IModControl.h"
#include "controls/IParamDisplayControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "editor/AlgorithmFilterModEnvSections.h"
#include "editor/EditorSizes.h"
#include "editor/EditorTags.h"
#include "editor/EffectsKeyboardSections.h"
#include "editor/FrameLayout.h"
#include "editor/HeaderLayout.h"
#include "editor/LfoMatrixWaveformSections.h"
#include "editor/ModulationReach.h"
#include "editor/OperatorSection.h"
#include "engine/patch/PatchModelParams.h"
#include "storage/Utf8Text.h"
#include "toolkit/IGraphics.h"

using namespace iplug::igraphics;

namespace
{

// The preview copies indexes 0 through kParamFmAmount, so a parameter that is to shape the preview
// has to be declared at or below that index.
constexpr int kNumPreviewParams = kParamFmAmount + 1; // operators, algorithm, feedback, FM amount
constexpr int kInverseWaveformPictures = 15;          // the inverted drawings follow the 15 upright ones
constexpr size_t kParamNameChars = 31; // a 32-byte text with its terminator

// Knob tags of the modulation destinations 1..12: levels A..D, phases A..D, feedback, FM amount,
// cutoff and resonance. The pitch destinations have no knob.
constexpr int kModTargetTags[12] = {kCtrlTagOpLevel,  kCtrlTagOpLevel + 9,  kCtrlTagOpLevel + 18,
                                    kCtrlTagOpLevel + 27, kCtrlTagOpPhase,  kCtrlTagOpPhase + 9,
                                    kCtrlTagOpPhase + 18, kCtrlTagOpPhase + 27, kCtrlTagFeedback,
                                    kCtrlTagFMAmount, kCtrlTagCutoff,   kCtrlTagResonance};

// Indexed by envelope number, the order PatchModel::Envelope uses: 0..3 for operators A..D, then 4
// and 5 for the modulation envelopes.
constexpr int kEnvelopeEditorTags[6] = {kCtrlTagEnvOpA, kCtrlTagEnvOpB, kCtrlTagEnvOpC,
                                        kCtrlTagEnvOpD, kCtrlTagEnvMod1, kCtrlTagEnvMod2};

} // namespace

void Korva::LayoutEditor(IGraphics* pGraphics)
{
  if (!pGraphics) return;
  IGraphics& g = *pGraphics;
  // The message box dims the area the editor had when the layout began.
  const float startHeight = static_cast<float>(g.Height());

  LayoutFrame(g);

  const HeaderDisplays displays = LayoutHeaderDisplays(g, *this);
  mParamDisplay = displays.paramDisplay;
  mPresetManager = displays.presetManager;
  mPresetManager->RefreshFromBrowser(*mPresetBrowser);
  mPresetManager->SetCurrentIndex(mPresetIndex);
  ModifyCurrentPreset(mPresetName.empty() ? nullptr : mPresetName.c_str());
  UpdatePresetDisplay();
  LayoutHeaderButtons(g, *this);
  // The menus of the last opening go; the new ones start from the current scale.
  mMainMenu = std::make_unique<IPopupMenu>();
  mUISizeMenu = new IPopupMenu();
  BuildMainMenu(*mMainMenu, mUISizeMenu, *this, mUIScale);
  ResizeEditor(g, mUIScale);
  LayoutMainMenuButton(g, *mMainMenu);
  mFirstPatchControlIdx = g.NControls();

  BuildEnvelopeMenus();
  LayoutOperatorSection(g, *this);
  LayoutAlgorithmFilterModEnvSections(g, *this);
  RenderPreview();
  LayoutLfoMatrixWaveformSections(g, *this);
  LayoutEffectsAndKeyboardSections(g, *this);
  // The modulation arcs show where the engine takes each destination.
  for (int destination = 1; destination <= 12; ++destination)
  {
    IControl* control = g.GetControlWithTag(kModTargetTags[destination - 1]);
    auto* knob = dynamic_cast<IModControl*>(control);
    const iplug::IParam* param = control ? GetParam(control->GetParamIdx()) : nullptr;
    if (knob && param) knob->SetModReach(ModulationReach(destination, *param, *GetParam(kParamFilterType)));
  }
  ResizeEditor(g, g.GetDrawScale());

  mMessageBox = LayoutMessageBox(g, startHeight);
  ShowEnvelopeViews();
}

// Only the height depends on the keyboard setting. The scale is applied but not stored: a caller
// that wants it to last sets mUIScale itself.
void Korva::ResizeEditor(IGraphics& g, float scale) const
{
  g.Resize(kEditorWidth, mShowKeyboard ? kEditorHeightWithKeyboard : kEditorHeightWithoutKeyboard, scale);
}

std::vector<iplug::IEditorDelegate::EditorSize> Korva::GetOwnEditorSizes() const
{
  // Every size the main menu can give the editor, as IGraphics::Resize hands them to the delegate:
  // no UI size or keyboard setting chosen later makes a window X cannot hold at the host's scale.
  std::vector<EditorSize> sizes;
  for (const float scale : UISizeScales)
    for (const int height : {kEditorHeightWithKeyboard, kEditorHeightWithoutKeyboard})
      sizes.push_back({static_cast<int>(std::lround(kEditorWidth * scale)),
                       static_cast<int>(std::lround(height * scale))});
  return sizes;
}

// Serves both hovering and value changes. The name is limited to 31 bytes and cut between
// characters, so a multi-byte character that would cross the limit is dropped whole.
void Korva::ShowHoveredParam(int paramIdx)
{
  const iplug::IParam* param = GetParam(paramIdx);
  if (!mParamDisplay || !param) return;
  mParamDisplay->mParamName = std::string(storage::CutAtCharBoundary(param->GetName(), kParamNameChars));
  param->GetDisplayWithLabel(mParamDisplay->mParamValue);
  mParamDisplay->SetDirty(false);
}

void Korva::ToggleOperatorLink()
{
  mOperatorLink = !mOperatorLink.load();
  // The pointer is still on the switch: its readout follows the click.
  ShowOperatorLink();
}

// The link is a plain flag of the plug-in and not a parameter, so there is no IParam to format its
// name and value and both texts are written here.
void Korva::ShowOperatorLink()
{
  if (!mParamDisplay) return;
  mParamDisplay->mParamName = "Operator Link";
  mParamDisplay->mParamValue = mOperatorLink ? "On" : "Off";
  mParamDisplay->SetDirty(false);
}

void Korva::OnMainMenu(IPopupMenu* menu)
{
  const IPopupMenu::Item* item = menu ? menu->GetChosenItem() : nullptr;
  const int tag = item ? item->GetTag() : -1;
  IGraphics* ui = GetUI();
  switch (tag)
  {
  case kMainMenuInitPreset:
    InitPreset();
    break;
  case kMainMenuImportSysex:
    ImportSysexBank();
    break;
  case kMainMenuSavePreset:
    SavePresetAs();
    break;
  case kMainMenuToggleKeyboard:
    mShowKeyboard = !mShowKeyboard;
    SaveSettings();
    // The current draw scale is passed on, so only the height changes. With the editor closed the
    // flag still flips, and the next layout picks it up.
    if (ui) ResizeEditor(*ui, ui->GetDrawScale());
    break;
  case kMainMenuUserManual:
    OpenManual();
    break;
  default:
    if (tag >= kMainMenuUISize80 && tag <= kMainMenuUISize200)
    {
      // The size tags are consecutive and in the order of UISizeScales, so one difference serves
      // as index of both the scale and the menu item to check: kMainMenuUISize80 gives 0, the tag
      // after it 1.
      const float scale = UISizeScales[static_cast<size_t>(tag - kMainMenuUISize80)];
      if (ui) ResizeEditor(*ui, scale);
      mUIScale = scale;
      if (mUISizeMenu) mUISizeMenu->CheckItemAlone(tag - kMainMenuUISize80);
    }
    break;
  }
  // Whatever was chosen: the scale and the keyboard setting survive the next start.
  SaveSettings();
}

void Korva::OnUIOpen()
{
  mSendingOpeningValues = true;
  IPlugCLAP::OnUIOpen();
  mSendingOpeningValues = false;
}

void Korva::OnUIClose()
{
  KeepEnvelopeViews();
  mParamDisplay = nullptr;
  mPresetManager = nullptr;
  mMessageBox = nullptr;
}

void Korva::RefreshPresetManager()
{
  if (!mPresetManager) return;
  // The list is refilled before the index is set, because the index counts positions in the new
  // list.
  mPresetManager->RefreshFromBrowser(*mPresetBrowser);
  mPresetManager->SetCurrentIndex(mPresetIndex);
}

// Takes the values from the parameters, so a change still queued for the engine already shows. It
// only computes the picture: a caller with an open editor must also mark the waveform panel dirty.
void Korva::RenderPreview()
{
  for (int i = 0; i < kNumPreviewParams; ++i)
    patch_params::SetPatchModelParam(*mPreviewPatch, i, GetParam(i)->Value());
  mWaveform->Render();
}

void Korva::OnParamChangeUI(int i, iplug::EParamSource)
{
  IGraphics* ui = GetUI();
  const iplug::IParam* param = GetParam(i);
  if (!ui || !param) return;

  if (!mSendingOpeningValues) ShowHoveredParam(i);

  // Operator link: the same control of every operator shows the value. The copies themselves reach
  // the host with the change that made them (exactly those parameters), so nothing more is sent.
  if (mOperatorLink && i < kParamsPerOperator * 4)
  {
    const int j = i % kParamsPerOperator;
    const double normalized = param->ToNormalized(param->Value());
    for (int op = 0; op < 4; ++op)
      if (IControl* c = ui->GetControlWithTag(kCtrlTagOpWaveform + j + kCtrlTagOpBase[op]))
        c->SetValueFromDelegate(normalized, 0);
    if (j == kParamOpAInverseWaveform)
      for (int op = 0; op < 4; ++op)
        if (auto* selector = dynamic_cast<IDropdownPanelControl*>(
                ui->GetControlWithTag(kCtrlTagOpWaveform + kCtrlTagOpBase[op])))
          selector->SetPictureOffset(param->Value() >= 0.5 ? kInverseWaveformPictures : 0);
  }

  if (i > kParamMpe) return;
  if (i < kParamsPerOperator * 4 || i == kParamAlgorithm || i == kParamFeedback || i == kParamFmAmount)
  {
    const int field = i % kParamsPerOperator;
    if (i < kParamsPerOperator * 4 && field == kParamOpAInverseWaveform)
    {
      if (auto* selector = dynamic_cast<IDropdownPanelControl*>(
              ui->GetControlWithTag(kCtrlTagOpWaveform + kCtrlTagOpBase[i / kParamsPerOperator])))
        selector->SetPictureOffset(param->Value() >= 0.5 ? kInverseWaveformPictures : 0);
    }
    const bool shapesPicture = i >= kParamsPerOperator * 4 || field == kParamOpAWaveform ||
                               field == kParamOpAInverseWaveform || field == kParamOpARatio ||
                               field == kParamOpAOffset || field == kParamOpAPhase || field == kParamOpALevel;
    if (shapesPicture)
    {
      RenderPreview();
      if (IControl* panel = ui->GetControlWithTag(kCtrlTagWaveformPanel)) panel->SetDirty(false);
    }
    return;
  }
  if (i >= kParamMod1Source && i <= kParamMod8Amount)
  {
    const int slot = (i - kParamMod1Source) / kParamsPerModSlot;
    OnModChange(slot, GetParam(kParamMod1Amount + slot * kParamsPerModSlot)->Value() * 0.01);
    return;
  }
  switch (i)
  {
  case kParamFilterType: // the formant types reach other frequencies
    if (IControl* cutoff = ui->GetControlWithTag(kCtrlTagCutoff)) cutoff->SetDirty(false);
    break;
  case kParamMpe:
    if (IControl* field = ui->GetControlWithTag(kCtrlTagPBRange)) field->SetDisabled(param->Value() >= 0.5);
    break;
  // A sync switch changed by the host or a preset swaps the knobs as a click does.
  case kParamLfo1Sync:
    ApplySyncRule(kParamLfo1Sync, kParamLfo1Rate, kParamLfo1RateSynced);
    break;
  case kParamLfo2Sync:
    ApplySyncRule(kParamLfo2Sync, kParamLfo2Rate, kParamLfo2RateSynced);
    break;
  case kParamDelaySync:
    ApplySyncRule(kParamDelaySync, kParamDelayTime, kParamDelayTimeSynced);
    break;
  default:
    break;
  }
}

void Korva::ApplySyncRule(int syncParam, int freeParam, int syncedParam)
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  // Only on the page that is shown: a hidden page keeps its knobs hidden.
  const int stripTag = syncParam == kParamDelaySync ? kCtrlTagDelayReverbTabs : kCtrlTagLfoTabs;
  // The second LFO is on page 1 of its strip; the first LFO and the delay are on page 0 of theirs.
  const int page = syncParam == kParamLfo2Sync ? 1 : 0;
  if (auto* strip = dynamic_cast<ITabStripControl2*>(ui->GetControlWithTag(stripTag)))
    if (strip->GetCurrentTab() != page) return;
  ApplySyncKnobRule(*ui, syncParam, freeParam, syncedParam);
}

void Korva::OnModChange(int slot, double amount)
{
  IGraphics* ui = GetUI();
  if (!ui || slot < 0 || slot >= kNumModSlots) return;
  const float a = static_cast<float>(amount);
  // The slot's previous destination is not known here, so its range is cleared on all twelve knobs
  // first. Otherwise the old knob would keep showing a range after the destination moved.
  for (int tag : kModTargetTags)
    if (auto* knob = dynamic_cast<IModControl*>(ui->GetControlWithTag(tag))) knob->SetModRange(slot, 0.f, 0.f);
  const int destination = patch_params::ToInt(GetParam(kParamMod1Destination + slot * kParamsPerModSlot)->Value());
  // A destination without a knob ends here, after the clearing, so the slot shows no range
  // anywhere.
  if (destination < 1 || destination > 12) return;
  IControl* control = ui->GetControlWithTag(kModTargetTags[destination - 1]);
  auto* knob = dynamic_cast<IModControl*>(control);
  if (!knob) return;
  const int source = patch_params::ToInt(GetParam(kParamMod1Source + slot * kParamsPerModSlot)->Value());
  // Source 0 shows no range. An LFO swings both ways, so 0.5 and -0.5 both give -0.5..0.5. Other
  // sources go one way from the knob's value: 0.5 gives 0..0.5 and -0.5 gives -0.5..0. The lower
  // end is passed first in each case.
  if (source == 0)
    knob->SetModRange(slot, 0.f, 0.f);
  else if (source == kModSourceLfo1 || source == kModSourceLfo2)
    knob->SetModRange(slot, a > 0.f ? -a : a, a > 0.f ? a : -a);
  else
    knob->SetModRange(slot, a > 0.f ? 0.f : a, a > 0.f ? a : 0.f);
  control->SetDirty(false);
}

void Korva::UpdatePresetDisplay()
{
  // Without the information display the name button is not updated either; the layout sets both
  // pointers together.
  if (!mParamDisplay) return;
  if (mPresetManager && mPresetManager->mNameButton) mPresetManager->mNameButton->SetStr(mPresetName.c_str());
  mParamDisplay->mPresetName = mPresetName;
  mParamDisplay->mPresetFolder = mPresetFolderName;
  mParamDisplay->SetDirty(false);
}

void Korva::RefreshPatchControls()
{
  IGraphics* ui = GetUI();
  if (!ui) return;
  // Calls the knob rule directly, without the page test of ApplySyncRule, because this method
  // selects the pages itself.
  auto rateRule = [&](int syncParam, int freeParam, int syncedParam)
  { ApplySyncKnobRule(*ui, syncParam, freeParam, syncedParam); };
  auto selectFirstTab = [&](int tag)
  {
    if (auto* strip = dynamic_cast<ITabStripControl2*>(ui->GetControlWithTag(tag))) strip->SelectTab(0);
  };
  rateRule(kParamLfo1Sync, kParamLfo1Rate, kParamLfo1RateSynced);
  rateRule(kParamLfo2Sync, kParamLfo2Rate, kParamLfo2RateSynced);
  selectFirstTab(kCtrlTagLfoTabs);
  // Applied again after the page was selected, so that the sync setting and not the page switch
  // decides which of the two knobs shows.
  rateRule(kParamLfo1Sync, kParamLfo1Rate, kParamLfo1RateSynced);
  // The rule above may have left one of the second LFO's knobs visible. The first page is now in
  // front, so both are hidden.
  ui->HideControl(kParamLfo2Rate, true);
  ui->HideControl(kParamLfo2RateSynced, true);
  selectFirstTab(kCtrlTagDelayReverbTabs);
  rateRule(kParamDelaySync, kParamDelayTime, kParamDelayTimeSynced);
  for (int tag : kEnvelopeEditorTags)
    if (auto* editor = dynamic_cast<IVMultistageEnvelopeControl*>(ui->GetControlWithTag(tag)))
      editor->RebuildAndFit();
  // One rendering for the whole patch, after all its values are in place.
  RenderPreview();
  if (IControl* panel = ui->GetControlWithTag(kCtrlTagWaveformPanel)) panel->SetDirty(false);
}
