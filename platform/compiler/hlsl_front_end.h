// HLSL to SPIR-V with glslang's HLSL front end, before legalisation.
#pragma once

#include "compiler/shader_code.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

struct HlslModule {
  bool ok = false;
  // The module exactly as glslang writes it: every entry-point input and output still in its
  // interface, not yet legal for Vulkan (LegalizeSpirv does that).
  std::vector<uint32_t> spirv;
  // The source parsed but has no function of the entry point's name.
  bool missing_entry = false;
  // glslang's messages (parser and linker), one per line, in glslang's own shape.
  std::string log;
  // The SPIR-V writer's messages.
  std::string spirv_log;
};

// Sets up glslang's process-wide state, its built-in tables for every stage included, once
// per process (the compiler process does it before its first request).
void PrepareHlslFrontEnd();

// Compiles `source` for `stage` with `entry` as its entry point. #include is refused.
HlslModule CompileHlsl(const std::string& source, const std::string& entry, ShaderStage stage);

}  // namespace plat
