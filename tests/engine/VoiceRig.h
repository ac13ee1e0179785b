#pragma once

#include "engine/voice/KorvaVoice.h"
#include "engine/tables/SharedTableRegistry.h"
#include "engine/voice/VoiceFilter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <memory>
#include <numbers>
#include <vector>

// A patch, the engine's shared voice state and voices rendered directly, as the allocator would: blocks of
// 128 samples in four calls of 32, with smoothed-level rows that hold each operator's patch level.
class VoiceRig
{
public:
  static constexpr int kBlock = 128;
  static constexpr int kPiece = 32;

  explicit VoiceRig(int sampleRate = 48000, int voiceCount = 1)
      : mTables(SharedTableRegistry::AcquireWavetables(sampleRate))
  {
    mPatch.SetSampleRate(float(sampleRate));
    mState.mPatch = &mPatch;
    mState.mWavetables = mTables.get();
    mState.mSampleRate = float(sampleRate);
    mState.mTableStep = 8192.0f / float(sampleRate);
    mState.mVoiceCount = voiceCount;
    for (int v = 0; v < voiceCount; ++v)
      mVoices.push_back(std::make_unique<KorvaVoice>(mState, v));
    for (auto& row : mRowStorage)
      row.assign(kBlock, 0.0);
    for (int r = 0; r < 5; ++r)
      mRows[r] = mRowStorage[r].data();
    mLeft.assign(kBlock, 0.0);
    mRight.assign(kBlock, 0.0);
    mOutputs = {mLeft.data(), mRight.data()};
  }

  PatchModel& Patch() { return mPatch; }
  VoiceSharedState& State() { return mState; }
  KorvaVoice& Voice(int v = 0) { return *mVoices[v]; }
  int Rate() const { return mTables->SampleRate(); }

  // Renders frames samples of one voice (a multiple of kBlock is exact; the rest is cut); returns channel 0
  // and checks channel 1 carries the same values.
  std::vector<double> Render(int frames, double pitchBend = 0.0, int voice = 0)
  {
    std::vector<double> out;
    out.reserve(frames);
    for (int done = 0; done < frames; done += kBlock)
    {
      RenderBlock(pitchBend, voice);
      for (int i = 0; i < kBlock && done + i < frames; ++i)
      {
        if (mLeft[i] != mRight[i]) mChannelsDiffer = true;
        out.push_back(mLeft[i]);
      }
    }
    return out;
  }

  // One block into the rig's own channels, without collecting it (allocation-free).
  void RenderBlock(double pitchBend = 0.0, int voice = 0)
  {
    PrepareBlock();
    const VoicePieceInputs inputs{mRows.data(), mUseRows ? 5 : 0, pitchBend, 1.0};
    for (int start = 0; start < kBlock; start += kPiece)
      mVoices[voice]->RenderPiece(inputs, mOutputs.data(), 2, start, kPiece);
  }

  // Level rows refilled from the patch and both channels cleared, for a block rendered by someone else.
  void PrepareBlock()
  {
    for (int k = 0; k < kNumOperators; ++k)
    {
      std::vector<double>& row = mRowStorage[KorvaVoice::kFirstLevelRow + k];
      std::fill(row.begin(), row.end(), mPatch.mOperators[k].mLevel);
    }
    std::fill(mLeft.begin(), mLeft.end(), 0.0);
    std::fill(mRight.begin(), mRight.end(), 0.0);
  }
  double** Rows() { return mRows.data(); }
  double** Outputs() { return mOutputs.data(); }
  const std::vector<double>& Left() const { return mLeft; }

  void UseRows(bool use) { mUseRows = use; }
  bool ChannelsDiffer() const { return mChannelsDiffer; }

private:
  PatchModel mPatch;
  std::shared_ptr<const WavetableSet> mTables;
  VoiceSharedState mState;
  std::vector<std::unique_ptr<KorvaVoice>> mVoices;
  std::array<std::vector<double>, 5> mRowStorage;
  std::array<double*, 5> mRows{};
  std::vector<double> mLeft, mRight;
  std::array<double*, 2> mOutputs{};
  bool mUseRows = true;
  bool mChannelsDiffer = false;
};

// x through the voice filter as the patch sets it (type, cutoff, no modulation, resonance 0), in calls of
// 32 samples like the voice: what a voice's dry signal becomes at its output.
inline std::vector<double> FilteredLikeTheVoice(const std::vector<double>& x, const PatchModel& patch,
                                                int rate)
{
  VoiceFilter filter;
  filter.SetSampleRate(float(rate));
  filter.SetType(patch.mFilterType);
  std::vector<double> out(x.size());
  for (size_t first = 0; first < x.size(); first += VoiceRig::kPiece)
  {
    const size_t count = std::min<size_t>(VoiceRig::kPiece, x.size() - first);
    float piece[VoiceRig::kPiece];
    for (size_t i = 0; i < count; ++i)
      piece[i] = float(x[first + i]);
    filter.SetUp(patch.mFilterType, patch.mCutoff, 0.0f, 0.0f);
    filter.Process(piece, int(count));
    for (size_t i = 0; i < count; ++i)
      out[first + i] = piece[i];
  }
  return out;
}

// The voice filter's gain for a steady sine of hz, as the patch sets the filter.
inline double VoiceFilterGain(double hz, const PatchModel& patch, int rate)
{
  std::vector<double> sine(size_t(rate) / 2);
  for (size_t i = 0; i < sine.size(); ++i)
    sine[i] = 0.1 * std::sin(2.0 * std::numbers::pi * hz * double(i) / rate);
  const std::vector<double> out = FilteredLikeTheVoice(sine, patch, rate);
  double peak = 0.0;
  for (size_t i = out.size() / 2; i < out.size(); ++i)
    peak = std::max(peak, std::fabs(out[i]));
  return peak / 0.1;
}

// Frequency from the mean period between rising zero crossings (linear interpolation between samples).
inline double ZeroCrossingFrequency(const std::vector<double>& x, int rate, size_t from = 0)
{
  double first = -1.0, last = -1.0;
  int count = 0;
  for (size_t i = from + 1; i < x.size(); ++i)
  {
    if (x[i - 1] < 0.0 && x[i] >= 0.0)
    {
      const double t = double(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
      if (first < 0.0) first = t;
      last = t;
      ++count;
    }
  }
  return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

// Amplitude of the sinusoid at hz in x[from .. from + length), through a Blackman-Harris window (side lobes
// below -92 dB), so a line elsewhere does not leak into the reading.
inline double LineAmplitude(const std::vector<double>& x, int rate, double hz, size_t from, size_t length)
{
  constexpr double a0 = 0.35875, a1 = 0.48829, a2 = 0.14128, a3 = 0.01168;
  const double twoPi = 2.0 * std::numbers::pi;
  std::complex<double> sum = 0.0;
  double windowSum = 0.0;
  const std::complex<double> step = std::polar(1.0, -twoPi * hz / rate);
  std::complex<double> rotor = 1.0;
  for (size_t n = 0; n < length; ++n)
  {
    const double u = twoPi * double(n) / double(length - 1);
    const double w = a0 - a1 * std::cos(u) + a2 * std::cos(2 * u) - a3 * std::cos(3 * u);
    sum += w * x[from + n] * rotor;
    rotor *= step;
    windowSum += w;
  }
  return 2.0 * std::abs(sum) / windowSum;
}

// Where the line near hz peaks: a parabola through the log amplitudes at hz - 0.5, hz and hz + 0.5 Hz.
inline double LinePeakFrequency(const std::vector<double>& x, int rate, double hz, size_t from, size_t length)
{
  const double below = std::log(LineAmplitude(x, rate, hz - 0.5, from, length));
  const double at = std::log(LineAmplitude(x, rate, hz, from, length));
  const double above = std::log(LineAmplitude(x, rate, hz + 0.5, from, length));
  return hz + 0.5 * 0.5 * (below - above) / (below - 2.0 * at + above);
}
