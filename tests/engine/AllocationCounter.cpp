/*
 * Replaces the program's operator new and delete and, outside the sanitizer builds, malloc, calloc
 * and realloc, so that each such allocation passes through CountOne. That adds to one process-wide
 * total, but only while the calling thread has its flag set. A ScopedAllocationCount notes the
 * total, sets the flag for its thread and reports how far the total has moved since.
 */
#include "AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// The C allocator is counted too (a queue that grows with realloc allocates as surely as new does):
// these replace the C library's entry points for the whole test program. The sanitizers bring
// allocators of their own, so there only operator new is counted.
#define KORVA_COUNT_C_ALLOCATIONS 1
// glibc's own names for its allocator, still reachable once malloc itself is replaced. A
// replacement that called malloc would call itself without end.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t n, std::size_t size);
extern "C" void* __libc_realloc(void* p, std::size_t size);
#endif

namespace
{
// Per thread, so a thread without a live counter adds nothing. The constant initialiser means that
// reading it inside malloc runs no set-up code.
thread_local bool tCounting = false;
std::atomic<long> gAllocations{0};

void CountOne()
{
  // Relaxed order is enough: the total is a bare number and no other data is published through it.
  if (tCounting) gAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* Allocate(std::size_t size)
{
  CountOne();
#ifdef KORVA_COUNT_C_ALLOCATIONS
  // Bypasses the malloc below, which would count the same new a second time. Size 0 becomes 1
  // because operator new must not return null, as malloc(0) may.
  void* p = __libc_malloc(size > 0 ? size : 1);
#else
  void* p = std::malloc(size > 0 ? size : 1);
#endif
  if (!p) throw std::bad_alloc();
  return p;
}

void* AllocateAligned(std::size_t size, std::align_val_t align)
{
  CountOne();
  const std::size_t alignment = static_cast<std::size_t>(align);
  // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 give 35 / 16 * 16 =
  // 32. Size 0 gives 0, which the next line raises to one whole alignment.
  const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
  void* p = std::aligned_alloc(alignment, rounded > 0 ? rounded : alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
} // namespace

#ifdef KORVA_COUNT_C_ALLOCATIONS
extern "C" void* malloc(std::size_t size)
{
  CountOne();
  return __libc_malloc(size);
}
extern "C" void* calloc(std::size_t n, std::size_t size)
{
  CountOne();
  return __libc_calloc(n, size);
}
extern "C" void* realloc(void* p, std::size_t size)
{
  // Counts the call itself, even if the block is resized in place.
  CountOne();
  return __libc_realloc(p, size);
}
#endif

namespace korva_test
{
ScopedAllocationCount::ScopedAllocationCount() : mStartCount(gAllocations.load())
{
  tCounting = true;
}

ScopedAllocationCount::~ScopedAllocationCount()
{
  tCounting = false;
}

long ScopedAllocationCount::Count() const
{
  return gAllocations.load() - mStartCount;
}
} // namespace korva_test

void* operator new(std::size_t size)
{
  return Allocate(size);
}
void* operator new[](std::size_t size)
{
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
  // Allocate reports failure by throwing, and the nothrow form must return null instead.
  try
  {
    return Allocate(size);
  }
  catch (...)
  {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
  try
  {
    return Allocate(size);
  }
  catch (...)
  {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t align)
{
  return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align)
{
  return AllocateAligned(size, align);
}

// Every delete form ends in free, which takes blocks from malloc and aligned_alloc alike, so size
// and alignment can be ignored.
void operator delete(void* p) noexcept
{
  std::free(p);
}
void operator delete[](void* p) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
  std::free(p);
}
