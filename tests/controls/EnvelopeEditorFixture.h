#pragma once
// An envelope editor at the operator section's place, over an envelope of its own, with helpers
// that press, drag and release as the context does.
#include "controls/IVMultistageEnvelopeControl.h"
#include "engine/patch/EnvelopeLengthRule.h"
#include "engine/patch/EnvelopeStages.h"
#include "toolkit/IColor.h"

#include <memory>

namespace controls_test
{

using namespace iplug::igraphics;

inline const IRECT kEditorRect(20, 198, 483, 316);
inline constexpr IColor kCurve(255, 250, 255, 175);

inline std::unique_ptr<IVMultistageEnvelopeControl> MakeEditor(EnvelopeStages* envelope,
                                                               const IRECT& r = kEditorRect)
{
  return std::make_unique<IVMultistageEnvelopeControl>(
      r, envelope, std::vector<ISVG>{}, std::vector<ISVG>{}, kCurve, kCurve, IColor(255, 25, 25, 25),
      IColor(180, 221, 221, 221), IColor(255, 20, 20, 20), IColor(255, 30, 30, 30),
      IColor(255, 102, 102, 102), IColor(180, 255, 255, 255));
}

// Stages of the given (start, end, ms) at 44100 Hz, sustain on at index 2, loop off.
inline EnvelopeStages MakeEnvelope(std::initializer_list<EnvelopeStageDesc> stages, int sustainIndex = 2)
{
  EnvelopeDesc desc;
  desc.mSustain = true;
  desc.mSustainIndex = sustainIndex;
  desc.mStages = stages;
  return *EnvelopeStages::BuildFromDesc(desc, 44100.f);
}

// 0 -> 1 in 100 ms, 1 -> 0.5 in 200 ms, 0.5 -> 0 in 300 ms: at zoom 0.2 the points lie at x = 24.5,
// 44.5, 84.5, 144.5 and y = 311.5, 202.5, 257, 311.5.
inline EnvelopeStages ThreeStages()
{
  return MakeEnvelope({{0.0, 1.0, 100.0}, {1.0, 0.5, 200.0}, {0.5, 0.0, 300.0}});
}

inline const IMouseMod kLeft(true, false);
inline const IMouseMod kRight(false, true);

inline void Press(IVMultistageEnvelopeControl& c, float x, float y, const IMouseMod& mod = kLeft)
{
  c.OnMouseDown(x, y, mod);
}

// A press at (x, y), a drag by (dx, dy) in steps, and the release.
inline void Drag(IVMultistageEnvelopeControl& c, float x, float y, float dx, float dy, int steps = 4)
{
  c.OnMouseDown(x, y, kLeft);
  for (int i = 1; i <= steps; ++i)
    c.OnMouseDrag(x + dx * i / steps, y + dy * i / steps, dx / steps, dy / steps, kLeft);
  c.OnMouseUp(x + dx, y + dy, kLeft);
}

inline double StageMs(const EnvelopeStages& e, int stage)
{
  return e.Stage(stage).DurationMs(e.mSampleRate);
}

// The stage obeys the length rule's limits for its direction, and its cached values match.
inline bool StageIsSound(const EnvelopeStages& e, int stage)
{
  const EnvelopeStage& s = e.Stage(stage);
  const EnvelopeLengthLimits limits = EnvelopeStageLimits(e.mSampleRate, s.IsFalling());
  return s.mLength >= limits.mMin && s.mLength <= limits.mMax && s.mStart >= 0.f && s.mStart <= 1.f &&
         s.mEnd >= 0.f && s.mEnd <= 1.f && s.mInvLength == 1.f / static_cast<float>(s.mLength) &&
         s.mSpan == std::abs(s.mEnd - s.mStart) && s.mPosition == 0;
}

} // namespace controls_test
