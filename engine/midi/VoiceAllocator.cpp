/*
 * Queues voice events in a ring and applies them in order to the voices, which are started,
 * released and given ramp targets according to key, channel and zone. For each piece,
 * ProcessEvents empties the ring and moves the ramps, and ProcessVoices then renders the voices
 * that are busy. Two index sets limit that work to voices that may sound and ramps still moving,
 * so any new trigger or target has to enter its set. The held and sustained key lists, with the
 * pedal flag, decide whether a note-off ends a note, leaves it sounding or brings back an earlier
 * key.
 */
#include "engine/midi/VoiceAllocator.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace iplug
{

namespace
{
// Octaves relative to key 69.
float OctavesFromA4(int key)
{
  // Key 69 gives 0, key 81 gives 1.0 and key 60 gives -0.75.
  return (key - 69) / 12.0f;
}

// int(seconds x rate), truncated, for rates already checked to be finite and positive.
int SamplesFor(double seconds, double sampleRate)
{
  const double samples = seconds * sampleRate;
  // Casting a double beyond int's range is undefined, so large products stop at the largest int.
  // 0.01 s at 48000 Hz gives 480.
  return samples >= 2147483647.0 ? 2147483647 : static_cast<int>(samples);
}
} // namespace

bool VoiceAllocator::KeyList::Contains(int key) const
{
  return std::find(mKeys.begin(), mKeys.begin() + mCount, key) != mKeys.begin() + mCount;
}

void VoiceAllocator::KeyList::Add(int key)
{
  // A key already listed keeps its old place, so adding it again does not make it Last().
  if (Contains(key) || mCount == static_cast<int>(mKeys.size())) return;
  mKeys[static_cast<size_t>(mCount++)] = key;
}

void VoiceAllocator::KeyList::Remove(int key)
{
  // std::remove closes the gap and keeps the order, so Last() is still the newest of the remaining
  // keys. An absent key changes nothing.
  mCount = static_cast<int>(std::remove(mKeys.begin(), mKeys.begin() + mCount, key) - mKeys.begin());
}

VoiceAllocator::VoiceAllocator() : mEventRing(kEventRingSlots), mKeyToPitchFn(&OctavesFromA4)
{
  // Room for the maximum is taken here, so adding voices never moves these arrays.
  mVoices.reserve(kMaxVoices);
  mRampProcessors.reserve(kMaxVoices);
  mVoiceZones.reserve(kMaxVoices);
  mBusyVoices.reserve(kMaxVoices);
  UpdateRampLengths();
}

void VoiceAllocator::AddVoice(SynthVoice* pVoice, uint8_t zone)
{
  // Both checks come before any change, so a throw leaves the voice and the allocator as they
  // were.
  if (NVoices() >= kMaxVoices) throw std::runtime_error("VoiceAllocator: max voices exceeded!");
  if (!pVoice) throw std::invalid_argument("VoiceAllocator: null voice");

  for (ControlRamp& input : pVoice->mInputs)
    input.Clear();
  pVoice->mZone = zone;
  pVoice->mKey = kAnyKey;
  ControlRamp* in = pVoice->mInputs;
  // The position in this array is the control's index, which Ramp() and SetRampTarget use to pick
  // a processor.
  mRampProcessors.push_back(RampProcessors{ControlRampProcessor(in[0]), ControlRampProcessor(in[1]),
                                           ControlRampProcessor(in[2]), ControlRampProcessor(in[3]),
                                           ControlRampProcessor(in[4])});
  // Kept apart from the voice's own mZone, which StartVoice overwrites with the zone of the note.
  mVoiceZones.push_back(zone);
  mVoices.push_back(pVoice);
  mBusyVoices.resize(mVoices.size());
}

bool VoiceAllocator::AddEvent(const VoiceInputEvent& event)
{
  const uint64_t next = (mWriteIndex + 1) % kEventRingSlots;
  // Equal indexes mean an empty ring, so a write that would make them equal is refused. With the
  // read index at 0 and the write index at 1024, next wraps to 0 and the event is dropped.
  if (next == mReadIndex) return false;
  mEventRing[mWriteIndex] = event;
  mWriteIndex = next;
  return true;
}

VoiceAllocator::VoiceBitsArray VoiceAllocator::VoicesMatching(const VoiceAddress& address) const
{
  VoiceBitsArray voices;
  const int n = NVoices();
  for (int i = 0; i < n; ++i)
  {
    const SynthVoice& voice = *mVoices[static_cast<size_t>(i)];
    // The zone is tested even with kVoicesAll, which skips only the channel, key and busy tests
    // below.
    if (address.mZone != kAnyZone && voice.mZone != address.mZone) continue;
    if (!(address.mFlags & kVoicesAll))
    {
      if (address.mChannel != kAnyChannel && voice.mChannel != address.mChannel) continue;
      if (address.mKey != kAnyKey && voice.mKey != address.mKey) continue;
      if ((address.mFlags & kVoicesBusy) && !voice.GetBusy()) continue;
    }
    voices.set(static_cast<size_t>(i));
  }

  if ((address.mFlags & kVoicesMostRecent) && !(address.mFlags & kVoicesAll))
  {
    int newest = -1;
    int64_t newestTime = -1;
    for (int i = 0; i < n; ++i)
    {
      const int64_t time = mVoices[static_cast<size_t>(i)]->mLastTriggeredTime;
      // The strict comparison gives a tie to the lowest index. Starting from -1 lets a voice
      // triggered at sample time 0 qualify.
      if (voices.test(static_cast<size_t>(i)) && time > newestTime)
      {
        newest = i;
        newestTime = time;
      }
    }
    voices.reset();
    if (newest >= 0) voices.set(static_cast<size_t>(newest));
  }
  return voices;
}

VoiceAllocator::VoiceBitsArray VoiceAllocator::VoicesOfZone(uint8_t zone) const
{
  VoiceBitsArray voices;
  for (int i = 0; i < NVoices(); ++i)
    if (mVoiceZones[static_cast<size_t>(i)] == zone) voices.set(static_cast<size_t>(i));
  return voices;
}

void VoiceAllocator::ProcessEvents(int pieceLength, int64_t sampleTime)
{
  // Events go first, so that targets they set already move during this piece.
  HandleEvents(sampleTime);
  mMovingRamps.Filter(
      [&](int index)
      {
        // Undoes the index made in SetRampTarget: with five controls, voice 3 and control 2 are
        // stored as 17, and 17 / 5 and 17 % 5 give them back.
        ControlRampProcessor& processor = Ramp(index / kNumVoiceControls, index % kNumVoiceControls);
        processor.Process(pieceLength);
        return !processor.Idle();
      });
}

void VoiceAllocator::SetRampTarget(int voice, int control, double target, int length, int startOffset)
{
  Ramp(voice, control).SetTarget(target, length, startOffset);
  // Without this entry ProcessEvents would never move the ramp towards its new target.
  mMovingRamps.Insert(voice * kNumVoiceControls + control);
}

bool VoiceAllocator::AnyBusyVoice()
{
  bool any = false;
  mLiveVoices.Filter(
      [&](int i)
      {
        // Once one busy voice is found the rest stay in the set unasked; those before it that are
        // idle and cannot sound again have been dropped.
        if (any) return true;
        const SynthVoice& voice = *mVoices[static_cast<size_t>(i)];
        any = voice.GetBusy();
        return any || voice.CanSoundAgain();
      });
  return any;
}

void VoiceAllocator::HandleEvents(int64_t sampleTime)
{
  while (mReadIndex != mWriteIndex)
  {
    const VoiceInputEvent event = mEventRing[mReadIndex];
    mReadIndex = (mReadIndex + 1) % kEventRingSlots;

    switch (event.mAction)
    {
    case kNoteOnAction:
      NoteOn(event, sampleTime);
      break;
    case kNoteOffAction:
      // This form ignores the event's zone, channel and sample offset: every voice stops at the
      // start of the piece, and the keys and pedal are cleared too.
      if (event.mAddress.mFlags & kVoicesAll)
        StopAllVoices();
      else
        NoteOff(event, sampleTime);
      break;
    case kPitchBendAction:
      SetControlTarget(VoicesMatching(event.mAddress), kVoiceControlPitchBend, event.mValue);
      break;
    case kPressureAction:
      SetControlTarget(VoicesMatching(event.mAddress), kVoiceControlPressure, event.mValue);
      break;
    case kTimbreAction:
      SetControlTarget(VoicesMatching(event.mAddress), kVoiceControlTimbre, event.mValue);
      break;
    case kSustainAction:
      // One flag serves all channels and zones. Values from 0.5 up count as down.
      mSustainPedalDown = event.mValue >= 0.5f;
      if (!mSustainPedalDown) ReleaseSustainedKeys(event);
      break;
    case kControllerAction:
    {
      const VoiceBitsArray voices = VoicesMatching(event.mAddress);
      for (int i = 0; i < NVoices(); ++i)
        if (voices.test(static_cast<size_t>(i)))
          mVoices[static_cast<size_t>(i)]->SetControl(event.mControllerNumber, event.mValue);
      break;
    }
    case kProgramChangeAction:
    {
      const VoiceBitsArray voices = VoicesMatching(event.mAddress);
      for (int i = 0; i < NVoices(); ++i)
        if (voices.test(static_cast<size_t>(i)))
          mVoices[static_cast<size_t>(i)]->SetProgramNumber(event.mControllerNumber);
      break;
    }
    default:
      break;
    }
  }
}

void VoiceAllocator::ProcessVoices(double** inputs, double** outputs, int nInputs, int nOutputs, int startIdx,
                                   int pieceLength)
{
  int busy = 0;
  mLiveVoices.Filter(
      [&](int i)
      {
        SynthVoice* pVoice = mVoices[static_cast<size_t>(i)];
        // An idle voice stays in the set only while it can sound again; otherwise it is not asked
        // until StartVoice inserts it anew.
        if (!pVoice->GetBusy()) return pVoice->CanSoundAgain();
        if (mBatchRenderer)
          mBusyVoices[static_cast<size_t>(busy++)] = pVoice;
        else
          pVoice->ProcessSamplesAccumulating(inputs, outputs, nInputs, nOutputs, startIdx, pieceLength);
        return true;
      });
  // The count rises only when a batch renderer is set, so the pointer is not null here.
  if (busy > 0)
    mBatchRenderer->RenderVoices(mBusyVoices.data(), busy, inputs, outputs, nInputs, nOutputs, startIdx,
                                 pieceLength);
}

void VoiceAllocator::SetControlTarget(const VoiceBitsArray& voices, int control, float value)
{
  for (int i = 0; i < NVoices(); ++i)
    if (voices.test(static_cast<size_t>(i))) SetRampTarget(i, control, value, mControlRampSamples, 0);
}

void VoiceAllocator::ReleaseSustainedKeys(const VoiceInputEvent& event)
{
  // Sustained keys that are down again keep sounding.
  KeyList stillHeld;
  // NoteOn lists keys here even with the pedal up, so the list can include keys still pressed.
  // With 60 and 64 listed and only 64 held, 60 is stopped and 64 stays listed.
  for (int i = 0; i < mSustainedKeys.Size(); ++i)
  {
    const int key = mSustainedKeys[i];
    if (mHeldKeys.Contains(key))
    {
      stillHeld.Add(key);
      continue;
    }
    // One pedal for every zone: what it held ends in every zone.
    VoiceAddress address;
    address.mZone = kAnyZone;
    address.mChannel = kAnyChannel;
    address.mKey = static_cast<uint8_t>(key);
    StopVoices(VoicesMatching(address), event.mSampleOffset);
  }
  mSustainedKeys = stillHeld;
}

float VoiceAllocator::KeyToPitch(int key) const
{
  // The cast drops the fraction of the offset towards zero: 1.9 shifts by one key, -0.5 by none.
  return mKeyToPitchFn(key + static_cast<int>(mPitchOffset));
}

void VoiceAllocator::StartVoice(int voice, const VoiceInputEvent& event, int key, float pitch, float velocity,
                                int64_t sampleTime)
{
  SynthVoice& v = *mVoices[static_cast<size_t>(voice)];
  const int offset = event.mSampleOffset;
  SetRampTarget(voice, kVoiceControlGate, velocity, 1, offset);
  // A glide time of 0 gives 0 samples, raised here to a ramp of one sample, the same length as the
  // gate's.
  SetRampTarget(voice, kVoiceControlPitch, pitch, std::max(1, mPitchGlideSamples), offset);
  mLiveVoices.Insert(voice);
  // This is the start of the piece, not the event's own offset, so notes started in one piece
  // share the same time.
  v.mLastTriggeredTime = sampleTime;
  // The voice takes the note's zone, so that an upper-zone note is found again by its note-off.
  v.mZone = event.mAddress.mZone;
  v.mChannel = event.mAddress.mChannel;
  // On a monophonic retrigger this key differs from the event's, which names the key just
  // released.
  v.mKey = static_cast<uint8_t>(key);
  v.mGain = 1.0;
  v.Trigger(velocity, false);
}

void VoiceAllocator::StopVoice(int voice, int offset)
{
  SynthVoice& v = *mVoices[static_cast<size_t>(voice)];
  SetRampTarget(voice, kVoiceControlGate, 0.0, 1, offset);
  // With its key gone, a later note-off or pedal-up no longer matches this voice while it fades.
  // It stays in mLiveVoices so that its release is still rendered.
  v.mKey = kAnyKey;
  v.Release();
}

void VoiceAllocator::StopVoices(const VoiceBitsArray& voices, int offset)
{
  for (int i = 0; i < NVoices(); ++i)
    if (voices.test(static_cast<size_t>(i))) StopVoice(i, offset);
}

void VoiceAllocator::StopAllVoices()
{
  mHeldKeys.Clear();
  mSustainedKeys.Clear();
  mSustainPedalDown = false;
  for (int i = 0; i < NVoices(); ++i)
    StopVoice(i, 0);
}

int VoiceAllocator::FindPolyphonicVoice(int64_t sampleTime) const
{
  const int n = NVoices();
  for (int i = 0; i < n; ++i)
  {
    // The search wraps around: with 4 voices and mRotateIndex 3 the order is 3, 0, 1, 2.
    const int candidate = (mRotateIndex + i) % n;
    if (!mLiveVoices.Contains(candidate) || !mVoices[static_cast<size_t>(candidate)]->GetBusy())
      return candidate;
  }

  // Every voice is busy: steal the one triggered longest ago, before this piece.
  int oldest = 0;
  // Only times before this piece count, so a note started in the same piece is not stolen while an
  // older one exists. Times 100, 40 and 70 at sampleTime 200 pick voice 1; if none is earlier,
  // voice 0 is taken.
  int64_t oldestTime = sampleTime;
  for (int i = 0; i < n; ++i)
  {
    const int64_t time = mVoices[static_cast<size_t>(i)]->mLastTriggeredTime;
    if (time < oldestTime)
    {
      oldest = i;
      oldestTime = time;
    }
  }
  return oldest;
}

void VoiceAllocator::NoteOn(const VoiceInputEvent& event, int64_t sampleTime)
{
  // Without voices the modulo by NVoices() further down would divide by zero.
  if (mVoices.empty()) return;
  const int key = event.mAddress.mKey;
  const float pitch = KeyToPitch(key);
  const float velocity = event.mValue;

  if (GetMode() == kPolyphonic)
  {
    const int voice = FindPolyphonicVoice(sampleTime);
    if (mRotateVoices) mRotateIndex = (voice + 1) % NVoices();
    StartVoice(voice, event, key, pitch, velocity, sampleTime);
  }
  else
  {
    const VoiceBitsArray voices = VoicesOfZone(event.mAddress.mZone);
    for (int i = 0; i < NVoices(); ++i)
      if (voices.test(static_cast<size_t>(i))) StartVoice(i, event, key, pitch, velocity, sampleTime);
    // Together with the Add at the end, this leaves only the newest key for the pedal to sustain
    // in monophonic mode.
    mSustainedKeys.Clear();
  }

  if (!mHeldKeys.Contains(key))
  {
    mHeldKeys.Add(key);
    // RetriggerMono plays at this velocity. Keys struck at 0.8 and 0.5 leave 0.5, which lasts
    // until a note-off leaves no key held.
    mMinHeldVelocity = std::min(mMinHeldVelocity, velocity);
  }
  mSustainedKeys.Add(key);
}

void VoiceAllocator::NoteOff(const VoiceInputEvent& event, int64_t sampleTime)
{
  const int key = event.mAddress.mKey;
  const bool mono = GetMode() == kMonophonic;
  mHeldKeys.Remove(key);

  if (mHeldKeys.Empty())
  {
    mMinHeldVelocity = 1.0f;
    if (mono)
    {
      if (!mSustainPedalDown)
      {
        // No key is held in any zone: every voice stops, whichever zone it was triggered in.
        VoiceAddress all;
        all.mZone = kAnyZone;
        all.mFlags = kVoicesAll;
        StopVoices(VoicesMatching(all), event.mSampleOffset);
        return;
      }
      // The pedal keeps the note going. Voice 0 stands for what is sounding, and a retrigger
      // happens only when it plays another key than the last sustained one.
      if (!mSustainedKeys.Empty() && mVoices.size() > 0 && mSustainedKeys.Last() != mVoices[0]->mKey)
        RetriggerMono(event, mSustainedKeys.Last(), sampleTime);
      return;
    }
  }

  if (!mono)
  {
    // The note keeps sounding until the pedal goes up; its key must be among the sustained ones
    // then, even when a note-off of the same key on another channel took it off the list before.
    if (mSustainPedalDown)
    {
      mSustainedKeys.Add(key);
      return;
    }
    // Channel and key name the note: an MPE zone change since its note-on must not leave it hanging.
    VoiceAddress address = event.mAddress;
    address.mZone = kAnyZone;
    // With no flags, every voice playing this key on this channel stops, not just the newest.
    address.mFlags = 0;
    StopVoices(VoicesMatching(address), event.mSampleOffset);
    mSustainedKeys.Remove(key);
    return;
  }

  // The list cannot be empty here, because that case returned above for monophonic mode. Holding
  // 60 then 64 and releasing 64 goes back to 60; releasing 60 instead leaves 64 sounding
  // untouched.
  const int last = mHeldKeys.Last();
  if (!mVoices.empty() && mVoices[0]->mKey == last) return;
  if (mSustainPedalDown)
  {
    // The sustained list follows the key about to sound, so that lifting the pedal finds the
    // voices by that key.
    mSustainedKeys.Clear();
    mSustainedKeys.Add(last);
  }
  RetriggerMono(event, last, sampleTime);
}

void VoiceAllocator::RetriggerMono(const VoiceInputEvent& event, int key, int64_t sampleTime)
{
  const float pitch = KeyToPitch(key);
  const VoiceBitsArray voices = VoicesOfZone(event.mAddress.mZone);
  // The event is a note-off, so the velocity comes from the held keys and not from its value.
  for (int i = 0; i < NVoices(); ++i)
    if (voices.test(static_cast<size_t>(i))) StartVoice(i, event, key, pitch, mMinHeldVelocity, sampleTime);
}

void VoiceAllocator::ClearVoices()
{
  StopAllVoices();
  for (RampProcessors& processors : mRampProcessors)
    for (ControlRampProcessor& processor : processors)
      processor.Finish();
  mMovingRamps.Clear();
  for (int i = 0; i < NVoices(); ++i)
  {
    SynthVoice& voice = *mVoices[static_cast<size_t>(i)];
    voice.mGain = 0.0;
    voice.mZone = mVoiceZones[static_cast<size_t>(i)];
  }
}

void VoiceAllocator::SetSampleRate(double sampleRate)
{
  // A rejected rate leaves the previous one in force, which keeps SamplesFor's precondition. Ramp
  // lengths follow a new rate only after UpdateRampLengths.
  if (std::isfinite(sampleRate) && sampleRate > 0.0) mSampleRate = sampleRate;
}

void VoiceAllocator::UpdateRampLengths()
{
  mPitchGlideSamples = SamplesFor(mPitchGlideTime, mSampleRate);
  mControlRampSamples = SamplesFor(mControlRampTime, mSampleRate);
}

} // namespace iplug
