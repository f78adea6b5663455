// Test doubles for the immediate context and the objects bound to it. The context records
// every call in order with its arguments and hands Map one CPU buffer of instance records;
// each DrawInstanced keeps a copy of what it would have read, so a test can check a chunk's
// data after the buffer has been reused. The objects never delete themselves: the test owns
// them, and they only need to outlive whatever holds their pointers.
#pragma once

#include <windows.h>
#include <d3d11.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "render/Records.h"

// One recorded call: the method's name and its arguments, pointers as addresses. Array
// arguments are recorded element by element.
struct ContextCall {
  std::string name;
  // Integers and enums are widened to 64 bits so that they share one list with addresses. A getter
  // that takes no input values leaves the list empty.
  std::vector<uint64_t> args;

  bool operator==(const ContextCall& other) const {
    return name == other.name && args == other.args;
  }
};

// A null pointer becomes 0. A test can pass the address of its fake and match what the context
// received as an interface pointer, since each fake has a single chain of bases and both pointers
// hold the same address.
inline uint64_t Arg(const void* pointer) {
  return reinterpret_cast<uintptr_t>(pointer);
}

// Found by GoogleTest when a comparison fails. Arguments print in hex, so a draw of 36 vertices
// and 5 instances reads DrawInstanced(0x24, 0x5, 0x0, 0x0). The switch back to std::dec matters
// because std::hex stays set on the stream and would change the numbers printed after it.
inline void PrintTo(const ContextCall& call, std::ostream* os) {
  *os << call.name << "(";
  for (size_t i = 0; i < call.args.size(); ++i)
    *os << (i ? ", 0x" : "0x") << std::hex << call.args[i];
  *os << std::dec << ")";
}

// Supplies the reference counting and device query shared by the fakes, with Interface as the only
// base so that a fake converts directly to the pointer type the renderer stores.
template <class Interface>
class FakeChild : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    // Matches IUnknown and the exact Interface only. An interface in between, such as
    // ID3D11Resource for a buffer, gets a null pointer and E_NOINTERFACE.
    if (riid == __uuidof(IUnknown) || riid == __uuidof(Interface)) {
      // The pointer handed out carries its own reference, which the caller must release, as COM
      // requires.
      AddRef();
      *object = this;
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Reaching zero has no side effect, so a fake that is a plain member of a fixture can be
  // released by the code that holds it and is still destroyed just once, by the fixture.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  void STDMETHODCALLTYPE GetDevice(ID3D11Device** device) override { *device = nullptr; }

  // Starts at 1 like a newly created COM object, the one reference standing for the creator's. It
  // is public so that a test can read the balance.
  ULONG refs = 1;
};

using FakeVertexShader = FakeChild<ID3D11VertexShader>;
using FakeGeometryShader = FakeChild<ID3D11GeometryShader>;
using FakePixelShader = FakeChild<ID3D11PixelShader>;
using FakeInputLayout = FakeChild<ID3D11InputLayout>;

class FakeBuffer : public FakeChild<ID3D11Buffer> {
 public:
  void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dimension) override {
    *dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
  }
  // The description is all zeros, so ByteWidth reads 0 and says nothing about how much the
  // context's buffer holds.
  void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* desc) override { *desc = D3D11_BUFFER_DESC(); }
};

class FakeRasterizerState : public FakeChild<ID3D11RasterizerState> {
 public:
  // Both fill and cull mode read 0, so a solid and a wireframe fake can be told apart only by
  // address.
  void STDMETHODCALLTYPE GetDesc(D3D11_RASTERIZER_DESC* desc) override {
    *desc = D3D11_RASTERIZER_DESC();
  }
};

// What the input assembler, the rasterizer and the shader stages have bound: the state a draw
// reads, whatever the order of the calls that set it.
struct BoundState {
  struct VertexBuffer {
    const void* buffer = nullptr;
    UINT stride = 0, offset = 0;
    bool operator==(const VertexBuffer& o) const {
      return buffer == o.buffer && stride == o.stride && offset == o.offset;
    }
  };
  // Slots 0 and 1 only. A buffer bound to a higher slot appears in the recorded calls but not
  // here.
  VertexBuffer vertexBuffers[2];
  D3D11_PRIMITIVE_TOPOLOGY topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
  const void* layout = nullptr;
  // The index format and offset are not kept here; they appear only in the recorded call.
  const void* indexBuffer = nullptr;
  const void* rasterizer = nullptr;
  const void* vs = nullptr;
  const void* gs = nullptr;
  const void* ps = nullptr;
  // VSSetShader starts this sum again and the other two stages add to it, so the vertex shader has
  // to be set first for the total to cover all three. Restarting also keeps repeated binding from
  // adding up over several draws.
  UINT classInstances = 0;  // over the three stages

  // Compares objects by address, so two different fakes of the same kind are never equal. A field
  // added to the struct has to be added here and in PrintTo, or a mismatch in it goes unnoticed or
  // unexplained.
  bool operator==(const BoundState& o) const {
    return vertexBuffers[0] == o.vertexBuffers[0] && vertexBuffers[1] == o.vertexBuffers[1] &&
           topology == o.topology && layout == o.layout && indexBuffer == o.indexBuffer &&
           rasterizer == o.rasterizer && vs == o.vs && gs == o.gs && ps == o.ps &&
           classInstances == o.classInstances;
  }
};

inline void PrintTo(const BoundState& b, std::ostream* os) {
  *os << "{slot 0: " << b.vertexBuffers[0].buffer << " stride " << b.vertexBuffers[0].stride
      << " offset " << b.vertexBuffers[0].offset << "; slot 1: " << b.vertexBuffers[1].buffer
      << " stride " << b.vertexBuffers[1].stride << " offset " << b.vertexBuffers[1].offset
      << "; topology " << b.topology << "; layout " << b.layout << "; index buffer "
      << b.indexBuffer << "; rasterizer " << b.rasterizer << "; VS " << b.vs << " GS " << b.gs
      << " PS " << b.ps << "; class instances " << b.classInstances << "}";
}

// Setters record the call first and then update `bound` where BoundState has a field for it.
// Getters do not consult `bound`: they report that nothing is set, so code that saves and restores
// state reads back null pointers and zero counts.
class FakeContext : public FakeChild<ID3D11DeviceContext> {
 public:
  // Sizes the buffer, the pitch that Map reports and the most instances one draw copies, so the
  // three stay in step.
  static constexpr UINT kCapacity = 8192;  // instances, as VInstBuf holds

  // A test may clear this between draws. That does not reset `bound`, the buffer or the count of
  // Map calls.
  std::vector<ContextCall> calls;
  BoundState bound;                     // as the calls so far left it
  std::vector<BoundState> boundAtDraw;  // per DrawInstanced
  int failMap = 0;                      // 1-based number of the Map call to fail; 0 fails none
  // The one store behind each successful Map, whichever resource is named. It is not cleared when
  // mapped again, so a draw that follows a failed Map reads the records of the last successful
  // one.
  std::vector<InstanceData> buffer = std::vector<InstanceData>(kCapacity);
  std::vector<std::vector<InstanceData>> drawn;  // per DrawInstanced, the instances it read

  void STDMETHODCALLTYPE IASetInputLayout(ID3D11InputLayout* layout) override {
    Record("IASetInputLayout", {Arg(layout)});
    bound.layout = layout;
  }
  void STDMETHODCALLTYPE IASetVertexBuffers(UINT startSlot, UINT numBuffers,
                                            ID3D11Buffer* const* buffers, const UINT* strides,
                                            const UINT* offsets) override {
    // Flattens the arrays in parameter order: all buffers, then all strides, then all offsets.
    // Buffers A and B in slots 0 and 1 with strides 32 and 80 give {0, 2, A, B, 32, 80, 0, 0}.
    // Each array must hold numBuffers entries.
    std::vector<uint64_t> args = {startSlot, numBuffers};
    for (UINT i = 0; i < numBuffers; ++i) args.push_back(Arg(buffers[i]));
    for (UINT i = 0; i < numBuffers; ++i) args.push_back(strides[i]);
    for (UINT i = 0; i < numBuffers; ++i) args.push_back(offsets[i]);
    Record("IASetVertexBuffers", args);
    // The second condition keeps the write inside the two tracked slots. With startSlot 1 and two
    // buffers, the first goes to slot 1 and the second is only recorded. Slots outside the call
    // keep what they had.
    for (UINT i = 0; i < numBuffers && startSlot + i < 2; ++i)
      bound.vertexBuffers[startSlot + i] = {buffers[i], strides[i], offsets[i]};
  }
  void STDMETHODCALLTYPE IASetIndexBuffer(ID3D11Buffer* indexBuffer, DXGI_FORMAT format,
                                          UINT offset) override {
    // The cast is needed because an enum with a signed underlying type would be a narrowing
    // conversion inside the braces.
    Record("IASetIndexBuffer", {Arg(indexBuffer), static_cast<uint64_t>(format), offset});
    bound.indexBuffer = indexBuffer;
  }
  void STDMETHODCALLTYPE IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY topology) override {
    Record("IASetPrimitiveTopology", {static_cast<uint64_t>(topology)});
    bound.topology = topology;
  }
  void STDMETHODCALLTYPE IAGetInputLayout(ID3D11InputLayout** layout) override {
    *layout = nullptr;
    Record("IAGetInputLayout", {});
  }
  void STDMETHODCALLTYPE IAGetVertexBuffers(UINT startSlot, UINT numBuffers, ID3D11Buffer** buffers,
                                            UINT* strides, UINT* offsets) override {
    for (UINT i = 0; i < numBuffers; ++i) {
      // Each output array is optional, so a caller may ask for the strides alone.
      if (buffers) buffers[i] = nullptr;
      if (strides) strides[i] = 0;
      if (offsets) offsets[i] = 0;
    }
    Record("IAGetVertexBuffers", {startSlot, numBuffers});
  }
  void STDMETHODCALLTYPE IAGetIndexBuffer(ID3D11Buffer** indexBuffer, DXGI_FORMAT* format,
                                          UINT* offset) override {
    if (indexBuffer) *indexBuffer = nullptr;
    if (format) *format = DXGI_FORMAT_UNKNOWN;
    if (offset) *offset = 0;
    Record("IAGetIndexBuffer", {});
  }
  void STDMETHODCALLTYPE IAGetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY* topology) override {
    *topology = D3D11_PRIMITIVE_TOPOLOGY_UNDEFINED;
    Record("IAGetPrimitiveTopology", {});
  }

  void STDMETHODCALLTYPE VSSetShader(ID3D11VertexShader* shader,
                                     ID3D11ClassInstance* const* classInstances,
                                     UINT numClassInstances) override {
    // The class instances are recorded as the address of the array, not one by one; only their
    // number reaches `bound`.
    Record("VSSetShader", {Arg(shader), Arg(classInstances), numClassInstances});
    bound.vs = shader;
    bound.classInstances = numClassInstances;
  }
  void STDMETHODCALLTYPE GSSetShader(ID3D11GeometryShader* shader,
                                     ID3D11ClassInstance* const* classInstances,
                                     UINT numClassInstances) override {
    Record("GSSetShader", {Arg(shader), Arg(classInstances), numClassInstances});
    bound.gs = shader;
    bound.classInstances += numClassInstances;
  }
  void STDMETHODCALLTYPE PSSetShader(ID3D11PixelShader* shader,
                                     ID3D11ClassInstance* const* classInstances,
                                     UINT numClassInstances) override {
    Record("PSSetShader", {Arg(shader), Arg(classInstances), numClassInstances});
    bound.ps = shader;
    bound.classInstances += numClassInstances;
  }
  void STDMETHODCALLTYPE VSGetShader(ID3D11VertexShader** shader, ID3D11ClassInstance**,
                                     UINT* numClassInstances) override {
    *shader = nullptr;
    // The count is the only sign that no class instances were returned, since their array is left
    // unwritten.
    if (numClassInstances) *numClassInstances = 0;
    Record("VSGetShader", {});
  }
  void STDMETHODCALLTYPE GSGetShader(ID3D11GeometryShader** shader, ID3D11ClassInstance**,
                                     UINT* numClassInstances) override {
    *shader = nullptr;
    if (numClassInstances) *numClassInstances = 0;
    Record("GSGetShader", {});
  }
  void STDMETHODCALLTYPE PSGetShader(ID3D11PixelShader** shader, ID3D11ClassInstance**,
                                     UINT* numClassInstances) override {
    *shader = nullptr;
    if (numClassInstances) *numClassInstances = 0;
    Record("PSGetShader", {});
  }
  void STDMETHODCALLTYPE PSSetShaderResources(UINT startSlot, UINT numViews,
                                              ID3D11ShaderResourceView* const* views) override {
    std::vector<uint64_t> args = {startSlot, numViews};
    // Views are recorded but not tracked in `bound`. A null view is recorded as 0, so unbinding a
    // slot can be seen in the calls.
    for (UINT i = 0; i < numViews; ++i) args.push_back(Arg(views[i]));
    Record("PSSetShaderResources", args);
  }
  void STDMETHODCALLTYPE PSGetShaderResources(UINT startSlot, UINT numViews,
                                              ID3D11ShaderResourceView** views) override {
    for (UINT i = 0; i < numViews; ++i) views[i] = nullptr;
    Record("PSGetShaderResources", {startSlot, numViews});
  }
  void STDMETHODCALLTYPE PSSetSamplers(UINT startSlot, UINT numSamplers,
                                       ID3D11SamplerState* const* samplers) override {
    std::vector<uint64_t> args = {startSlot, numSamplers};
    for (UINT i = 0; i < numSamplers; ++i) args.push_back(Arg(samplers[i]));
    Record("PSSetSamplers", args);
  }
  void STDMETHODCALLTYPE PSGetSamplers(UINT startSlot, UINT numSamplers,
                                       ID3D11SamplerState** samplers) override {
    for (UINT i = 0; i < numSamplers; ++i) samplers[i] = nullptr;
    Record("PSGetSamplers", {startSlot, numSamplers});
  }

  void STDMETHODCALLTYPE RSSetState(ID3D11RasterizerState* state) override {
    Record("RSSetState", {Arg(state)});
    bound.rasterizer = state;
  }
  void STDMETHODCALLTYPE RSGetState(ID3D11RasterizerState** state) override {
    *state = nullptr;
    Record("RSGetState", {});
  }
  void STDMETHODCALLTYPE RSSetViewports(UINT numViewports,
                                        const D3D11_VIEWPORT* viewports) override {
    // Records where the viewports are, not their contents, so a test can check the count but not
    // the sizes.
    Record("RSSetViewports", {numViewports, Arg(viewports)});
  }
  void STDMETHODCALLTYPE RSGetViewports(UINT* numViewports, D3D11_VIEWPORT*) override {
    *numViewports = 0;
    Record("RSGetViewports", {});
  }
  void STDMETHODCALLTYPE OMSetRenderTargets(UINT numViews, ID3D11RenderTargetView* const* views,
                                            ID3D11DepthStencilView* depthView) override {
    // The braces make a list with the single element numViews; parentheses would make numViews
    // zeros instead.
    std::vector<uint64_t> args = {numViews};
    for (UINT i = 0; i < numViews; ++i) args.push_back(Arg(views[i]));
    // The depth view comes last, after a varying number of colour views, so its index is numViews
    // + 1. A null one is recorded as 0.
    args.push_back(Arg(depthView));
    Record("OMSetRenderTargets", args);
  }
  void STDMETHODCALLTYPE OMGetRenderTargets(UINT numViews, ID3D11RenderTargetView** views,
                                            ID3D11DepthStencilView** depthView) override {
    // Testing `views` in the loop condition lets a caller pass null and ask for the depth view
    // alone.
    for (UINT i = 0; views && i < numViews; ++i) views[i] = nullptr;
    if (depthView) *depthView = nullptr;
    Record("OMGetRenderTargets", {numViews});
  }
  void STDMETHODCALLTYPE OMSetBlendState(ID3D11BlendState* state, const FLOAT blendFactor[4],
                                         UINT sampleMask) override {
    Record("OMSetBlendState", {Arg(state), Arg(blendFactor), sampleMask});
  }
  void STDMETHODCALLTYPE OMSetDepthStencilState(ID3D11DepthStencilState* state,
                                                UINT stencilRef) override {
    Record("OMSetDepthStencilState", {Arg(state), stencilRef});
  }

  // Hands out `buffer`, or fails the way the platform does: null pData, E_FAIL.
  HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType,
                                UINT mapFlags, D3D11_MAPPED_SUBRESOURCE* mapped) override {
    // Recorded before the outcome is decided, so a failed Map is in the calls too, and a test can
    // see that no Unmap follows it.
    Record("Map", {Arg(resource), subresource, static_cast<uint64_t>(mapType), mapFlags});
    // Counting before comparing makes the first call number 1, which is why a failMap of 0 matches
    // none. With failMap = 2 and three chunks, the first and third Map succeed and the second
    // fails.
    if (++maps_ == failMap) {
      mapped->pData = nullptr;
      return E_FAIL;
    }
    mapped->pData = buffer.data();
    // Both pitches give the size of the whole buffer in bytes: 8192 records of 80 bytes make
    // 655360.
    mapped->RowPitch = mapped->DepthPitch = kCapacity * sizeof(InstanceData);
    return S_OK;
  }
  void STDMETHODCALLTYPE Unmap(ID3D11Resource* resource, UINT subresource) override {
    // Nothing has to be copied here, because the caller wrote straight into `buffer` through
    // pData.
    Record("Unmap", {Arg(resource), subresource});
  }
  void STDMETHODCALLTYPE ClearRenderTargetView(ID3D11RenderTargetView* view,
                                               const FLOAT colorRGBA[4]) override {
    Record("ClearRenderTargetView", {Arg(view), Arg(colorRGBA)});
  }
  void STDMETHODCALLTYPE ClearDepthStencilView(ID3D11DepthStencilView* view, UINT clearFlags,
                                               FLOAT depth, UINT8 stencil) override {
    uint32_t depthBits;
    // Keeps the exact bits of the depth, because converting to an integer would turn 0.5 into 0. A
    // depth of 1.0 is recorded as 0x3f800000.
    std::memcpy(&depthBits, &depth, sizeof(depthBits));
    Record("ClearDepthStencilView", {Arg(view), clearFlags, depthBits, stencil});
  }
  void STDMETHODCALLTYPE GenerateMips(ID3D11ShaderResourceView* view) override {
    Record("GenerateMips", {Arg(view)});
  }
  void STDMETHODCALLTYPE Draw(UINT vertexCount, UINT startVertex) override {
    // Leaves boundAtDraw and drawn alone, so their entries pair up with the DrawInstanced calls
    // only.
    Record("Draw", {vertexCount, startVertex});
  }
  void STDMETHODCALLTYPE DrawInstanced(UINT vertexCountPerInstance, UINT instanceCount,
                                       UINT startVertex, UINT startInstance) override {
    Record("DrawInstanced", {vertexCountPerInstance, instanceCount, startVertex, startInstance});
    // A copy, so that later binding calls do not change what this draw is seen to have used.
    boundAtDraw.push_back(bound);
    // Limits the copy to what the buffer holds. A draw of 9000 instances copies 8192, while the
    // recorded call still shows 9000.
    const UINT end = instanceCount < kCapacity ? instanceCount : kCapacity;
    // Copies from the start of the buffer whatever startInstance says; that argument can be
    // checked in the recorded call.
    drawn.emplace_back(buffer.begin(), buffer.begin() + end);
  }

 private:
  // Takes the list by value and moves it into the entry, so callers can pass a braced list or a
  // vector they have built.
  void Record(const char* name, std::vector<uint64_t> args) {
    calls.push_back({name, std::move(args)});
  }

  // Counts Map calls over the life of the context, failed ones included, so failMap refers to that
  // running number and not to a position within one draw.
  int maps_ = 0;
};
