/*
 * Builds a fixed sixteen-beat phrase, chords first and then melody, so its events are not in time
 * order, and measures a phrase by its latest note end.
 */
#include "tools/render/DemoPhrase.h"

#include <algorithm>

namespace render
{

std::vector<NoteEvent> DemoPhrase()
{
  std::vector<NoteEvent> phrase;
  const int16_t chords[4][3] = {{48, 55, 64}, {45, 52, 60}, {41, 48, 57}, {43, 50, 59}}; // C Am F G
  for (int bar = 0; bar < 4; ++bar)
    for (int16_t key : chords[bar])
      phrase.push_back({bar * 4.0, 3.75, key, 0.6});

  const int16_t melody[] = {72, 74, 76, 79, 77, 76, 74, 72, 69, 71, 72, 76, 74, 71, 67, 72};
  for (int i = 0; i < 16; ++i)
    phrase.push_back({i * 1.0, 0.9, melody[i], 0.85});
  return phrase;
}

double PhraseBeats(const std::vector<NoteEvent>& phrase)
{
  // The built phrase gives 15.9: the melody's 15 + 0.9 passes the chords' 12 + 3.75.
  double end = 0.0;
  for (const NoteEvent& n : phrase)
    end = std::max(end, n.beat + n.beats);
  return end;
}

} // namespace render
