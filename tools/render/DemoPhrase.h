#pragma once
#include <cstdint>
#include <vector>

namespace render
{

struct NoteEvent
{
  double beat;  // start, in beats from the phrase's start
  double beats; // length
  int16_t key;
  double velocity; // 0..1
};

// A few chords under a melody, four bars of 4/4.
std::vector<NoteEvent> DemoPhrase();
double PhraseBeats(const std::vector<NoteEvent>& phrase);

} // namespace render
