#pragma once

#include <cstdint>

// A small per-engine pseudo-random generator (xorshift64*), seedable so tests can repeat a run.
// Allocation-free and lock-free; each engine owns its own.
class RandomGenerator
{
public:
  static constexpr uint64_t kDefaultSeed = 0x9E3779B97F4A7C15ull;

  explicit RandomGenerator(uint64_t seed = kDefaultSeed) { Seed(seed); }

  // A seed of 0 is replaced, since xorshift would stay at 0 for ever.
  void Seed(uint64_t seed) { mState = seed ? seed : kDefaultSeed; }

  // Uniform over all 32-bit values.
  uint32_t NextUnsigned()
  {
    mState ^= mState >> 12;
    mState ^= mState << 25;
    mState ^= mState >> 27;
    return static_cast<uint32_t>((mState * 0x2545F4914F6CDD1Dull) >> 32);
  }

  // Uniform in -1..1, both ends included.
  float NextBipolar() { return static_cast<float>(NextUnsigned() / 4294967295.0 * 2.0 - 1.0); }

private:
  uint64_t mState;
};
