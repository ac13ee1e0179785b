#pragma once

#include <array>

// Control tags under which the layout attaches the controls that other code looks up again. Every
// other control is attached untagged. The preset manager's own buttons use 1001 to 1003, so no tag
// here may reach them.
enum ECtrlTags
{
  kCtrlTagOperatorTabs = 1,

  // Operator block, written for operator A; operator k adds kCtrlTagOpBase[k].
  kCtrlTagOpWaveform = 2,
  kCtrlTagOpInverse = 3,
  kCtrlTagOpRatio = 4,
  kCtrlTagOpOffset = 5,
  kCtrlTagOpPhase = 6,
  kCtrlTagOpVelFreq = 7,
  kCtrlTagOpVelSens = 8,
  kCtrlTagOpLevel = 9,
  kCtrlTagEnvOpA = 10,
  kCtrlTagEnvOpB = 19,
  kCtrlTagEnvOpC = 28,
  kCtrlTagEnvOpD = 37,

  kCtrlTagOperatorLink = 38,
  kCtrlTagAlgorithm = 39,
  kCtrlTagFeedback = 40,
  kCtrlTagFMAmount = 41,
  kCtrlTagCutoff = 42,
  kCtrlTagResonance = 43,
  kCtrlTagFilterVelSens = 44,
  kCtrlTagModEnvTabs = 46,
  kCtrlTagEnvMod1 = 47,
  kCtrlTagEnvMod2 = 48,
  kCtrlTagLfoTabs = 49,
  kCtrlTagLfo1Sync = 50,
  kCtrlTagLfo1Free = 51,
  kCtrlTagLfo1RateSync = 52,
  kCtrlTagLfo1Rate = 53,
  kCtrlTagLfo1Delay = 54,
  kCtrlTagLfo2RateSync = 57,
  kCtrlTagLfo2Rate = 58,
  kCtrlTagModMatrixTabs = 60,
  kCtrlTagWaveformPanel = 61,
  kCtrlTagDelayTime = 62,
  kCtrlTagDelayTimeSync = 63,
  kCtrlTagPitchWheel = 64,
  kCtrlTagModWheel = 65,
  kCtrlTagKeyboard = 66,
  kCtrlTagTranspose = 67,
  kCtrlTagPBRange = 68,
  kCtrlTagDelayReverbTabs = 69,
  kCtrlTagReflect = 70,
};

// Tags per operator: operator k's controls are the operator A tags plus 9k.
inline constexpr int kCtrlTagOpStride = 9;
inline constexpr std::array<int, 4> kCtrlTagOpBase = {0, 9, 18, 27};

// Item tags of the main menu and its "UI Size" submenu. Separators and the item holding the
// submenu carry -1; 1, 3, 5, 6 and 7 carry no item.
enum MainMenuTags
{
  kMainMenuInitPreset = 0,
  kMainMenuImportSysex = 2,
  kMainMenuSavePreset = 4,
  kMainMenuToggleKeyboard = 8,
  kMainMenuUserManual = 9,
  kMainMenuUISize80 = 10,
  kMainMenuUISize90,
  kMainMenuUISize100,
  kMainMenuUISize110,
  kMainMenuUISize125,
  kMainMenuUISize150,
  kMainMenuUISize175,
  kMainMenuUISize200,
};

inline constexpr int kNumUISizes = 8;
// The scale of each "UI Size" item, in item order (item index = tag - kMainMenuUISize80). The
// layout finds the current item by exact float equality with these values.
inline constexpr std::array<float, kNumUISizes> UISizeScales = {0.8f,  0.9f, 1.0f,  1.1f,
                                                                1.25f, 1.5f, 1.75f, 2.0f};

// Item tags of the six envelope menus. Envelopes 0 to 3 are operators A to D, 4 and 5 the modulation
// envelopes 1 and 2, in the patch model's order.
struct EnvelopeMenuTags
{
  static constexpr int kNumEnvelopes = 6;
  // The copy items of envelope k are tags FirstCopy(k) .. FirstCopy(k) + CopyCount(k) - 1.
  static constexpr std::array<int, kNumEnvelopes> kFirstCopyTag = {0, 7, 14, 21, 28, 34};
  static constexpr std::array<int, kNumEnvelopes> kCopyTagCount = {7, 7, 7, 7, 6, 6};
  static constexpr int kSaveTagBase = 40; // "Save current Envelope..." of envelope k: 40 + k
  static constexpr int kLoadTagBase = 46; // every envelope-file item of envelope k: 46 + k

  static constexpr int FirstCopy(int envelope) { return kFirstCopyTag[static_cast<size_t>(envelope)]; }
  static constexpr int CopyCount(int envelope) { return kCopyTagCount[static_cast<size_t>(envelope)]; }
  static constexpr int Save(int envelope) { return kSaveTagBase + envelope; }
  static constexpr int Load(int envelope) { return kLoadTagBase + envelope; }
};
