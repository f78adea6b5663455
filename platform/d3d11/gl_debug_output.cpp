// The debug-output callback: what it prints in debug mode and what it keeps for the tests.
#include "gl_debug_output.h"

#include <epoxy/gl.h>
#include <platform_testing.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/debug_layer.h"

namespace plat {
namespace {

bool g_keep_errors = false;
std::vector<std::string> g_errors;

const char* TypeName(GLenum type) {
  switch (type) {
    case GL_DEBUG_TYPE_ERROR:
      return "error";
    case GL_DEBUG_TYPE_DEPRECATED_BEHAVIOR:
      return "deprecated behaviour";
    case GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR:
      return "undefined behaviour";
    case GL_DEBUG_TYPE_PORTABILITY:
      return "portability warning";
    case GL_DEBUG_TYPE_PERFORMANCE:
      return "performance warning";
    default:
      return "message";
  }
}

void GLAPIENTRY OnGlMessage(GLenum, GLenum type, GLuint, GLenum severity, GLsizei,
                            const GLchar* message, const void*) {
  if (severity == GL_DEBUG_SEVERITY_NOTIFICATION) return;
  if (DebugLayerOn()) std::fprintf(stderr, "OpenGL %s: %s\n", TypeName(type), message);
  if (g_keep_errors && type == GL_DEBUG_TYPE_ERROR) g_errors.push_back(message);
}

}  // namespace

bool WantGlDebugContext() {
  return DebugLayerOn();
}

void StartGlDebugOutput() {
  if (!DebugLayerOn() && !g_keep_errors) return;
  glEnable(GL_DEBUG_OUTPUT);
  // On the thread and inside the call that caused it, so a line follows the call it is about.
  glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
  glDebugMessageCallback(OnGlMessage, nullptr);
}

}  // namespace plat

namespace platform_testing {

void KeepGlErrors(bool on) {
  plat::g_keep_errors = on;
}

std::vector<std::string> TakeGlErrors() {
  std::vector<std::string> taken;
  taken.swap(plat::g_errors);
  return taken;
}

}  // namespace platform_testing
