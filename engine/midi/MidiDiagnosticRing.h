#pragma once

#include "framework/IPlugQueue.h"

#include <cstdint>
#include <string>

namespace iplug
{

// Diagnostic lines of the MIDI front end. The audio thread pushes fixed-size records (no text is
// formatted there); the main thread drains them and writes the lines. A push onto a full ring is
// dropped.
class MidiDiagnosticRing
{
public:
  static constexpr int kCapacity = 256;

  MidiDiagnosticRing() : mRing(kCapacity) {}

  // Audio thread.
  void PushRPN(int channel, int parameter, int value);
  void PushMPEZones(bool mpeOn, int lowerZoneSize, int upperZoneSize);

  // Main thread: hands the text of every waiting record to sink (callable taking const std::string&),
  // in order. Returns the number of records drained.
  template <typename Sink> int Drain(Sink&& sink)
  {
    int count = 0;
    Record record;
    while (mRing.Pop(record))
    {
      sink(Format(record));
      ++count;
    }
    return count;
  }
  // Main thread: writes every waiting record to standard output, dropping what it cannot take now.
  int DrainToStdout();

private:
  enum class EKind : int32_t
  {
    kRPN,
    kMPEZones
  };

  struct Record
  {
    EKind mKind = EKind::kRPN;
    int32_t mValues[3] = {};
  };

  static std::string Format(const Record& record);

  IPlugQueue<Record> mRing;
};

} // namespace iplug
