// The plug-in's editor: the layout of the controls built so far, and the reactions of the open
// editor to parameter and patch changes.
#include "plugin/Korva.h"

#include <string>

#include "controls/IDropdownPanelControl.h"
#include "controls/IFrameLabelControl.h"
#include "controls/IMessageboxControl.h"
#include "controls/IModControl.h"
#include "controls/IParamDisplayControl.h"
#include "controls/ITabStripControl2.h"
#include "controls/ITextActionControl.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "controls/IVTWDiskPresetManagerControl.h"
#include "controls/IVTWKeyboardControl.h"
#include "controls/IVTWWheelControl.h"
#include "controls/IWaveformPanelControl.h"
#include "editor/ControlStyles.h"
#include "editor/EditorResources.h"
#include "editor/EditorSizes.h"
#include "editor/EditorTags.h"
#include "editor/Palette.h"
#include "editor/TextStyles.h"
#include "engine/patch/PatchModelParams.h"
#include "storage/Utf8Text.h"
#include "toolkit/IGraphics.h"
#include "toolkit/IPanelControl.h"
#include "toolkit/ITextControl.h"

using namespace iplug::igraphics;

namespace
{

constexpr int kPreviewPoints = 408;
constexpr int kNumPreviewParams = kParamFmAmount + 1; // operators, algorithm, feedback, FM amount
constexpr int kInverseWaveformPictures = 15;          // the inverted drawings follow the 15 upright ones

struct Frame
{
  const char* title;
  IRECT bounds;
  bool showTitleBar;
};

const Frame kFrames[] = {
    {"OPERATOR", {12, 42, 491, 325}, true},
    {"ALGORITHM", {503, 42, 763, 159}, true},
    {"FILTER", {775, 42, 999, 159}, true},
    {"MOD ENV", {503, 171, 999, 325}, true},
    {"LFO", {12, 337, 190, 490}, true},
    {"MOD MATRIX", {202, 337, 563, 490}, true},
    {"WAVEFORM", {575, 337, 999, 490}, true},
    {"CHORUS", {12, 502, 174, 619}, true},
    {"DISTORTION", {186, 502, 442, 619}, true},
    {"DELAY & REVERB        ", {454, 502, 710, 619}, true},
    {"", {669, 631, 999, 706}, false},
};

// Knob tags of the modulation destinations 1..12: levels A..D, phases A..D, feedback, FM amount,
// cutoff and resonance. The pitch destinations have no knob.
constexpr int kModTargetTags[12] = {kCtrlTagOpLevel,  kCtrlTagOpLevel + 9,  kCtrlTagOpLevel + 18,
                                    kCtrlTagOpLevel + 27, kCtrlTagOpPhase,  kCtrlTagOpPhase + 9,
                                    kCtrlTagOpPhase + 18, kCtrlTagOpPhase + 27, kCtrlTagFeedback,
                                    kCtrlTagFMAmount, kCtrlTagCutoff,   kCtrlTagResonance};

constexpr int kEnvelopeEditorTags[6] = {kCtrlTagEnvOpA, kCtrlTagEnvOpB, kCtrlTagEnvOpC,
                                        kCtrlTagEnvOpD, kCtrlTagEnvMod1, kCtrlTagEnvMod2};

IText HeaderText(float size, const IColor& color, EAlign align)
{
  return IText(size, color, FONT_ROBOTO_CONDENSED, align, EVAlign::Middle);
}

} // namespace

void Korva::LayoutEditor(IGraphics* pGraphics)
{
  if (!pGraphics) return;
  IGraphics& g = *pGraphics;
  const float w = static_cast<float>(g.Width());
  const float h = static_cast<float>(g.Height());

  g.AttachPanelBackground(IPattern::CreateLinearGradient(w / 2, 0, w / 2, h,
                                                         {{COLOR_BG_GRADIENT_TOP, 0.f}, {COLOR_BG_GRADIENT_BOTTOM, 1.f}}));
  g.EnableMouseOver(true);
  g.EnableMultiTouch(g.PlatformSupportsMultiTouch());
  EditorResources::Register();
  for (const EditorFont& font : EDITOR_FONTS)
    g.LoadFont(font.id, font.file);

  for (const Frame& f : kFrames)
    g.AttachControl(new IFrameLabelControl(f.bounds, f.title, TEXT_FRAME_LABEL, 21.f, COLOR_FRAME_TITLE,
                                           COLOR_FRAME_BODY, f.showTitleBar));
  g.AttachControl(new IPanelControl(IRECT(0, 0, 1011, 30), COLOR_HEADER_BG));
  g.AttachControl(new ITextControl(IRECT(10, 0, 110, 30), "TALLOWICK",
                                   HeaderText(25, IColor(255, 204, 204, 204), EAlign::Near), COLOR_TRANSPARENT));
  g.AttachControl(new ITextControl(IRECT(110, 0, 170, 30), "KORVA",
                                   HeaderText(25, IColor(255, 138, 217, 255), EAlign::Near), COLOR_TRANSPARENT));
  g.AttachControl(new ITextControl(IRECT(849, 709, 999, 718), "v1.4.0 CLAP",
                                   HeaderText(11, COLOR_WHITE, EAlign::Far), COLOR_TRANSPARENT));

  mParamDisplay = new IParamDisplayControl(IRECT(722, 502, 999, 619), TEXT_PARAM_DISPLAY, COLOR_FRAME_TITLE,
                                           COLOR_FRAME_BODY, 8.f);
  g.AttachControl(mParamDisplay);
  const IText presetButtons(15, COLOR_TEXT, FONT_ICONS, EAlign::Center, EVAlign::Middle);
  mPresetManager = new IVTWDiskPresetManagerControl(
      IRECT(355, 3, 655, 27), presetButtons, TEXT_PRESET_NAME, [this](int index) { LoadPreset(index); }, false,
      24, "\xEF\x83\x99", "\xEF\x83\x9A", IColor(255, 15, 15, 15)); // U+F0D9, U+F0DA
  mPresetManager->RefreshFromBrowser(*mPresetBrowser);
  mPresetManager->SetCurrentIndex(mPresetIndex);
  mPresetManager->SetCurrentIndexFunction([this] { return mPresetIndex; });
  g.AttachControl(mPresetManager);
  ModifyCurrentPreset(mPresetName.empty() ? nullptr : mPresetName.c_str());
  UpdatePresetDisplay();

  // The operator and modulation-envelope sections' envelope editors and menus.
  LayoutEnvelopeEditors(&g);

  RenderPreview();
  g.AttachControl(new IWaveformPanelControl(IRECT(583, 366, 991, 482), COLOR_CONTROL_BG, COLOR_FRAME_TITLE,
                                            COLOR_WAVEFORM_FILL, COLOR_ACCENT, mWaveform->Buffer(),
                                            mWaveform->Count(), 0.2f),
                  kCtrlTagWaveformPanel);

  // The keyboard strip, cut off while the keyboard is hidden.
  g.AttachControl(new IVTWWheelControl(IRECT(12, 631, 32, 706)), kCtrlTagPitchWheel);
  g.AttachControl(new IVTWWheelControl(IRECT(40, 631, 60, 706), iplug::IMidiMsg::kModWheel), kCtrlTagModWheel);
  g.AttachControl(new ITextActionControl(IRECT(72, 631, 88, 706), "\xEF\x83\x99", // U+F0D9
                                         KeyboardOctaveDown(&g, kCtrlTagKeyboard), TEXT_ICON, COLOR_FRAME_TITLE));
  g.AttachControl(new ITextActionControl(IRECT(641, 631, 657, 706), "\xEF\x83\x9A", // U+F0DA
                                         KeyboardOctaveUp(&g, kCtrlTagKeyboard), TEXT_ICON, COLOR_FRAME_TITLE));
  g.AttachControl(new IVTWKeyboardControl(IRECT(88, 631, 641, 706), 24, 84, IColor(255, 223, 223, 223),
                                          IColor(255, 0, 0, 0), COLOR_ACCENT, COLOR_FRAME_TITLE,
                                          IColor(255, 153, 153, 153)),
                  kCtrlTagKeyboard);
  g.Resize(kEditorWidth, mShowKeyboard ? kEditorHeightWithKeyboard : kEditorHeightWithoutKeyboard, mUIScale);

  // Last, so that it lies over everything.
  mMessageBox = new IMessageboxControl(IRECT(0, 0, w, h), IRECT(130, 120, 881, 300), TEXT_FRAME_LABEL, 29.f,
                                       TEXT_MESSAGE, TEXT_ICON_LARGE, COLOR_FRAME_TITLE, COLOR_FRAME_BODY,
                                       COLOR_BG_GRADIENT_BOTTOM, STYLE_MESSAGEBOX_BUTTON);
  g.AttachControl(mMessageBox);
}

void Korva::OnUIClose()
{
  mParamDisplay = nullptr;
  mPresetManager = nullptr;
  mMessageBox = nullptr;
}

void Korva::RefreshPresetManager()
{
  if (!mPresetManager) return;
  mPresetManager->RefreshFromBrowser(*mPresetBrowser);
  mPresetManager->SetCurrentIndex(mPresetIndex);
}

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

  if (mParamDisplay)
  {
    mParamDisplay->mParamName = std::string(storage::CutAtCharBoundary(param->GetName(), 31));
    param->GetDisplayWithLabel(mParamDisplay->mParamValue);
    mParamDisplay->SetDirty(true);
  }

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
  const int page = syncParam == kParamLfo2Sync ? 1 : 0;
  if (auto* strip = dynamic_cast<ITabStripControl2*>(ui->GetControlWithTag(stripTag)))
    if (strip->GetCurrentTab() != page) return;
  const bool synced = GetParam(syncParam)->Value() >= 0.5;
  ui->HideControl(freeParam, synced);
  ui->HideControl(syncedParam, !synced);
}

void Korva::OnModChange(int slot, double amount)
{
  IGraphics* ui = GetUI();
  if (!ui || slot < 0 || slot >= kNumModSlots) return;
  const float a = static_cast<float>(amount);
  for (int tag : kModTargetTags)
    if (auto* knob = dynamic_cast<IModControl*>(ui->GetControlWithTag(tag))) knob->SetModRange(slot, 0.f, 0.f);
  const int destination = patch_params::ToInt(GetParam(kParamMod1Destination + slot * kParamsPerModSlot)->Value());
  if (destination < 1 || destination > 12) return;
  IControl* control = ui->GetControlWithTag(kModTargetTags[destination - 1]);
  auto* knob = dynamic_cast<IModControl*>(control);
  if (!knob) return;
  const int source = patch_params::ToInt(GetParam(kParamMod1Source + slot * kParamsPerModSlot)->Value());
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
  auto rateRule = [&](int syncParam, int freeParam, int syncedParam)
  {
    const bool synced = GetParam(syncParam)->Value() >= 0.5;
    ui->HideControl(freeParam, synced);
    ui->HideControl(syncedParam, !synced);
  };
  auto selectFirstTab = [&](int tag)
  {
    if (auto* strip = dynamic_cast<ITabStripControl2*>(ui->GetControlWithTag(tag))) strip->SelectTab(0);
  };
  rateRule(kParamLfo1Sync, kParamLfo1Rate, kParamLfo1RateSynced);
  rateRule(kParamLfo2Sync, kParamLfo2Rate, kParamLfo2RateSynced);
  selectFirstTab(kCtrlTagLfoTabs);
  rateRule(kParamLfo1Sync, kParamLfo1Rate, kParamLfo1RateSynced);
  ui->HideControl(kParamLfo2Rate, true);
  ui->HideControl(kParamLfo2RateSynced, true);
  selectFirstTab(kCtrlTagDelayReverbTabs);
  rateRule(kParamDelaySync, kParamDelayTime, kParamDelayTimeSynced);
  for (int tag : kEnvelopeEditorTags)
    if (auto* editor = dynamic_cast<IVMultistageEnvelopeControl*>(ui->GetControlWithTag(tag)))
      editor->RebuildAndFit();
  RenderPreview();
  if (IControl* panel = ui->GetControlWithTag(kCtrlTagWaveformPanel)) panel->SetDirty(false);
}
