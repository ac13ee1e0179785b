#include "tests/e2e/Command.h"
#include "tests/e2e/KorvaFixture.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace
{

// Debian's qtractor scans plug-ins in a separate process that loads each module as the DAW would. Given
// "CLAP:<absolute path>" on standard input it prints one line per plug-in:
//   CLAP|name|audio in:out|note ports in:out|params in:out|flags|path|index|id
// and prints nothing for a module it cannot use. The flags are words joined by ","; "EXT" appears exactly
// when the plug-in offers its state (checked with a module built with and without clap.state).
std::string FindScanner()
{
  const auto listing = e2e::RunCommand("dpkg -L qtractor 2>/dev/null | grep '/qtractor_plugin_scan$'");
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && access(line.c_str(), X_OK) == 0) return line;
  return {};
}

std::vector<std::string> Split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  std::istringstream stream(text);
  for (std::string part; std::getline(stream, part, separator);)
    parts.push_back(part);
  return parts;
}

TEST(QtractorScan, ListsKorvaWithPortsParametersAndState)
{
  KORVA_REQUIRE_MODULE();
  const std::string scanner = FindScanner();
  if (scanner.empty())
  {
    if (std::getenv("CI") != nullptr)
      FAIL() << "qtractor_plugin_scan is not installed (Debian package qtractor); CI must provide it";
    GTEST_SKIP() << "qtractor_plugin_scan is not installed (Debian package qtractor)";
  }
  e2e::UseTemporaryDataHome();

  const std::string path = std::filesystem::absolute(e2e::ModulePath()).string();
  const auto scan =
      e2e::RunCommand("printf '%s\\n' " + e2e::ShellQuote("CLAP:" + path) +
                      " | QT_QPA_PLATFORM=offscreen timeout 60 " + e2e::ShellQuote(scanner) + " 2>/dev/null");
  std::string line;
  std::istringstream lines(scan.output);
  for (std::string candidate; std::getline(lines, candidate);)
    if (candidate.rfind("CLAP|", 0) == 0) line = candidate;
  ASSERT_FALSE(line.empty()) << "the scanner could not use the module; it printed:\n" << scan.output;

  const auto fields = Split(line, '|');
  ASSERT_GE(fields.size(), 7u) << line;
  EXPECT_EQ(fields[1], "Korva") << line;
  EXPECT_EQ(fields[2], "0:2") << "audio ports: " << line;
  EXPECT_EQ(fields[3], "1:1") << "note ports: " << line;
  EXPECT_EQ(fields[4], "101:0") << "parameters: " << line;
  const auto flags = Split(fields[5], ',');
  EXPECT_NE(std::find(flags.begin(), flags.end(), "EXT"), flags.end()) << "state not offered: " << line;
  EXPECT_EQ(fields[6], path) << line;
}

} // namespace
