/*
 * Stores parameter values in byte chunks and restores them, and keeps preset slots whose contents
 * are such chunks. The constructor creates the slots, MakeDefaultPreset fills unused ones, and
 * ModifyCurrentPreset overwrites the current one. Both capture the state at the time of the call
 * through the virtual SerializeState, so a subclass's extra state is included.
 */
#include "framework/IPluginBase.h"

#include <cstring>

namespace iplug
{

IPluginBase::IPluginBase(int nParams, int nPresets) : IGEditorDelegate(nParams)
{
  for (int i = 0; i < nPresets; ++i)
    mPresets.push_back(std::make_unique<IPreset>());
}

IPluginBase::~IPluginBase() = default;

void IPluginBase::SetConfigNames(const Config& config)
{
  mStateChunks = config.plugDoesChunks;
  mPluginName = config.pluginName;
  mProductName = config.productName;
  mMfrName = config.mfrName;
  mVersion = config.vendorVersion;
  mUniqueID = config.uniqueID;
  mMfrID = config.mfrID;
}

bool IPluginBase::SerializeParams(IByteChunk& chunk) const
{
  for (int i = 0; i < NParams(); ++i)
  {
    const double v = GetParam(i)->Value();
    chunk.Put(&v);
  }
  return true;
}

int IPluginBase::UnserializeParams(const IByteChunk& chunk, int startPos)
{
  int pos = startPos;
  if (startPos >= 0)
  {
    for (int i = 0; i < NParams(); ++i)
    {
      double v = 0.0;
      // With three parameters and 16 bytes from position 0, the first two are set and the third
      // read fails, leaving pos negative.
      pos = chunk.Get(&v, pos);
      if (pos < 0) break;
      GetParam(i)->Set(v); // constrained; a non-finite value leaves the parameter as it was
    }
  }
  // Runs after a failed read too, since some parameters may already have changed.
  OnParamReset(kPresetRecall);
  return pos;
}

void IPluginBase::MakeDefaultPreset(const char* name, int nPresets)
{
  for (int n = 0; n < nPresets; ++n)
  {
    // Each outer pass fills the first unused slot; once none is left, further passes change
    // nothing.
    for (auto& preset : mPresets)
    {
      if (preset->mInitialized) continue;
      preset->mInitialized = true;
      preset->SetName(name && *name ? name : "Empty");
      preset->mChunk.Clear();
      SerializeState(preset->mChunk);
      break;
    }
  }
}

void IPluginBase::ModifyCurrentPreset(const char* name)
{
  if (mCurrentPresetIdx < 0 || mCurrentPresetIdx >= NPresets()) return;
  IPreset& preset = *mPresets[static_cast<size_t>(mCurrentPresetIdx)];
  // SerializeParams appends, so the old state must be cleared first. A null or empty name keeps
  // the current one.
  preset.mChunk.Clear();
  SerializeState(preset.mChunk);
  if (name && *name) preset.SetName(name);
}

const IPreset* IPluginBase::GetPreset(int idx) const
{
  return idx >= 0 && idx < NPresets() ? mPresets[static_cast<size_t>(idx)].get() : nullptr;
}

const char* IPluginBase::GetPresetName(int idx) const
{
  const IPreset* preset = GetPreset(idx);
  return preset ? preset->mName : "";
}

} // namespace iplug
