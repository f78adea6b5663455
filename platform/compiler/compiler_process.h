// D3DCompileFromFile's compiler process: the boxfield_compiler executable beside the program,
// started once and kept for the run, and the requests it answers.
#pragma once

#include "compiler/hlsl_compile.h"

#include <string>
#include <vector>

namespace plat {

// The executable's name; it is built into the same directory as the program.
constexpr const char* kCompilerExecutable = "boxfield_compiler";

// Compiles in the compiler process. A compiler that cannot be started, crashes or takes longer
// than the limit fails this call alone, with a message saying so; the next call starts a new one.
CompileOutcome CompileInCompilerProcess(const std::string& file, const std::string& source,
                                        const std::string& entry, ShaderStage stage,
                                        bool warnings_are_errors);

// Starts the compiler process now, so that its set-up runs beside the caller's (the device's
// GL context) instead of in the first compile.
void StartShaderCompiler();

// The compiler process's own side: one request's bytes to its answer's.
std::vector<unsigned char> ServeCompileRequest(const std::vector<unsigned char>& request);

}  // namespace plat
