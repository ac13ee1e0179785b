// The engine's cost by the number of voices and the vector unit: four-operator FM with 1..16 voices
// sounding, 256-sample blocks at 48 kHz, the engine given every unit the processor has (the unit it
// chooses by the number of voices), and the same engine limited to each narrower unit. Wall time per
// block, the median of interleaved runs, all in this one run; beside it the instructions per sample
// that valgrind counted (bench/voice-table.sh passes them in a file of "UNIT COUNT INSTRUCTIONS" lines).
// The last column: the full engine's time over the fastest narrower one's (at most 1 plus noise).
// Usage: korva_voice_table [INSTRUCTION_FILE]
#include "bench/BenchSetups.h"
#include "engine/voice/FmLaneKernel.h"

#include <hwy/targets.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr int kBlock = 256;
constexpr int kMaxVoices = 16;
constexpr int kRuns = 15;         // per engine, interleaved
constexpr int kBlocksPerRun = 32; // per run

volatile double gSink = 0.0;

struct Unit
{
  int64_t mTarget = 0;
  std::string mName;
};

std::string Lower(std::string name)
{
  for (char& c : name)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

// The units the processor runs, the widest first; the portable code's is "baseline".
std::vector<Unit> Units()
{
  std::vector<Unit> units;
  for (const int64_t target : hwy::SupportedAndGeneratedTargets())
    units.push_back(
        {target, target == HWY_SCALAR || target == HWY_EMU128 ? "baseline" : Lower(hwy::TargetName(target))});
  return units;
}

double MicrosecondsPerBlock(bench::BenchEngine& engine)
{
  const auto start = std::chrono::steady_clock::now();
  for (int b = 0; b < kBlocksPerRun; ++b)
  {
    engine.Process();
    gSink = gSink + engine.Output();
  }
  const std::chrono::duration<double, std::micro> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kBlocksPerRun;
}

double Median(std::vector<double> x)
{
  std::sort(x.begin(), x.end());
  return x[x.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
  std::map<std::pair<std::string, int>, double> instructions;
  if (argc > 1)
  {
    std::ifstream file(argv[1]);
    std::string unit;
    int count = 0;
    double value = 0.0;
    while (file >> unit >> count >> value)
      instructions[{unit, count}] = value;
  }
  const std::vector<Unit> units = Units();
  std::vector<std::string> counted; // the units valgrind counted, in the table's order
  for (const Unit& unit : units)
    for (int count = 1; count <= kMaxVoices; ++count)
      if (instructions.count({unit.mName, count}) &&
          std::find(counted.begin(), counted.end(), unit.mName) == counted.end())
        counted.push_back(unit.mName);

  std::printf(
      "Four-operator FM by the number of voices, 256-sample blocks at 48 kHz: wall time per block (us, "
      "median of %d runs of %d blocks), the engine with units up to the one named; instructions per "
      "sample (cachegrind)\n",
      kRuns, kBlocksPerRun);
  std::printf("%6s", "voices");
  for (const Unit& unit : units)
    std::printf(" %9s", (unit.mName + (&unit == &units.front() ? "*" : "")).c_str());
  for (const std::string& name : counted)
    std::printf(" %9s", (name + " ir").c_str());
  std::printf(" %8s  %s\n", "* / best", "chosen (* every unit)");

  double worst = 0.0;
  for (int count = 1; count <= kMaxVoices; ++count)
  {
    std::vector<std::unique_ptr<bench::BenchEngine>> engines;
    for (const Unit& unit : units)
    {
      bench::AllowUnitsUpTo(unit.mTarget);
      engines.push_back(std::make_unique<bench::BenchEngine>(count, kBlock, bench::kFullFmPatch));
    }
    bench::AllowUnitsUpTo(0);
    std::vector<std::vector<double>> times(units.size());
    for (auto& engine : engines)
      MicrosecondsPerBlock(*engine); // warm
    for (int run = 0; run < kRuns; ++run)
      for (size_t u = 0; u < units.size(); ++u)
        times[u].push_back(MicrosecondsPerBlock(*engines[u]));
    std::printf("%6d", count);
    double bestNarrower = 1e300;
    for (size_t u = 0; u < units.size(); ++u)
    {
      const double median = Median(times[u]);
      if (u > 0) bestNarrower = std::min(bestNarrower, median);
      std::printf(" %9.2f", median);
    }
    for (const std::string& name : counted)
    {
      const auto found = instructions.find({name, count});
      if (found == instructions.end())
        std::printf(" %9s", "-");
      else
        std::printf(" %9.1f", found->second);
    }
    const double ratio = units.size() > 1 ? Median(times[0]) / bestNarrower : 1.0;
    worst = std::max(worst, ratio);
    const VoiceLaneRenderer::Choice choice = engines[0]->Renderer().ChoiceFor(count);
    const FmLaneKernel& kernel = engines[0]->Renderer().KernelAt(choice.mKernel);
    const char* form = choice.mForm == VoiceLaneRenderer::EForm::kVoiceLanes      ? "voice lanes"
                       : choice.mForm == VoiceLaneRenderer::EForm::kOperatorLanes ? "operator lanes"
                                                                                  : "one by one";
    if (choice.mForm == VoiceLaneRenderer::EForm::kOperatorLanes)
      std::printf(" %8.3f  %s, %s (up to %d voices to a vector)\n", ratio, form, kernel.mTarget,
                  kernel.mOperatorVoices);
    else
      std::printf(" %8.3f  %s, %s (%d lanes)\n", ratio, form, kernel.mTarget, kernel.mWidth);
  }
  std::printf("every unit against the fastest narrower one: at most %.3f of its time\n", worst);
  return 0;
}
