// The preset scan of a large presets folder whose byte order and case-insensitive order differ: a
// sort per folder keeps it near n log n, where inserting each entry in place cost n squared.
#include "storage/PresetBrowser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

namespace fs = std::filesystem;

// n empty preset files: "Z..." names list before "a..." ones in byte order, after them in the
// case-insensitive order the browser keeps.
fs::path MakePresetsFolder(int n)
{
  std::string pattern = (fs::temp_directory_path() / "korva-scan-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return {};
  const fs::path folder = pattern;
  char name[32];
  for (int i = 0; i < n; ++i)
  {
    std::snprintf(name, sizeof name, "%c%07d.preset", i % 2 ? 'a' : 'Z', i);
    std::ofstream(folder / name);
  }
  return folder;
}

void BM_PresetScan(benchmark::State& state)
{
  const int n = static_cast<int>(state.range(0));
  const fs::path folder = MakePresetsFolder(n);
  if (folder.empty())
  {
    state.SkipWithError("no temporary folder");
    return;
  }
  storage::PresetBrowser browser(folder, "preset", false);
  for (auto _ : state)
  {
    browser.Rebuild();
    benchmark::DoNotOptimize(browser.ItemCount());
  }
  if (browser.ItemCount() != n) state.SkipWithError("not every file was listed");
  state.SetComplexityN(n);
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

} // namespace

BENCHMARK(BM_PresetScan)
    ->RangeMultiplier(2)
    ->Range(1 << 13, 1 << 16)
    ->Complexity()
    ->Unit(benchmark::kMillisecond);
