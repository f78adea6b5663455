// The contract between the compiler (D3DCompileFromFile) and the Direct3D 11 layer: what a
// code blob holds once parsed, and its translation into GLSL for OpenGL.
//
// A code blob is our own container: a header naming the stage, the SPIR-V module, and the
// input and output signatures by semantic name and index. ParseShaderCode refuses anything
// else (foreign, truncated or altered bytes), so Create*Shader and CreateInputLayout can
// return E_INVALIDARG for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

enum class ShaderStage : uint32_t { Vertex = 0, Geometry = 1, Pixel = 2 };

// System values the layer understands; everything else is a plain semantic.
enum class SystemValue : uint32_t {
  None = 0,
  Position = 1,
  VertexID = 2,
  InstanceID = 3,
  Target = 4
};

struct SignatureElement {
  // e.g. "TEXCOORD", "SV_Position": system values spelled as the platform spells them, other
  // semantics in capitals (glslang's spelling). Compare case-insensitively, as the platform does.
  std::string semantic;
  uint32_t index = 0;  // semantic index ("TEXCOORD1" -> 1)
  uint32_t mask = 0;   // components declared, bit 0 = x
  SystemValue system = SystemValue::None;
  uint32_t location = 0;  // the SPIR-V Location of the variable (unused for built-ins)
};

struct ShaderCode {
  ShaderStage stage = ShaderStage::Vertex;
  std::vector<uint32_t> spirv;
  std::vector<SignatureElement> inputs;
  std::vector<SignatureElement> outputs;
};

// Builds the blob bytes for `code`.
std::vector<unsigned char> SerializeShaderCode(const ShaderCode& code);

// Parses and validates blob bytes; false for anything that is not a whole, intact blob.
bool ParseShaderCode(const void* bytes, size_t size, ShaderCode* out);

// GLSL 4.50 for one stage. Varyings between stages are interface blocks named after their
// semantic ("bf_TEXCOORD0"), so stages link by semantic and index rather than by declaration
// order.
// Vertex inputs keep `layout(location = N)` with N the SignatureElement::location; pixel
// outputs SV_TargetN keep location N.
struct GlslShader {
  std::string source;
  // Each texture/sampler pair the stage samples with becomes one combined sampler, bound
  // to GL texture unit `unit`; the layer binds SRV slot `texture` and sampler slot `sampler`
  // there before drawing.
  // A texture only read with Load has no sampler of its own: `sampler` is kNoSampler.
  static constexpr uint32_t kNoSampler = 0xFFFFFFFFu;
  struct CombinedSampler {
    uint32_t texture;
    uint32_t sampler;
    uint32_t unit;
  };
  std::vector<CombinedSampler> samplers;
};

// False (with a reason) when the module cannot be expressed in GLSL for this layer.
bool TranslateToGlsl(const ShaderCode& code, GlslShader* out, std::string* error);

}  // namespace plat
