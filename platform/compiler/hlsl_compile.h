// One HLSL source compiled for one stage, from text to code-blob bytes and the messages the
// platform would give, and that outcome carried as bytes (out of the compiler process).
#pragma once

#include <windows.h>

#include "compiler/shader_code.h"

#include <string>
#include <vector>

namespace plat {

struct CompileOutcome {
  HRESULT result = S_OK;
  bool has_code = false;
  std::vector<unsigned char> code;
  std::string messages;  // the platform's message lines; empty when there is nothing to say
};

// `file` is the name as the caller gave it, for the messages.
CompileOutcome CompileHlslSource(const std::string& file, const std::string& source,
                                 const std::string& entry, ShaderStage stage,
                                 bool warnings_are_errors);

// A failed outcome with one error message about `file` (no message when `why` is empty).
CompileOutcome FailedOutcome(HRESULT hr, const std::string& file, const std::string& why);

std::vector<unsigned char> EncodeOutcome(const CompileOutcome& outcome);
bool DecodeOutcome(const std::vector<unsigned char>& bytes, CompileOutcome* outcome);

}  // namespace plat
