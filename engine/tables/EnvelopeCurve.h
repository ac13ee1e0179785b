#pragma once

// The process-wide curve tables that shape envelope stages: 128002 floats each, entry i for
// i = 0..128000 is (i / 128000)^0.9 (rise) or (1 - i / 128000)^1.8 (fall), entry 128001 repeats
// entry 128000. Built once on first use (thread-safe) and never changed afterwards.
class EnvelopeCurve
{
public:
  enum class EShape
  {
    kRise,
    kFall
  };

  static constexpr int kSteps = 128000; // index = position within the stage x kSteps
  static constexpr int kSize = kSteps + 2;

  constexpr explicit EnvelopeCurve(EShape shape) : mShape(shape) {}

  // The table's kSize entries; builds it on the first call. Cache the pointer off the audio thread.
  const float* Data() const;
  float operator[](int index) const { return Data()[index]; }

private:
  EShape mShape;
};

inline constexpr EnvelopeCurve kEnvelopeRiseCurve{EnvelopeCurve::EShape::kRise};
inline constexpr EnvelopeCurve kEnvelopeFallCurve{EnvelopeCurve::EShape::kFall};

// Builds both tables now (construction of a plug-in instance), so no note ever builds them.
void BuildEnvelopeCurves();
