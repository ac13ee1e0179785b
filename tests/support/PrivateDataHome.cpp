// Linked into every test program: before any test runs, XDG_DATA_HOME points at a new folder of this
// process's own, removed when the program ends, so that no test reads the user's presets and
// settings or writes into them, however the program is started.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace
{

class PrivateDataHome
{
public:
  PrivateDataHome()
  {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "korva-test-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) std::abort(); // never run tests against the user's data
    mPath = pattern;
    setenv("XDG_DATA_HOME", mPath.c_str(), 1);
  }
  ~PrivateDataHome()
  {
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
  }
  PrivateDataHome(const PrivateDataHome&) = delete;
  PrivateDataHome& operator=(const PrivateDataHome&) = delete;

private:
  std::string mPath;
};

const PrivateDataHome kPrivateDataHome;

} // namespace
