// After its first frames the demo's loop allocates nothing: the scene, the batch, the maps and
// the draws all reuse what the first frames made. Global operator new is replaced in this
// executable alone so the count covers the system and the platform layer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "app/App.h"

namespace {

std::atomic<long> allocations{0};

}  // namespace

namespace {

void* Allocate(std::size_t size, std::size_t align) {
  ++allocations;
  if (align <= alignof(std::max_align_t)) return std::malloc(size ? size : 1);
  return std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* AllocateOrThrow(std::size_t size, std::size_t align) {
  if (void* p = Allocate(size, align)) return p;
  throw std::bad_alloc();
}

}  // namespace

// Every replaceable form, so that each new meets the matching delete (the sanitizers' runtime
// supplies any form left out, and would then see its memory given to free).
void* operator new(std::size_t n) {
  return AllocateOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
  return AllocateOrThrow(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
  return AllocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}

// GCC cannot see that these deletes pair with the news above, and warns under the sanitizers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

// One pass of App::Run's loop.
void Frame(App& app) {
  app.wnd.PumpMessages();
  app.Update();
  app.render.Flip();
  app.CountFrame(timeGetTime());
}

TEST(FrameAllocations, FramesAfterTheFirstAllocateNothing) {
  char tmpl[] = "/tmp/boxfield-alloc-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  ASSERT_EQ(
      std::system(("cp " SHADERS_DIR "/shader.hlsl " SHADERS_DIR "/swap.hlsl " + dir).c_str()), 0);
  ASSERT_EQ(chdir(dir.c_str()), 0);

  App app;
  const long atStart = allocations;
  ASSERT_TRUE(app.Start());
  // The hook is in place: building the renderer allocates.
  ASSERT_GT(allocations - atStart, 0);
  ASSERT_TRUE(app.render.VS && app.render.GS && app.render.PS && app.render.SwapPS);
  testing::internal::CaptureStdout();
  for (int i = 0; i < 3; ++i) Frame(app);

  const long before = allocations;
  for (int i = 0; i < 3; ++i) Frame(app);
  const long during = allocations - before;
  const std::string printed = testing::internal::GetCapturedStdout();

  EXPECT_EQ(during, 0);
  // The frames did draw the whole field.
  EXPECT_NE(printed.find("vRectBatch -> 18769"), std::string::npos);
  (void)chdir("/");
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
