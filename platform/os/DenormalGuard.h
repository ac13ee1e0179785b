#pragma once
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace os
{

// Flushes denormal results and inputs to zero while it lives, then restores the caller's mode:
// decaying filters and envelopes never fall into the slow denormal range during a process call.
class DenormalGuard
{
public:
#if defined(__SSE__)
  DenormalGuard()
    : mSaved(_mm_getcsr())
  {
    _mm_setcsr(mSaved | kFlushToZero | kDenormalsAreZero);
  }
  ~DenormalGuard() { _mm_setcsr(mSaved); }
#else
  DenormalGuard() = default;
#endif
  DenormalGuard(const DenormalGuard&) = delete;
  DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
#if defined(__SSE__)
  static constexpr unsigned kFlushToZero = 0x8000;
  static constexpr unsigned kDenormalsAreZero = 0x0040;
  unsigned mSaved;
#endif
};

} // namespace os
