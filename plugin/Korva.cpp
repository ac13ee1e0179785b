#include "plugin/Korva.h"

#include <mutex>

#include "engine/effects/DelayTap.h"
#include "controls/IVMultistageEnvelopeControl.h"
#include "engine/tables/EnvelopeCurve.h"
#include "framework/PlugDescriptor.h"
#include "storage/PatchEnvelopes.h"
#include "storage/PresetFile.h"
#include "toolkit/IGraphics.h"

namespace
{
constexpr int kNumOperatorParams = kParamsPerOperator * 4;
static_assert(iplug::IPlugCLAP::kMaxSampleRate <= DelayTap::kMaxRate,
              "the delay lines hold every accepted rate");
} // namespace

Korva::Korva(const iplug::InstanceInfo& info) : iplug::IPlugCLAP(MakeConfig(), info)
{
  SetMakeGraphicsFunction([this] { return new iplug::igraphics::IGraphics(*this, 1011, 718, 60, 1.f); });
  SetLayoutFunction([this](iplug::igraphics::IGraphics* pGraphics) { LayoutEditor(pGraphics); });
  BuildEnvelopeCurves();
  InitDataFolders();
  InitParameters();
  mDSP = std::make_unique<KorvaDSP<double>>(kNumVoices, mPatch.get());
  mPreviewPatch = std::make_unique<PatchModel>();
  mWaveform = std::make_unique<Waveform>(mPreviewPatch.get(), 408);
  mDSP->GetMidiInput().SetOutput(this);
  mEnvelopes = storage::EnvelopeDescsOf(*mPatch);
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
    mEditEnvelopes[static_cast<size_t>(k)] = *mPatch->Envelope(k);

  mPresetBrowser =
      std::make_unique<storage::PresetBrowser>(mPresetsFolder, storage::kPresetFileExtension, false);
  mPresetBrowser->Rebuild();
  if (mPresetBrowser->ItemCount() > 0 && LoadPreset(0)) return;
  MakeDefaultPreset("Init", 1);
  ModifyCurrentPreset("Init");
}

Korva::~Korva()
{
  // The engine reads the patch: it goes first.
  mDSP.reset();
  mPatch.reset();
  mWaveform.reset();
  mPreviewPatch.reset();
}

iplug::Config Korva::MakeConfig()
{
  iplug::Config config;
  config.nParams = kNumParams;
  config.nPresets = 1;
  config.channelIOStr = "0-2";
  config.pluginName = "Korva";
  config.productName = "Korva";
  config.mfrName = "Tallowick";
  config.vendorVersion = 0x00010400;
  config.uniqueID = 0x4B67724F;
  config.mfrID = 'Q' << 24 | 'x' << 16 | 'v' << 8 | 'l';
  config.latency = 0;
  config.plugDoesMidiIn = true;
  config.plugDoesMidiOut = true;
  config.plugDoesMPE = true;
  config.plugDoesChunks = true;
  config.plugType = 1;
  config.plugHasUI = true;
  config.plugWidth = 1011;
  config.plugHeight = 718;
  config.plugMinWidth = 337;
  config.plugMaxWidth = 3033;
  config.plugMinHeight = 239;
  config.plugMaxHeight = 2154;
  config.plugHostResize = false;
  return config;
}

void Korva::InitParameters()
{
  mPatch = std::make_unique<PatchModel>();
  DeclareKorvaParameters([this](int idx) { return GetParam(idx); });
}

void Korva::ProcessBlock(double** inputs, double** outputs, int nFrames)
{
  mDSP->ProcessBlock(outputs, NOutChannels(), nFrames);
}

void Korva::ProcessMidiMsg(const iplug::IMidiMsg& msg)
{
  mDSP->GetMidiInput().ProcessMidiMsg(msg, GetParam(kParamMpe)->Value() >= 0.5);
}

void Korva::EchoMidiMsg(const iplug::IMidiMsg& msg)
{
  SendMidiMsg(msg);
}

void Korva::OnResonanceController(int value)
{
  // Controller 71 arrives on the audio thread: the parameter, the engine, the editor and the host
  // all learn the new resonance.
  iplug::IParam* param = GetParam(kParamFilterResonance);
  const double normalized = value / 127.0;
  param->SetNormalized(normalized);
  ApplyToEngine(kParamFilterResonance, param->Value());
  SendParameterValueFromAPI(kParamFilterResonance, param->Value(), false);
  InformHostOfParamChange(kParamFilterResonance, param->GetNormalized());
}

void Korva::OnReset()
{
  // CLAP resets on the audio thread while active; activation resets from the main thread.
  if (IsOnAudioThread())
  {
    mDSP->ResetOnAudioThread();
    return;
  }
  mDSP->Reset(GetSampleRate(), GetBlockSize());
}

void Korva::OnActivate(bool active)
{
  if (!active)
  {
    mDSP->Deactivate();
    return;
  }
  // The edited envelopes count their lengths at the engine's rate, from the same milliseconds.
  for (EnvelopeStages& envelope : mEditEnvelopes)
    envelope.SetSampleRate(static_cast<float>(GetSampleRate()));
  for (int k = 0; k < PatchModel::kNumEnvelopes; ++k)
    if (iplug::igraphics::IVMultistageEnvelopeControl* editor = EnvelopeEditor(k)) editor->RebuildPoints();
}

void Korva::OnParamChange(int paramIdx, iplug::EParamSource source, int sampleOffset)
{
  if (!GetParam(paramIdx)) return;
  // Only a single change made by the user or the host is copied; a preset, a state or the
  // activation pass sets every operator itself.
  const bool singleChange = source == iplug::kUI || source == iplug::kHost;
  if (mOperatorLink && singleChange && paramIdx < kNumOperatorParams)
    CopyToLinkedOperators(paramIdx);
  else
    ApplyToEngine(paramIdx, GetParam(paramIdx)->Value());
}

void Korva::CopyToLinkedOperators(int paramIdx)
{
  const int field = paramIdx % kParamsPerOperator;
  const double value = GetParam(paramIdx)->Value();
  for (int op = 0; op < 4; ++op)
    GetParam(field + op * kParamsPerOperator)->Set(value);
  for (int op = 0; op < 4; ++op)
  {
    const int idx = field + op * kParamsPerOperator;
    ApplyToEngine(idx, GetParam(idx)->Value());
    // The host hears of exactly the copies it did not make itself.
    if (idx != paramIdx)
    {
      InformHostOfParamChange(idx, GetParam(idx)->GetNormalized());
      // The queue towards the editor is the audio thread's; the main thread tells the editor at once.
      if (IsOnAudioThread())
        SendParameterValueFromAPI(idx, GetParam(idx)->Value(), false);
      else
        SendParameterValueFromDelegate(idx, GetParam(idx)->Value(), false);
    }
  }
}

void Korva::ApplyToEngine(int paramIdx, double value)
{
  if (IsOnAudioThread())
    mDSP->ApplyParamChange(paramIdx, value);
  else
    mDSP->PostParamChange(paramIdx, value); // applies at once while the engine is not active
}

void Korva::OnIdle()
{
  mDSP->SetTempo(GetHostTempo());
  mDSP->FlushPendingChanges();
  mDSP->GetMidiSynth().GetDiagnostics().DrainToStdout();
  mDesktopOpener.Reap();
}

namespace iplug
{

clap::helpers::Plugin* MakePlug(const InstanceInfo& info)
{
  static std::mutex creationLock;
  std::lock_guard lock(creationLock);
  return new Korva(info);
}

} // namespace iplug
