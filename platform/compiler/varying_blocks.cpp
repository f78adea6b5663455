// WrapVaryingsInBlocks: a small rewriting pass over the words of a legal SPIR-V module. New
// names, decorations and types are kept apart and written into their sections of the module
// when it is put back together.
#include "compiler/varying_blocks.h"

#include <spirv_cross/spirv.hpp>

#include <map>

namespace plat {
namespace {

constexpr size_t kHeaderWords = 5;

struct Instruction {
  std::vector<uint32_t> words;  // empty once erased

  spv::Op op() const { return static_cast<spv::Op>(words[0] & 0xFFFF); }
  // The i-th word after the one holding the opcode.
  uint32_t operand(size_t i) const { return i + 1 < words.size() ? words[i + 1] : 0; }
  size_t operands() const { return words.size() - 1; }
};

Instruction Make(spv::Op op, std::vector<uint32_t> operands) {
  Instruction inst;
  inst.words.push_back(0);
  inst.words.insert(inst.words.end(), operands.begin(), operands.end());
  inst.words[0] = static_cast<uint32_t>(inst.words.size()) << 16 | op;
  return inst;
}

// A literal string operand: UTF-8, zero-terminated, padded to whole words.
std::vector<uint32_t> StringWords(const std::string& s) {
  std::vector<uint32_t> words(s.size() / 4 + 1, 0);
  for (size_t i = 0; i < s.size(); ++i)
    words[i / 4] |= uint32_t(static_cast<unsigned char>(s[i])) << (8 * (i % 4));
  return words;
}

Instruction MakeNamed(spv::Op op, std::vector<uint32_t> operands, const std::string& name) {
  for (uint32_t w : StringWords(name)) operands.push_back(w);
  return Make(op, std::move(operands));
}

enum class Section { Preamble, Debug, Annotation, Global, Function };

Section SectionOf(spv::Op op) {
  switch (op) {
    case spv::OpCapability:
    case spv::OpExtension:
    case spv::OpExtInstImport:
    case spv::OpMemoryModel:
    case spv::OpEntryPoint:
    case spv::OpExecutionMode:
    case spv::OpExecutionModeId:
      return Section::Preamble;
    case spv::OpSourceContinued:
    case spv::OpSource:
    case spv::OpSourceExtension:
    case spv::OpName:
    case spv::OpMemberName:
    case spv::OpString:
    case spv::OpModuleProcessed:
      return Section::Debug;
    case spv::OpDecorate:
    case spv::OpMemberDecorate:
    case spv::OpDecorationGroup:
    case spv::OpGroupDecorate:
    case spv::OpGroupMemberDecorate:
    case spv::OpDecorateId:
    case spv::OpDecorateString:
    case spv::OpMemberDecorateString:
      return Section::Annotation;
    case spv::OpFunction:
      return Section::Function;
    default:
      return Section::Global;
  }
}

bool IsInterpolation(uint32_t decoration) {
  return decoration == spv::DecorationFlat || decoration == spv::DecorationNoPerspective ||
         decoration == spv::DecorationCentroid || decoration == spv::DecorationSample;
}

struct Varying {
  uint32_t id = 0;
  spv::StorageClass storage = spv::StorageClassInput;
  uint32_t value_type = 0;     // what the variable held: T, or T's array for per-vertex inputs
  uint32_t value_pointer = 0;  // the variable's own pointer type, now the member's
  bool per_vertex = false;     // a geometry-shader input: one block per vertex
  uint32_t element_type = 0;   // the member's type
  uint32_t vertices = 0;
  uint32_t vertices_id = 0;    // the constant giving the per-vertex array's length
  uint32_t variable_type = 0;  // the pointer type of the rewritten variable
};

class Rewriter {
 public:
  bool Run(std::vector<uint32_t>* spirv, bool inputs, bool outputs, const BlockNamer& name_of,
           std::string* error) {
    error_ = error;
    if (!Parse(*spirv)) return Fail("not a SPIR-V module");
    Index();
    if (!Select(inputs, outputs, name_of)) return false;
    if (varyings_.empty()) return true;
    for (auto& entry : varyings_) Wrap(entry.second);
    if (!RewriteFunctions()) return false;
    *spirv = Write();
    return true;
  }

 private:
  bool Fail(const std::string& why) {
    *error_ = why;
    return false;
  }

  bool Parse(const std::vector<uint32_t>& words) {
    if (words.size() < kHeaderWords || words[0] != spv::MagicNumber) return false;
    header_.assign(words.begin(), words.begin() + kHeaderWords);
    for (size_t at = kHeaderWords; at < words.size();) {
      const size_t count = words[at] >> 16;
      if (count == 0 || at + count > words.size()) return false;
      module_.push_back({std::vector<uint32_t>(words.begin() + at, words.begin() + at + count)});
      at += count;
    }
    return true;
  }

  void Index() {
    for (size_t i = 0; i < module_.size(); ++i) {
      const Instruction& inst = module_[i];
      switch (inst.op()) {
        case spv::OpEntryPoint:
          geometry_ = inst.operand(0) == spv::ExecutionModelGeometry;
          break;
        case spv::OpDecorate:
          if (inst.operand(1) == spv::DecorationBuiltIn) builtins_[inst.operand(0)] = true;
          if (inst.operand(1) == spv::DecorationLocation)
            locations_[inst.operand(0)] = inst.operand(2);
          break;
        case spv::OpTypeInt:
          if (inst.operand(1) == 32 && !int_type_) int_type_ = inst.operand(0);
          defs_[inst.operand(0)] = i;
          break;
        case spv::OpConstant:
          defs_[inst.operand(1)] = i;
          break;
        case spv::OpTypePointer:
          pointers_[{inst.operand(1), inst.operand(2)}] = inst.operand(0);
          defs_[inst.operand(0)] = i;
          break;
        case spv::OpTypeArray:
          defs_[inst.operand(0)] = i;
          break;
        default:
          break;
      }
      if (inst.op() == spv::OpFunction) break;
    }
  }

  // Picks the varyings to wrap and works out their new types.
  bool Select(bool inputs, bool outputs, const BlockNamer& name_of) {
    for (size_t i = 0; i < module_.size() && module_[i].op() != spv::OpFunction; ++i) {
      const Instruction& inst = module_[i];
      if (inst.op() != spv::OpVariable) continue;
      const uint32_t id = inst.operand(1), storage = inst.operand(2);
      const bool input = storage == spv::StorageClassInput;
      if (!(input ? inputs : storage == spv::StorageClassOutput && outputs)) continue;
      if (builtins_.count(id) || !locations_.count(id)) continue;
      Varying v;
      v.id = id;
      v.storage = static_cast<spv::StorageClass>(storage);
      v.value_pointer = inst.operand(0);
      v.value_type = Operand(v.value_pointer, spv::OpTypePointer, 2);
      v.per_vertex = geometry_ && input;
      v.element_type = v.value_type;
      if (v.per_vertex && !PerVertex(&v)) return false;
      if (!name_of(input, locations_[id], &names_[id]))
        return Fail("no signature element at location " + std::to_string(locations_[id]));
      variable_at_[id] = i;
      varyings_[id] = v;
    }
    return true;
  }

  bool PerVertex(Varying* v) {
    v->vertices_id = Operand(v->value_type, spv::OpTypeArray, 2);
    v->element_type = Operand(v->value_type, spv::OpTypeArray, 1);
    v->vertices = Operand(v->vertices_id, spv::OpConstant, 2);
    if (!v->element_type || !v->vertices) return Fail("a geometry-shader input is not an array");
    return true;
  }

  // Operand `index` of the instruction defining `id`, when it has opcode `op`; else 0.
  uint32_t Operand(uint32_t id, spv::Op op, size_t index) const {
    auto def = defs_.find(id);
    if (def == defs_.end() || module_[def->second].op() != op) return 0;
    return module_[def->second].operand(index);
  }

  // The block type, the variable moved behind it, and the decorations moved onto the member.
  void Wrap(Varying& v) {
    const uint32_t block = NewId();
    const std::string& name = names_[v.id];
    new_globals_.push_back(Make(spv::OpTypeStruct, {block, v.element_type}));
    uint32_t variable_value = block;
    if (v.per_vertex) {
      variable_value = NewId();
      new_globals_.push_back(Make(spv::OpTypeArray, {variable_value, block, v.vertices_id}));
    }
    v.variable_type = NewId();
    new_globals_.push_back(Make(spv::OpTypePointer, {v.variable_type, v.storage, variable_value}));
    new_globals_.push_back(Make(spv::OpVariable, {v.variable_type, v.id, v.storage}));
    module_[variable_at_[v.id]].words.clear();

    const bool input = v.storage == spv::StorageClassInput;
    new_debug_.push_back(MakeNamed(spv::OpName, {block}, name));
    new_debug_.push_back(MakeNamed(spv::OpMemberName, {block, 0}, "value"));
    new_debug_.push_back(MakeNamed(spv::OpName, {v.id}, (input ? "in_" : "out_") + name));
    new_annotations_.push_back(Make(spv::OpDecorate, {block, spv::DecorationBlock}));
    MoveDecorations(v.id, block);
  }

  void MoveDecorations(uint32_t variable, uint32_t block) {
    for (Instruction& inst : module_) {
      if (inst.words.empty()) continue;
      if (inst.op() == spv::OpName && inst.operand(0) == variable) inst.words.clear();
      if (inst.words.empty() || inst.op() != spv::OpDecorate || inst.operand(0) != variable)
        continue;
      const uint32_t decoration = inst.operand(1);
      if (IsInterpolation(decoration))
        new_annotations_.push_back(Make(spv::OpMemberDecorate, {block, 0, decoration}));
      if (IsInterpolation(decoration) || decoration == spv::DecorationLocation ||
          decoration == spv::DecorationComponent)
        inst.words.clear();
    }
  }

  uint32_t NewId() { return header_[3]++; }

  uint32_t IntConstant(uint32_t value) {
    if (!int_type_) {
      int_type_ = NewId();
      new_globals_.push_back(Make(spv::OpTypeInt, {int_type_, 32, 1}));
    }
    auto known = constants_.find(value);
    if (known != constants_.end()) return known->second;
    for (const auto& def : defs_) {
      const Instruction& inst = module_[def.second];
      if (inst.op() == spv::OpConstant && inst.operand(0) == int_type_ && inst.operand(2) == value)
        return constants_[value] = inst.operand(1);
    }
    const uint32_t id = NewId();
    new_globals_.push_back(Make(spv::OpConstant, {int_type_, id, value}));
    return constants_[value] = id;
  }

  uint32_t PointerTo(spv::StorageClass storage, uint32_t type) {
    uint32_t& id = pointers_[{storage, type}];
    if (!id) {
      id = NewId();
      new_globals_.push_back(Make(spv::OpTypePointer, {id, storage, type}));
    }
    return id;
  }

  // Every access to a varying gains the step into its block's member.
  bool RewriteFunctions() {
    std::vector<Instruction> out;
    size_t first = 0;
    while (first < module_.size() && module_[first].op() != spv::OpFunction) ++first;
    for (size_t i = first; i < module_.size(); ++i)
      if (!Rewrite(module_[i], &out)) return false;
    module_.resize(first);
    module_.insert(module_.end(), out.begin(), out.end());
    return true;
  }

  const Varying* Find(uint32_t id) const {
    auto v = varyings_.find(id);
    return v == varyings_.end() ? nullptr : &v->second;
  }

  bool Rewrite(Instruction inst, std::vector<Instruction>* out) {
    const spv::Op op = inst.op();
    if (op == spv::OpLoad && Find(inst.operand(2))) return RewriteLoad(inst, out);
    if (op == spv::OpStore && Find(inst.operand(0))) {
      const Varying& v = *Find(inst.operand(0));
      if (v.per_vertex) return Fail("a store to a geometry-shader input");
      inst.words[1] = MemberPointer(v, out);
    } else if ((op == spv::OpAccessChain || op == spv::OpInBoundsAccessChain) &&
               Find(inst.operand(2))) {
      const Varying& v = *Find(inst.operand(2));
      if (v.per_vertex && inst.operands() < 4) return Fail("a geometry-shader input used whole");
      // Indices start at word 4: per-vertex blocks are indexed by vertex before the member.
      inst.words.insert(inst.words.begin() + (v.per_vertex ? 5 : 4), IntConstant(0));
      inst.words[0] = static_cast<uint32_t>(inst.words.size()) << 16 | op;
    } else {
      for (size_t i = 1; i < inst.words.size(); ++i)
        if (Find(inst.words[i])) return Fail("a varying used in a way that cannot be rewritten");
    }
    out->push_back(std::move(inst));
    return true;
  }

  uint32_t MemberPointer(const Varying& v, std::vector<Instruction>* out) {
    const uint32_t pointer = NewId();
    out->push_back(Make(spv::OpAccessChain, {v.value_pointer, pointer, v.id, IntConstant(0)}));
    return pointer;
  }

  bool RewriteLoad(Instruction inst, std::vector<Instruction>* out) {
    const Varying& v = *Find(inst.operand(2));
    if (!v.per_vertex) {
      inst.words[3] = MemberPointer(v, out);
      out->push_back(std::move(inst));
      return true;
    }
    // The whole per-vertex array: gather it one vertex at a time.
    const uint32_t element_pointer = PointerTo(v.storage, v.element_type);
    std::vector<uint32_t> construct = {inst.operand(0), inst.operand(1)};
    for (uint32_t vertex = 0; vertex < v.vertices; ++vertex) {
      const uint32_t pointer = NewId(), value = NewId();
      out->push_back(Make(spv::OpAccessChain,
                          {element_pointer, pointer, v.id, IntConstant(vertex), IntConstant(0)}));
      out->push_back(Make(spv::OpLoad, {v.element_type, value, pointer}));
      construct.push_back(value);
    }
    out->push_back(Make(spv::OpCompositeConstruct, construct));
    return true;
  }

  std::vector<uint32_t> Write() const {
    std::vector<uint32_t> words = header_;
    Section at = Section::Preamble;
    auto flush_until = [&](Section next) {
      for (; at < next; at = static_cast<Section>(static_cast<int>(at) + 1)) {
        const std::vector<Instruction>* pending = at == Section::Debug        ? &new_debug_
                                                  : at == Section::Annotation ? &new_annotations_
                                                  : at == Section::Global     ? &new_globals_
                                                                              : nullptr;
        if (pending)
          for (const Instruction& inst : *pending)
            words.insert(words.end(), inst.words.begin(), inst.words.end());
      }
    };
    for (const Instruction& inst : module_) {
      if (inst.words.empty()) continue;
      if (at != Section::Function) flush_until(SectionOf(inst.op()));
      words.insert(words.end(), inst.words.begin(), inst.words.end());
    }
    flush_until(Section::Function);
    return words;
  }

  std::string* error_ = nullptr;
  std::vector<uint32_t> header_;
  std::vector<Instruction> module_;
  std::vector<Instruction> new_debug_, new_annotations_, new_globals_;
  bool geometry_ = false;
  uint32_t int_type_ = 0;
  std::map<uint32_t, bool> builtins_;
  std::map<uint32_t, uint32_t> locations_;
  std::map<uint32_t, size_t> defs_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> pointers_;  // (storage, type) -> pointer
  std::map<uint32_t, uint32_t> constants_;
  std::map<uint32_t, size_t> variable_at_;
  std::map<uint32_t, std::string> names_;
  std::map<uint32_t, Varying> varyings_;
};

}  // namespace

bool WrapVaryingsInBlocks(std::vector<uint32_t>* spirv, bool inputs, bool outputs,
                          const BlockNamer& name_of, std::string* error) {
  return Rewriter().Run(spirv, inputs, outputs, name_of, error);
}

}  // namespace plat
