// D3DCompileFromFile: the argument checks, reading the file, compiling it to a code blob
// (HLSL -> SPIR-V -> our container) and handing out the code and message blobs.
#include <d3dcompiler.h>

#include "common/objects.h"
#include "compiler/blob.h"
#include "compiler/compiler_messages.h"
#include "compiler/hlsl_front_end.h"
#include "compiler/shader_code.h"
#include "compiler/signature_reflection.h"
#include "compiler/source_file.h"
#include "compiler/spirv_legalize.h"

#include <cstring>

namespace plat {
namespace {

// Optimisation, validation, debug-information and strictness flags change nothing about
// what the shader does, so they are accepted; any other bit is refused.
constexpr UINT kKnownFlags = D3DCOMPILE_DEBUG | D3DCOMPILE_SKIP_VALIDATION |
                             D3DCOMPILE_SKIP_OPTIMIZATION | D3DCOMPILE_PREFER_FLOW_CONTROL |
                             D3DCOMPILE_ENABLE_STRICTNESS | D3DCOMPILE_OPTIMIZATION_LEVEL2 |
                             D3DCOMPILE_WARNINGS_ARE_ERRORS;

struct Outcome {
  HRESULT result = S_OK;
  bool has_code = false;
  std::vector<unsigned char> code;
  std::string messages;
};

Outcome Refused(HRESULT hr, const std::string& file, const std::string& why) {
  Outcome o;
  o.result = hr;
  if (!why.empty()) o.messages = (file.empty() ? "" : file + ": ") + "error X3000: " + why + "\n";
  return o;
}

bool StageOfTarget(const char* target, ShaderStage* stage) {
  static const struct {
    const char* name;
    ShaderStage stage;
  } kTargets[] = {{"vs_5_0", ShaderStage::Vertex},
                  {"gs_5_0", ShaderStage::Geometry},
                  {"ps_5_0", ShaderStage::Pixel}};
  for (const auto& t : kTargets)
    if (std::strcmp(target, t.name) == 0) {
      *stage = t.stage;
      return true;
    }
  return false;
}

// Everything but the file itself; an empty string means the arguments are fine.
std::string CheckArguments(const D3D_SHADER_MACRO* defines, ID3DInclude* include, LPCSTR entry,
                           LPCSTR target, UINT flags1, UINT flags2, ShaderStage* stage,
                           HRESULT* hr) {
  *hr = E_INVALIDARG;
  if (defines && defines[0].Name) return "preprocessor macros are not supported";
  if (include == D3D_COMPILE_STANDARD_FILE_INCLUDE) {
    *hr = E_NOTIMPL;
    return "the standard file include handler is not supported";
  }
  if (include) return "include handlers are not supported";
  if (!entry) return "no entry point was given";
  if (!target) return "no target was given";
  if (!StageOfTarget(target, stage))
    return std::string("invalid target '") + target + "' (vs_5_0, gs_5_0 and ps_5_0 are supported)";
  if (flags1 & ~kKnownFlags)
    return "unsupported compile flags " + std::to_string(flags1 & ~kKnownFlags);
  if (flags2 != 0) return "Flags2 must be 0";
  *hr = S_OK;
  return "";
}

CompilerMessage Error(int code, std::string text) {
  CompilerMessage m;
  m.code = code;
  m.text = std::move(text);
  return m;
}

// Builds the code blob bytes when the module is good; otherwise adds the reason to `messages`.
bool BuildCode(HlslModule* module, ShaderStage stage, std::vector<CompilerMessage>* messages,
               std::vector<unsigned char>* bytes) {
  ShaderCode code;
  code.stage = stage;
  code.spirv = std::move(module->spirv);
  std::string error;
  if (!ReflectSignatures(&code, &error)) {
    messages->push_back(Error(3502, error));
    return false;
  }
  if (!LegalizeSpirv(&code.spirv, &error)) {
    messages->push_back(Error(3000, "internal error: " + error));
    return false;
  }
  *bytes = SerializeShaderCode(code);
  return true;
}

Outcome CompileSource(const std::string& file, const std::string& source, const std::string& entry,
                      ShaderStage stage, bool warnings_are_errors) {
  HlslModule module = CompileHlsl(source, entry, stage);
  std::vector<CompilerMessage> messages = ParseGlslangLog(module.log, source);
  for (CompilerMessage& m : ParseSpirvLog(module.spirv_log)) messages.push_back(std::move(m));
  if (module.missing_entry)
    messages.push_back(Error(3501, "'" + entry + "': entrypoint not found"));

  Outcome o;
  auto shows_error = [&] {
    return HasErrors(messages) || (warnings_are_errors && !messages.empty());
  };
  bool ok = module.ok && !shows_error();
  if (ok) ok = BuildCode(&module, stage, &messages, &o.code);
  // A failed compile always says why.
  if (!ok && !shows_error()) messages.push_back(Error(3000, "compilation failed"));
  o.result = ok ? S_OK : E_FAIL;
  o.has_code = ok;
  o.messages = FormatMessages(messages, file, warnings_are_errors);
  return o;
}

Outcome Compile(LPCWSTR file_name, const D3D_SHADER_MACRO* defines, ID3DInclude* include,
                LPCSTR entry, LPCSTR target, UINT flags1, UINT flags2) {
  std::string file;
  if (!file_name || !WideToUtf8(file_name, &file))
    return Refused(E_INVALIDARG, "", "invalid file name");
  HRESULT hr;
  ShaderStage stage = ShaderStage::Vertex;
  std::string why = CheckArguments(defines, include, entry, target, flags1, flags2, &stage, &hr);
  if (FAILED(hr)) return Refused(hr, file, why);

  SourceFile source = ReadSourceFile(file);
  if (FAILED(source.result))
    return Refused(source.result, file,
                   source.problem.empty() ? "" : "cannot open: " + source.problem);
  return CompileSource(file, source.text, entry, stage,
                       (flags1 & D3DCOMPILE_WARNINGS_ARE_ERRORS) != 0);
}

HRESULT HandOutBlobs(const Outcome& o, ID3DBlob** code, ID3DBlob** messages) {
  if (code && o.has_code) {
    *code = MakeBlob(o.code.data(), o.code.size());
    if (!*code) return E_OUTOFMEMORY;
  }
  if (messages && !o.messages.empty()) {
    // Zero-terminated, so that callers can print the buffer as it is.
    *messages = MakeBlob(o.messages.c_str(), o.messages.size() + 1);
    if (!*messages) {
      if (code && *code) (*code)->Release(), *code = nullptr;
      return E_OUTOFMEMORY;
    }
  }
  return o.result;
}

}  // namespace
}  // namespace plat

extern "C" HRESULT WINAPI D3DCompileFromFile(LPCWSTR pFileName, const D3D_SHADER_MACRO* pDefines,
                                             ID3DInclude* pInclude, LPCSTR pEntrypoint,
                                             LPCSTR pTarget, UINT Flags1, UINT Flags2,
                                             ID3DBlob** ppCode, ID3DBlob** ppErrorMsgs) {
  if (ppCode) *ppCode = nullptr;
  if (ppErrorMsgs) *ppErrorMsgs = nullptr;
  const HRESULT injected = plat::InjectedResult(plat::Call::D3DCompileFromFile);
  if (FAILED(injected)) return injected;
  plat::Outcome o =
      plat::Compile(pFileName, pDefines, pInclude, pEntrypoint, pTarget, Flags1, Flags2);
  const HRESULT hr = plat::HandOutBlobs(o, ppCode, ppErrorMsgs);
  return SUCCEEDED(hr) && injected != S_OK ? injected : hr;
}
