#pragma once

#include "engine/effects/ChorusStage.h"
#include "engine/effects/DacFilter.h"
#include "engine/effects/DacQuantiser.h"
#include "engine/effects/DelayLine.h"
#include "engine/effects/GlobalEffectSettings.h"
#include "engine/effects/GlobalEffectsKernel.h"
#include "engine/effects/PingPongDelay.h"
#include "engine/effects/Reverb.h"

#include <array>
#include <cstdint>
#include <memory>

// The engine's global chain over the summed voices, per sample: two chorus stages and the distortion
// on the one summed channel, the mono and ping-pong delays that spread it to left and right, the
// reverb, the "Vintage DAC Emulation" and the output gain. One engine owns one; all its state (the
// DAC emulation's hold counters too) is that engine's own.
//
// Threads: construction and Reset on the main thread, not processing (they allocate); Process and
// ClearReverbLines on the audio thread (or the main thread while not processing). A Reset at the
// integer rate the chain already runs at only clears and allocates nothing: the engine's reset on
// the audio thread relies on it. Cell is what the delays' and the reverb's lines hold: float in the
// engine, double for the reference its difference is measured against. The float chain runs in the widest
// vector unit the processor has, chosen at construction: the same arithmetic on every unit, to the bit.
template <typename Cell> class BasicGlobalEffectsChain
{
public:
  static constexpr int kDacHoldSamples = 6; // a new value every 6 samples
  static constexpr double kDacSteps = DacQuantiser::kSteps;
  static constexpr double kDacKnee = DacQuantiser::kKnee;
  static constexpr int kSliceSize = 64; // samples run stage after stage

  // Sample and hold of the DAC emulation, per channel.
  struct DacHold
  {
    int32_t mCounter = 0;
    double mHeld = 0.0;
    double mQuantised = 0.0; // mHeld on the 12-bit steps, soft-limited
  };

  // The chorus stages are built for sampleRate (Hz, as an integer rate). Main thread: the first
  // chain built runs the processor check.
  explicit BasicGlobalEffectsChain(double sampleRate);

  // For sampleRate (Hz, above 0): the DAC filters' coefficient; the chorus stages rebuilt (cleared,
  // depth kept) when the integer rate changed; the delays cleared and given their times again; the
  // reverb's predelay cleared, its tick step, predelay and damping for the rate.
  void Reset(double sampleRate, const GlobalEffectSettings& settings);

  // Runs the chain on left[0..nFrames): left holds the voices' sum on entry; on return left and
  // right (may be null) hold the chain's output times gain[i]. The settings are taken at the start.
  void Process(const GlobalEffectSettings& settings, bool reverbOn, bool dacOn, double* left, double* right,
               const double* gain, int nFrames);

  // Process's work after taking the settings, inline so that each vector unit's kernel compiles its
  // own copy of it (GlobalEffectsKernel): call Process. VectorBytes: the unit's widest register.
  template <int VectorBytes = 16>
  void ProcessSlices(const GlobalEffectSettings& settings, bool reverbOn, bool dacOn, double* left,
                     double* right, const double* gain, int nFrames);

  // The vector unit the float chain runs in, e.g. "AVX2".
  const char* Target() const { return mKernel.mTarget; }

  // The preset load's fresh start for the reverb: zeroes its lines.
  void ClearReverbLines() { mReverb.ClearLines(); }

  const ChorusStage& GetChorus(int stage) const { return *mChorus[size_t(stage & 1)]; }
  const BasicDelayLine<Cell>& GetDelay() const { return mDelay; }
  const BasicPingPongDelay<Cell>& GetPingPong() const { return mPingPong; }
  const BasicReverb<Cell>& GetReverb() const { return mReverb; }
  const DacFilter& GetDacFilter(int channel) const { return mDac[size_t(channel & 1)]; }
  const DacHold& GetDacHold(int channel) const { return mDacHold[size_t(channel & 1)]; }

private:
  // Every x[i] is +0 (shift = 0) or, with shift = 1, +0 or -0.
  static bool AllZero(const double* x, int n, int shift = 1);
  void BuildChorus(int32_t rate, const GlobalEffectSettings::Chorus& settings);
  void TakeSettings(const GlobalEffectSettings& settings);
  // n samples of in (n <= kSliceSize) into outL and outR (outL may be in, outR mSliceWet), through
  // mSliceLeft and mSliceRight.
  template <int VectorBytes>
  void ProcessSlice(const GlobalEffectSettings& settings, bool reverbOn, bool dacOn, const double* in,
                    const double* gain, int n, double* outL, double* outR);
  // True when the slice in[0 .. n) is +0 throughout and every stage it passes turns that into +0
  // (chorus, reverb and DAC off, the delay lines silent): the lines move on by n, nothing else runs.
  bool PassSilence(const GlobalEffectSettings& settings, bool reverbOn, bool dacOn, const double* in, int n);
  // Chorus stages, distortion, delays' mix, reverb and DAC all off: the chain only feeds the delays'
  // lines and applies the gain (PassDry).
  static bool EveryEffectOff(const GlobalEffectSettings& settings, bool reverbOn, bool dacOn);
  void PassDry(const GlobalEffectSettings::Delay& delay, double* left, double* right, const double* gain,
               int nFrames);
  // The mono and ping-pong delays from l[0 .. n) into l and r, mixed by the ping-pong width.
  void RunDelays(const GlobalEffectSettings::Delay& delay, double* l, double* r, int n);
  // With every mix at 0: RunDelays and the gain, the lines fed without forming the delays' mix.
  bool FeedDelays(const GlobalEffectSettings::Delay& delay, double* l, double* r, const double* gain, int n);
  // The DAC emulation of one channel over x[0 .. n), in place.
  void RunDac(int channel, double* x, int n);
  // The DAC emulation of both channels side by side from l and r, times gain, into outL and outR;
  // false when their holds differ, which leaves it to the one above.
  bool RunDac(const double* l, const double* r, const double* gain, double* outL, double* outR, int n);

  GlobalEffectsKernel mKernel;
  std::array<std::unique_ptr<ChorusStage>, 2> mChorus;
  int32_t mChorusRate = 0;
  BasicDelayLine<Cell> mDelay;
  BasicPingPongDelay<Cell> mPingPong;
  BasicReverb<Cell> mReverb;
  std::array<DacFilter, 2> mDac{};
  std::array<DacHold, 2> mDacHold{};
  std::array<double, kSliceSize> mSliceLeft{};
  std::array<double, kSliceSize> mSliceRight{};
  // The chorus stages' sum, or stage one's output when both run; later a right output no one takes.
  std::array<double, kSliceSize> mSliceWet{};
  std::array<double, kSliceSize> mSliceWetTwo{}; // stage two's output when both run
};

using GlobalEffectsChain = BasicGlobalEffectsChain<float>;
