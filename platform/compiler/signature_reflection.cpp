// SplitSemantic and ReflectSignatures, on SPIRV-Cross's reflection of the HlslSemanticGOOGLE
// decorations that glslang leaves on every entry-point variable.
#include "compiler/signature_reflection.h"

#include <spirv_cross/spirv_cross.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plat {
namespace {

struct SystemName {
  const char* upper;      // how glslang hands the semantic over
  const char* canonical;  // how the platform spells it
  SystemValue value;
};

constexpr SystemName kSystemNames[] = {
    {"SV_POSITION", "SV_Position", SystemValue::Position},
    {"SV_VERTEXID", "SV_VertexID", SystemValue::VertexID},
    {"SV_INSTANCEID", "SV_InstanceID", SystemValue::InstanceID},
    {"SV_TARGET", "SV_Target", SystemValue::Target},
};

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// System values get the platform's spelling; SV_Target only names pixel-shader outputs.
void ClassifySystemValue(SignatureElement* e, bool pixel_output) {
  const std::string upper = Upper(e->semantic);
  for (const SystemName& s : kSystemNames) {
    if (upper != s.upper) continue;
    if (s.value == SystemValue::Target && !pixel_output) return;
    e->semantic = s.canonical;
    e->system = s.value;
  }
}

// One element per register the variable fills: arrays and matrix columns take consecutive
// semantic indices and locations, as they take consecutive registers on the platform. The
// outermost array of a geometry-shader input has one entry per vertex and is not counted.
uint32_t RegisterCount(const spirv_cross::SPIRType& type, const spirv_cross::SPIRType& base,
                       bool per_vertex) {
  uint32_t count = base.columns;
  size_t dimensions = type.array.size();
  if (per_vertex && dimensions > 0) --dimensions;  // the outermost is array.back()
  for (size_t i = 0; i < dimensions; ++i)
    count *= type.array_size_literal[i] ? std::max(type.array[i], 1u) : 1u;
  return count;
}

class Reflector {
 public:
  Reflector(const spirv_cross::Compiler& compiler, ShaderStage stage)
      : compiler_(compiler), stage_(stage) {}

  bool Add(const spirv_cross::Resource& r, bool input, bool builtin,
           std::vector<SignatureElement>* out, std::string* error) {
    std::string semantic = compiler_.get_decoration_string(r.id, spv::DecorationHlslSemanticGOOGLE);
    SignatureElement e;
    if (semantic.empty() || !SplitSemantic(semantic, &e.semantic, &e.index)) {
      *error = "'" + compiler_.get_name(r.id) + "': missing or invalid semantic";
      return false;
    }
    const bool per_vertex = input && stage_ == ShaderStage::Geometry;
    const spirv_cross::SPIRType& base = compiler_.get_type(r.base_type_id);
    e.mask = (1u << std::min(base.vecsize, 4u)) - 1;
    e.location = builtin ? 0 : compiler_.get_decoration(r.id, spv::DecorationLocation);
    ClassifySystemValue(&e, !input && stage_ == ShaderStage::Pixel);
    const uint32_t count =
        builtin ? 1 : RegisterCount(compiler_.get_type(r.type_id), base, per_vertex);
    for (uint32_t i = 0; i < count; ++i) {
      out->push_back(e);
      ++e.index;
      ++e.location;
    }
    return true;
  }

 private:
  const spirv_cross::Compiler& compiler_;
  ShaderStage stage_;
};

bool ByLocation(const SignatureElement& a, const SignatureElement& b) {
  return a.location < b.location;
}

}  // namespace

bool SplitSemantic(const std::string& semantic, std::string* name, uint32_t* index) {
  size_t digits = semantic.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(semantic[digits - 1]))) --digits;
  if (digits == 0 || semantic.size() - digits > 9) return false;
  *name = semantic.substr(0, digits);
  *index =
      digits == semantic.size() ? 0 : static_cast<uint32_t>(std::stoul(semantic.substr(digits)));
  return true;
}

bool ReflectSignatures(ShaderCode* code, std::string* error) {
  try {
    spirv_cross::Compiler compiler(code->spirv);
    const spirv_cross::ShaderResources resources = compiler.get_shader_resources();
    Reflector reflector(compiler, code->stage);
    code->inputs.clear();
    code->outputs.clear();
    for (const spirv_cross::Resource& r : resources.stage_inputs)
      if (!reflector.Add(r, true, false, &code->inputs, error)) return false;
    for (const spirv_cross::Resource& r : resources.stage_outputs)
      if (!reflector.Add(r, false, false, &code->outputs, error)) return false;
    // Declaration order of the varyings is their location order; built-ins follow them.
    std::stable_sort(code->inputs.begin(), code->inputs.end(), ByLocation);
    std::stable_sort(code->outputs.begin(), code->outputs.end(), ByLocation);
    for (const spirv_cross::BuiltInResource& b : resources.builtin_inputs)
      if (!reflector.Add(b.resource, true, true, &code->inputs, error)) return false;
    for (const spirv_cross::BuiltInResource& b : resources.builtin_outputs)
      if (!reflector.Add(b.resource, false, true, &code->outputs, error)) return false;
    return true;
  } catch (const spirv_cross::CompilerError& e) {
    *error = e.what();
    return false;
  }
}

}  // namespace plat
