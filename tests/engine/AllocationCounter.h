#pragma once

namespace korva_test
{

// Counts the global operator new calls (and malloc, calloc and realloc outside the sanitizer builds)
// made on the constructing thread while the object lives.
// engine_tests replaces operator new and delete once (AllocationCounter.cpp); tests that need to
// count allocations use this instead of replacing them again.
class ScopedAllocationCount
{
public:
  ScopedAllocationCount();
  ~ScopedAllocationCount();
  ScopedAllocationCount(const ScopedAllocationCount&) = delete;
  ScopedAllocationCount& operator=(const ScopedAllocationCount&) = delete;

  long Count() const;

private:
  long mStartCount;
};

} // namespace korva_test
