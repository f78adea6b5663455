// Linked into every platform and system test program: OpenGL's debug output is on for every
// device they create, and a test fails on any OpenGL error reported while it ran.
#pragma once

namespace gl_error_check {

// Adds a test failure for each OpenGL error reported since the last check, and forgets them.
// Runs by itself at the end of every test.
void FailOnGlErrors();

}  // namespace gl_error_check
