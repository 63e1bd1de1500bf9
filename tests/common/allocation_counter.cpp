// Allocation counting for AllocationCounter: a replaced global operator new in plain builds, the sanitizer's
// allocation hooks under AddressSanitizer.
#include "common/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<std::size_t> gAllocations{0};

void noteAllocation() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

}  // namespace

#if defined(__SANITIZE_ADDRESS__)

// Exported by the sanitizer runtime; g++ ships no header that declares it.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*onMalloc)(const volatile void*, std::size_t),
                                                         void (*onFree)(const volatile void*));

namespace {

void onMalloc(const volatile void*, std::size_t) { noteAllocation(); }
void onFree(const volatile void*) {}

// Installed once, before any test runs.
[[maybe_unused]] const int gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(&onMalloc, &onFree);

}  // namespace

#else

// The replaced operators forward to malloc and free, so every new is paired with the matching delete whichever
// form the compiler picks (sized, unsized, array). Over-aligned allocations keep the library's own operators.
void* operator new(std::size_t size) {
  noteAllocation();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  noteAllocation();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif

namespace testing_support {

AllocationCounter::AllocationCounter() : start_(gAllocations.load()) {}

AllocationCounter::~AllocationCounter() = default;

std::size_t AllocationCounter::count() const { return gAllocations.load() - start_; }

}  // namespace testing_support
