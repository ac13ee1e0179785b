#include "engine/midi/MidiDiagnosticRing.h"

#include "platform/os/NonBlockingWrite.h"

#include <unistd.h>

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
  // Straight to the descriptor, past the stdio buffer: a line the output cannot take now is dropped,
  // so a full or closed pipe never blocks the main thread nor kills the host.
  return Drain(
      [](const std::string& text)
      {
        size_t done = 0;
        while (done < text.size())
        {
          const size_t n = os::WriteWithoutBlocking(STDOUT_FILENO, text.data() + done, text.size() - done);
          if (n == 0) break;
          done += n;
        }
      });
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
