// The OpenGL surface of a window: what the Direct3D layer's device gets when it makes its
// context current on plat::SdlWindowOf.
#include <windows.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include "platform/win32/test_window.h"
#include "win32/sdl_window.h"

namespace win32_test {
namespace {

using GlSurfaceTest = WindowTest;

TEST_F(GlSurfaceTest, WindowTakesACoreContextWithAnRgba8BufferAndNoDepth) {
  SDL_Window* sdl = plat::SdlWindowOf(MakeWindow(WS_POPUP));
  ASSERT_NE(sdl, nullptr);
  SDL_GLContext context = SDL_GL_CreateContext(sdl);
  ASSERT_NE(context, nullptr) << SDL_GetError();

  EXPECT_GE(epoxy_gl_version(), 45);
  GLint profile = 0;
  glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
  EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
  GLint double_buffered = 0;
  glGetIntegerv(GL_DOUBLEBUFFER, &double_buffered);
  EXPECT_TRUE(double_buffered);

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  const GLenum kColourBits[] = {
      GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
      GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
  for (GLenum bits : kColourBits) {
    GLint size = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_BACK_LEFT, bits, &size);
    EXPECT_EQ(size, 8) << std::hex << bits;
  }
  for (GLenum attachment : {GL_DEPTH, GL_STENCIL}) {
    GLint type = -1;
    glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    EXPECT_EQ(type, GL_NONE) << std::hex << attachment;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  SDL_GL_DeleteContext(context);
}

}  // namespace
}  // namespace win32_test
