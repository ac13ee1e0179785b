#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/Config.h"
#include "framework/IByteChunk.h"
#include "framework/IGEditorDelegate.h"
#include "framework/IPreset.h"

namespace iplug
{

// Holds the configuration's names, the preset slots and the serialisation of parameter values.
class IPluginBase : public igraphics::IGEditorDelegate
{
public:
  IPluginBase(int nParams, int nPresets);
  ~IPluginBase() override;

  // Appends every parameter's plain value as an 8-byte double, in index order.
  bool SerializeParams(IByteChunk& chunk) const;
  // Reads the values back from startPos; returns the position after them, -1 when the chunk is too
  // short (the values read so far stay applied), or a negative startPos unchanged.
  int UnserializeParams(const IByteChunk& chunk, int startPos);

  virtual bool SerializeState(IByteChunk& chunk) const { return SerializeParams(chunk); }
  virtual int UnserializeState(const IByteChunk& chunk, int startPos)
  {
    return UnserializeParams(chunk, startPos);
  }

  void MakeDefaultPreset(const char* name = nullptr, int nPresets = 1);
  void ModifyCurrentPreset(const char* name = nullptr);

  int NPresets() const { return static_cast<int>(mPresets.size()); }
  int GetCurrentPresetIdx() const { return mCurrentPresetIdx; }
  const IPreset* GetPreset(int idx) const;
  const char* GetPresetName(int idx) const;

  bool DoesStateChunks() const { return mStateChunks; }
  const std::string& GetPluginName() const { return mPluginName; }
  const std::string& GetProductName() const { return mProductName; }
  const std::string& GetMfrName() const { return mMfrName; }
  int GetPluginVersion() const { return mVersion; }
  int GetUniqueID() const { return mUniqueID; }
  int GetMfrID() const { return mMfrID; }

protected:
  void SetConfigNames(const Config& config);

private:
  int mCurrentPresetIdx = 0;
  bool mStateChunks = false;
  std::string mPluginName;
  std::string mProductName;
  std::string mMfrName;
  int mVersion = 0;
  int mUniqueID = 0;
  int mMfrID = 0;
  std::vector<std::unique_ptr<IPreset>> mPresets;
};

} // namespace iplug
