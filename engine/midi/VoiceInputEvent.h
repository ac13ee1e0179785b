#pragma once

#include <cstdint>

namespace iplug
{

// Address values meaning "any".
constexpr uint8_t kAnyZone = 255;
constexpr uint8_t kAnyChannel = 255;
constexpr uint8_t kAnyKey = 255;

// Address flags narrowing the voices an event reaches.
enum EVoiceFlags : uint8_t
{
  kVoicesBusy = 1,       // only voices that are busy
  kVoicesMostRecent = 2, // only the most recently triggered voice
  kVoicesAll = 4         // every voice of the zone, whatever channel and key
};

// Which voices an event is for.
struct VoiceAddress
{
  uint8_t mZone = 0;    // 0 lower MPE zone (and everything outside MPE), 1 upper
  uint8_t mChannel = 0; // MIDI channel 0..15
  uint8_t mKey = 0;     // 0..127, kAnyKey
  uint8_t mFlags = 0;   // EVoiceFlags
};

enum EVoiceAction : int32_t
{
  kNoAction = 0,
  kNoteOnAction,
  kNoteOffAction,
  kPitchBendAction,
  kPressureAction,
  kTimbreAction,
  kSustainAction,
  kControllerAction,
  kProgramChangeAction
};

// One event from the MIDI front end to the voice allocator, timed inside the current piece.
struct VoiceInputEvent
{
  VoiceAddress mAddress;
  int32_t mAction = kNoAction;   // EVoiceAction
  int32_t mControllerNumber = 0; // controller number, or program number for program changes
  float mValue = 0.0f;           // velocity or pressure 0..1, timbre 0..1, controller 0..1, bend in semitones
  int32_t mSampleOffset = 0;     // samples from the start of the piece
};

} // namespace iplug
