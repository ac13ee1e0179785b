// An AVX function outside any per-target namespace: the baseline check must name it.
#include <immintrin.h>

__attribute__((target("avx"))) void AddEightFloats(float* a, const float* b)
{
  _mm256_storeu_ps(a, _mm256_add_ps(_mm256_loadu_ps(a), _mm256_loadu_ps(b)));
}
