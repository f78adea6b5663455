// The input and output signatures of a compiled stage, read from its SPIR-V.
#pragma once

#include "compiler/shader_code.h"

#include <string>

namespace plat {

// Splits a semantic into name and index ("TEXCOORD1" -> "TEXCOORD", 1); false when the
// trailing digits do not fit an index.
bool SplitSemantic(const std::string& semantic, std::string* name, uint32_t* index);

// Fills code->inputs and code->outputs from the entry point's interface in code->spirv,
// which must still hold every declared input (the module before legalisation), so that an
// input the code never reads is in the signature all the same. False with a reason for an
// interface this layer cannot describe (a variable without a semantic, say).
bool ReflectSignatures(ShaderCode* code, std::string* error);

}  // namespace plat
