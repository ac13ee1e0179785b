/*
 * Checks that records pushed into the ring as numbers come out of Drain as finished text lines in
 * the order they were pushed, with the number of lines returned. The second test runs one producer
 * and one consumer at once and reads the numbers back from the text.
 */
#include "engine/midi/MidiDiagnosticRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace
{
TEST(MidiDiagnosticRing, FormatsTheLinesInOrder)
{
  iplug::MidiDiagnosticRing ring;
  ring.PushRPN(3, 0, 256);
  ring.PushMPEZones(false, 0, 0);
  std::vector<std::string> lines;
  EXPECT_EQ(ring.Drain([&](const std::string& text) { lines.push_back(text); }), 2);
  EXPECT_EQ(lines, (std::vector<std::string>{"RPN received: channel 3, param 0, value 256\n",
                                             "MPE mode: OFF\nMPE channels: \n    lo: 0 hi 0\n"}));
  // Draining consumes the records, so a second pass finds none.
  EXPECT_EQ(ring.Drain([](const std::string&) {}), 0);

  // A full ring drops what does not fit.
  for (int i = 0; i < iplug::MidiDiagnosticRing::kCapacity + 10; ++i)
    ring.PushRPN(0, 0, i);
  EXPECT_EQ(ring.Drain([](const std::string&) {}), iplug::MidiDiagnosticRing::kCapacity);
}

// One thread pushes as the audio thread does while another drains: every record arrives whole and
// in order.
TEST(MidiDiagnosticRing, ProducerAndConsumerOnTwoThreads)
{
  iplug::MidiDiagnosticRing ring;
  constexpr int kRecords = 20000;
  std::atomic<bool> done{false};
  std::thread producer(
      [&]()
      {
        // The same i goes into all three fields, so a record mixed from two pushes shows up: 35
        // must read back as channel 3, param 35, value 35.
        for (int i = 0; i < kRecords; ++i)
          ring.PushRPN(i % 16, i, i);
        done = true;
      });

  int last = -1;
  int received = 0;
  bool ordered = true;
  auto check = [&](const std::string& text)
  {
    int channel = -1, param = -1, value = -2;
    // Numbers must rise but may skip, since a full ring drops records. The differing start values
    // -1 and -2 keep unread fields from matching.
    if (std::sscanf(text.c_str(), "RPN received: channel %d, param %d, value %d", &channel, &param, &value) !=
            3 ||
        param != value || channel != param % 16 || param <= last)
      ordered = false;
    last = param;
    ++received;
  };
  while (!done)
    ring.Drain(check);
  producer.join();
  // Picks up what was pushed between the loop's last drain and the producer's end.
  ring.Drain(check);
  EXPECT_TRUE(ordered);
  EXPECT_GT(received, 0);
}
} // namespace
