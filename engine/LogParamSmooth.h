#pragma once

#include <array>
#include <cstdint>
#include <cstring>

// One-pole smoother over NC channels: y = target x b + y x a per sample. The coefficients are fixed
// (a 5 ms time constant at 48000 Hz) and deliberately not recomputed for other rates, so a change
// glides over the same number of samples at any rate. Audio thread; allocation-free.
template <typename T, int NC> class LogParamSmooth
{
public:
  static constexpr double kA = 0.9741597847140443;   // e^(-2 pi / 240)
  static constexpr double kB = 0.025840215285955703; // 1 - kA

  // For each sample s and channel c: rows[c][s] = the new state of channel c. Values whose exponent
  // bits are all zero (zero and subnormals) become exactly 0. A frame count of 0 or less does nothing.
  void ProcessBlock(const std::array<T, NC>& targets, T* const* rows, int nFrames)
  {
    for (int s = 0; s < nFrames; ++s)
      for (int c = 0; c < NC; ++c)
      {
        const T y = FlushSubnormal(targets[c] * T(kB) + mState[c] * T(kA));
        mState[c] = y;
        rows[c][s] = y;
      }
  }

  // True when every channel stands at the value its next sample would give: from here on the rows
  // would only repeat the states, until a target moves.
  bool Settled(const std::array<T, NC>& targets) const
  {
    for (int c = 0; c < NC; ++c)
      if (!(FlushSubnormal(targets[c] * T(kB) + mState[c] * T(kA)) == mState[c])) return false;
    return true;
  }

  T State(int channel) const { return mState[channel]; }
  // Every channel starts from these values (a reset: there is nothing to glide from).
  void SetState(const std::array<T, NC>& values) { mState = values; }

private:
  static T FlushSubnormal(T value)
  {
    static_assert(sizeof(T) == 8, "the exponent test reads 64-bit floats");
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7FF0000000000000ull) == 0 ? T(0) : value;
  }

  std::array<T, NC> mState{};
};
