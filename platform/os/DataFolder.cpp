#include "platform/os/DataFolder.h"

#include <cstdlib>
#include <system_error>

namespace os
{

namespace
{
// The XDG rules ignore relative paths: they would depend on the host's working folder.
std::filesystem::path AbsoluteFromEnvironment(const char* variable)
{
  const char* value = std::getenv(variable);
  if (!value || !*value) return {};
  std::filesystem::path path(value);
  return path.is_absolute() ? path : std::filesystem::path{};
}
} // namespace

std::filesystem::path UserDataHome()
{
  std::filesystem::path dataHome = AbsoluteFromEnvironment("XDG_DATA_HOME");
  if (!dataHome.empty()) return dataHome;
  const std::filesystem::path home = AbsoluteFromEnvironment("HOME");
  if (home.empty()) return {};
  return home / ".local" / "share";
}

bool CreateFolderOneLevel(const std::filesystem::path& folder)
{
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return true;
  // create_directory makes only the last component; a missing parent fails here.
  std::filesystem::create_directory(folder, error);
  return !error && std::filesystem::is_directory(folder, error);
}

} // namespace os
