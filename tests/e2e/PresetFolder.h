#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace e2e
{

// A data folder of one test's own: XDG_DATA_HOME names it while the object lives, so that instances
// created meanwhile list the presets written into it. Made after the module is loaded (which points
// XDG_DATA_HOME at the process's folder once) and before the instances.
class OwnDataHome
{
public:
  OwnDataHome();
  ~OwnDataHome();
  OwnDataHome(const OwnDataHome&) = delete;
  OwnDataHome& operator=(const OwnDataHome&) = delete;

  bool Ready() const { return !mPath.empty(); }
  const std::filesystem::path& Path() const { return mPath; }
  std::filesystem::path Presets() const;

  // A preset file "<name>.preset" in the presets folder: the default patch with these plain values
  // (by parameter index) in place of the defaults. False when it could not be written.
  bool WritePreset(const std::string& name, const std::map<int, double>& values) const;

private:
  std::filesystem::path mPath;
  std::string mOldHome;
  bool mHadOldHome = false;
};

} // namespace e2e
