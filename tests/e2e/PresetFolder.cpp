/*
 * Gives a test its own temporary data folder by pointing XDG_DATA_HOME at it for the object's
 * lifetime, and writes preset files there from a freshly declared parameter set.
 */
#include "tests/e2e/PresetFolder.h"

#include "engine/patch/KorvaParameters.h"
#include "engine/patch/PatchModel.h"
#include "framework/IParam.h"
#include "storage/PatchEnvelopes.h"
#include "storage/PresetFile.h"

#include <cstdlib>
#include <memory>
#include <system_error>
#include <vector>

namespace e2e
{

OwnDataHome::OwnDataHome()
{
  std::string pattern = (std::filesystem::temp_directory_path() / "korva-home-XXXXXX").string();
  // On failure mPath stays empty, so Ready() is false and the destructor leaves the environment
  // alone.
  if (mkdtemp(pattern.data()) == nullptr) return;
  mPath = pattern;
  // Copied before setenv, which may invalidate the pointer getenv returned.
  if (const char* old = std::getenv("XDG_DATA_HOME"))
  {
    mOldHome = old;
    mHadOldHome = true;
  }
  setenv("XDG_DATA_HOME", mPath.c_str(), 1);
  std::error_code ignored;
  std::filesystem::create_directories(Presets(), ignored);
}

OwnDataHome::~OwnDataHome()
{
  if (mPath.empty()) return;
  // The flag tells an unset variable from an empty one, which is put back as empty.
  if (mHadOldHome)
    setenv("XDG_DATA_HOME", mOldHome.c_str(), 1);
  else
    unsetenv("XDG_DATA_HOME");
  std::error_code ignored;
  std::filesystem::remove_all(mPath, ignored);
}

std::filesystem::path OwnDataHome::Presets() const
{
  return mPath / "Tallowick" / "Korva" / "Presets";
}

bool OwnDataHome::WritePreset(const std::string& name, const std::map<int, double>& values) const
{
  std::vector<std::unique_ptr<iplug::IParam>> params;
  for (int i = 0; i < kNumParams; ++i)
    params.push_back(std::make_unique<iplug::IParam>());
  const ParamAccess access = [&params](int idx) { return params[static_cast<size_t>(idx)].get(); };
  DeclareKorvaParameters(access);
  // Runs after the declaration so the values replace the defaults; an index outside 0 to
  // kNumParams - 1 is skipped without failing the call.
  for (const auto& [idx, value] : values)
    if (iplug::IParam* param = idx >= 0 && idx < kNumParams ? access(idx) : nullptr) param->Set(value);
  const storage::PresetFileData data =
      storage::MakePresetFileData(name, access, storage::EnvelopeDescsOf(PatchModel{}));
  return storage::WritePresetFile(Presets() / (name + ".preset"), data);
}

} // namespace e2e
