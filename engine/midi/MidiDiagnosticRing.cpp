#include "engine/midi/MidiDiagnosticRing.h"

#include <cstdio>

namespace iplug
{

void MidiDiagnosticRing::PushRPN(int channel, int parameter, int value)
{
  mRing.Push(Record{EKind::kRPN, {channel, parameter, value}});
}

void MidiDiagnosticRing::PushMPEZones(bool mpeOn, int lowerZoneSize, int upperZoneSize)
{
  mRing.Push(Record{EKind::kMPEZones, {mpeOn ? 1 : 0, lowerZoneSize, upperZoneSize}});
}

int MidiDiagnosticRing::DrainToStdout()
{
  const int count = Drain([](const std::string& text) { std::fputs(text.c_str(), stdout); });
  if (count > 0) std::fflush(stdout);
  return count;
}

std::string MidiDiagnosticRing::Format(const Record& record)
{
  const int32_t* v = record.mValues;
  if (record.mKind == EKind::kRPN)
    return "RPN received: channel " + std::to_string(v[0]) + ", param " + std::to_string(v[1]) + ", value " +
           std::to_string(v[2]) + "\n";
  return std::string("MPE mode: ") + (v[0] ? "ON" : "OFF") +
         "\nMPE channels: \n    lo: " + std::to_string(v[1]) + " hi " + std::to_string(v[2]) + "\n";
}

} // namespace iplug
