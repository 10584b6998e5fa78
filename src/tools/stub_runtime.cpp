// The few C++ runtime entry points the viewer uses, so the release stub needs no libstdc++: a
// document then loads one shared library (libc) instead of two, which halves its start-up time
// and a third of its memory. The viewer is built without exceptions, so the failures that would
// throw end the program, as they would without a handler. Single-threaded: the guards of local
// statics need no lock.
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "selfdoc: %s\n", what);
  std::abort();
}

void* allocate(std::size_t size) {
  void* block = std::malloc(size ? size : 1);
  if (!block) fail("out of memory");
  return block;
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier): these are the runtime's own names, defined here
// in its place.
namespace std {
const nothrow_t nothrow{};
[[noreturn]] void __throw_bad_alloc() {
  fail("out of memory");
}
[[noreturn]] void __throw_bad_array_new_length() {
  fail("bad array length");
}
[[noreturn]] void __throw_length_error(const char* what) {
  fail(what);
}
[[noreturn]] void __throw_logic_error(const char* what) {
  fail(what);
}
[[noreturn]] void __throw_out_of_range_fmt(const char* what, ...) {
  fail(what);
}
}  // namespace std

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size ? size : 1);
}
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete[](void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  std::free(block);
}

extern "C" int __cxa_guard_acquire(long long* guard) {
  return *reinterpret_cast<char*>(guard) == 0;
}
extern "C" void __cxa_guard_release(long long* guard) {
  *reinterpret_cast<char*>(guard) = 1;
}
// NOLINTEND(bugprone-reserved-identifier)
