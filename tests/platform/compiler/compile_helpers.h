// Helpers of the compiler tests: compiling a file through D3DCompileFromFile with the blobs
// taken apart, and checking translated GLSL with glslang's GLSL front end.
#pragma once

#include <d3dcompiler.h>

#include "compiler/shader_code.h"

#include <string>
#include <utility>
#include <vector>

namespace compiler_test {

// The flags the program compiles with: OPTIMIZATION_LEVEL3 | ENABLE_STRICTNESS |
// PREFER_FLOW_CONTROL.
constexpr UINT kProgramFlags = 0x8C00;

struct CompileResult {
  HRESULT hr = S_OK;
  bool has_code = false;
  bool has_messages = false;
  std::vector<unsigned char> code;
  std::string messages;      // the message blob's text up to its terminating zero
  size_t message_bytes = 0;  // the message blob's size
};

std::wstring Wide(const std::string& s);
std::string Fixture(const std::string& name);
std::string ProjectShader(const std::string& name);

// Compiles with both blob pointers given; the blobs are copied and released.
CompileResult CompileFile(const std::string& path, const char* entry, const char* target,
                          UINT flags1 = kProgramFlags);

// Compiles and parses; fails the test when either does not succeed.
plat::ShaderCode CompileToCode(const std::string& path, const char* entry, const char* target);

// Translates; fails the test when translation does not succeed.
plat::GlslShader Translate(const plat::ShaderCode& code);

// Empty when `source` compiles as GLSL 4.50 core for `stage`; glslang's log otherwise.
std::string GlslErrors(const std::string& source, plat::ShaderStage stage);

// Empty when the stages compile and link into one program; glslang's log otherwise.
std::string GlslLinkErrors(const std::vector<std::pair<plat::ShaderStage, std::string>>& stages);

}  // namespace compiler_test
