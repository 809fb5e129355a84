/*
 * Keeps a running maximum of requested block sizes in one atomic, g_largest, which a test resets
 * before the work it measures and reads afterwards. Under AddressSanitizer the sanitizer's malloc
 * hook feeds it; otherwise the replaced allocation functions do, each noting the size before
 * handing the request on, so a request that then fails counts too.
 */
#include "tests/support/allocation/largest_allocation.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEVORA_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TEVORA_TEST_ASAN 1
#endif

#ifdef TEVORA_TEST_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

std::atomic<std::size_t> g_largest{0};

void Note(std::size_t size) {
  std::size_t seen = g_largest.load(std::memory_order_relaxed);
  // A failed exchange reloads seen, so the test runs again on the newer value: with size 100 and
  // seen 40, another thread storing 200 makes seen 200 and ends the loop without lowering the
  // maximum.
  while (size > seen && !g_largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
  }
}

#ifdef TEVORA_TEST_ASAN
void OnMalloc(const volatile void*, std::size_t size) { Note(size); }
void OnFree(const volatile void*) {}
// The comma expression installs the hooks as this constant is initialised, ahead of main.
const bool g_hooked = (__sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree), true);
#endif

}  // namespace

#ifndef TEVORA_TEST_ASAN
// The test program's own posix_memalign and realloc come ahead of the C
// library's for every library it loads; they note the size and pass on.
extern "C" int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
  using Function = int (*)(void**, std::size_t, std::size_t);
  // RTLD_NEXT skips this definition and finds the one behind it; a call by plain name would come
  // back here and recurse.
  static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "posix_memalign"));
  Note(size);
  return next(out, alignment, size);
}

extern "C" void* realloc(void* block, std::size_t size) {
  using Function = void* (*)(void*, std::size_t);
  static const auto next = reinterpret_cast<Function>(dlsym(RTLD_NEXT, "realloc"));
  Note(size);
  return next(block, size);
}

// new and delete of the program, replaced as the language allows.
void* operator new(std::size_t size) {
  Note(size);
  // malloc(0) may return null, which new may not, so a request for zero bytes takes one.
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// Blocks from the new above come from malloc, so free is their match.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#endif

namespace testsupport {

void ResetLargestAllocation() {
#ifdef TEVORA_TEST_ASAN
  (void)g_hooked;
#endif
  g_largest.store(0);
}
std::size_t LargestAllocation() { return g_largest.load(); }

}  // namespace testsupport
