/*
 * Checks the two envelope tables against their formulas, u^0.9 for the rise and (1 - u)^1.8 for
 * the fall with u = index / 128000, and that all threads share them.
 */
#include "engine/tables/EnvelopeCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

TEST(EnvelopeCurve, EndpointsAndSamples)
{
  EXPECT_EQ(kEnvelopeRiseCurve[0], 0.0f);
  EXPECT_EQ(kEnvelopeRiseCurve[128000], 1.0f);
  // One cell beyond the end repeats the end level.
  EXPECT_EQ(kEnvelopeRiseCurve[128001], 1.0f);
  EXPECT_EQ(kEnvelopeFallCurve[0], 1.0f);
  EXPECT_EQ(kEnvelopeFallCurve[128000], 0.0f);
  EXPECT_EQ(kEnvelopeFallCurve[128001], 0.0f);
  // Halfway, u = 0.5: 0.5^0.9 = 0.535887 and 0.5^1.8 = 0.287175.
  EXPECT_NEAR(kEnvelopeRiseCurve[64000], 0.535887, 1e-6);
  EXPECT_NEAR(kEnvelopeFallCurve[64000], 0.287175, 1e-6);
  for (int i : {1, 1280, 32000, 96000, 127999})
  {
    const float u = static_cast<float>(i) / 128000.0f;
    EXPECT_EQ(kEnvelopeRiseCurve[i], std::pow(u, 0.9f)) << i;
    EXPECT_EQ(kEnvelopeFallCurve[i], std::pow(1.0f - u, 1.8f)) << i;
  }
}

TEST(EnvelopeCurve, OneTableForEveryThread)
{
  std::vector<const float*> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element of the presized vector, so no lock is needed.
  for (size_t t = 0; t < seen.size(); ++t)
    threads.emplace_back([&seen, t] { seen[t] = kEnvelopeFallCurve.Data(); });
  for (std::thread& thread : threads)
    thread.join();
  for (const float* data : seen)
    EXPECT_EQ(data, kEnvelopeFallCurve.Data());
  EXPECT_NE(kEnvelopeRiseCurve.Data(), kEnvelopeFallCurve.Data());
}
