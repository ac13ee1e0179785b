#include "tests/e2e/Command.h"
#include "tests/e2e/KorvaFixture.h"

#include <set>
#include <sstream>

namespace
{

// Hosts find the plug-in through clap_entry alone; any other exported symbol could clash with the host's
// own or another plug-in's.
TEST(ModuleExports, OnlyClapEntry)
{
  KORVA_REQUIRE_MODULE();
  const auto nm = e2e::RunCommand("nm -D --defined-only " + e2e::ShellQuote(e2e::ModulePath()) + " 2>&1");
  ASSERT_EQ(nm.exitCode, 0) << nm.output;

  std::set<std::string> names;
  std::istringstream lines(nm.output);
  for (std::string line; std::getline(lines, line);)
  {
    std::istringstream fields(line);
    std::string address, type, name;
    if (fields >> address >> type >> name) names.insert(name);
  }
  EXPECT_EQ(names, std::set<std::string>{"clap_entry"}) << nm.output;
}

} // namespace
