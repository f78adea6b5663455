// CreateBuffer and the buffer object: validation of usage, bind and CPU-access flags, and
// Map/Unmap. A discarding map hands out a CPU block; Unmap gives the GL buffer a fresh store
// with that data, so draws issued before keep reading the old store and nothing waits.
#include "buffer.h"

#include "device.h"

namespace plat {
namespace {

constexpr UINT kBufferBinds = D3D11_BIND_VERTEX_BUFFER | D3D11_BIND_INDEX_BUFFER |
                              D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_SHADER_RESOURCE |
                              D3D11_BIND_STREAM_OUTPUT;
constexpr UINT kCpuFlags = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;
constexpr UINT kMaxConstantBuffer = 4096 * 16;

bool ValidUsage(const D3D11_BUFFER_DESC& d, bool has_data) {
  UINT cpu = d.CPUAccessFlags, bind = d.BindFlags;
  switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
      return cpu == 0;
    case D3D11_USAGE_IMMUTABLE:
      return cpu == 0 && bind != 0 && !(bind & D3D11_BIND_STREAM_OUTPUT) && has_data;
    case D3D11_USAGE_DYNAMIC:
      return cpu == D3D11_CPU_ACCESS_WRITE && bind != 0 && !(bind & D3D11_BIND_STREAM_OUTPUT);
    case D3D11_USAGE_STAGING:
      return bind == 0 && cpu != 0;
  }
  return false;
}

HRESULT Validate(const D3D11_BUFFER_DESC* d, const D3D11_SUBRESOURCE_DATA* data) {
  if (!d || d->ByteWidth == 0) return E_INVALIDARG;
  if (data && !data->pSysMem) return E_INVALIDARG;
  // Render-target, depth and unordered-access buffers, and structured or raw ones, are not
  // something this layer draws with.
  if ((d->BindFlags & ~kBufferBinds) || d->MiscFlags) return E_INVALIDARG;
  if (d->CPUAccessFlags & ~kCpuFlags) return E_INVALIDARG;
  if (d->BindFlags & D3D11_BIND_CONSTANT_BUFFER) {
    if (d->BindFlags != D3D11_BIND_CONSTANT_BUFFER) return E_INVALIDARG;
    if (d->ByteWidth % 16 || d->ByteWidth > kMaxConstantBuffer) return E_INVALIDARG;
  }
  return ValidUsage(*d, data != nullptr) ? S_OK : E_INVALIDARG;
}

GLenum UsageHint(D3D11_USAGE usage) {
  switch (usage) {
    case D3D11_USAGE_DYNAMIC:
      return GL_STREAM_DRAW;
    case D3D11_USAGE_STAGING:
      return GL_STREAM_READ;
    default:
      return GL_STATIC_DRAW;
  }
}

}  // namespace

HRESULT D3D11Buffer::Create(D3D11Device* device, const D3D11_BUFFER_DESC* desc,
                            const D3D11_SUBRESOURCE_DATA* data, ID3D11Buffer** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(Call::CreateBuffer);
  if (FAILED(injected)) return injected;
  HRESULT valid = Validate(desc, data);
  if (FAILED(valid)) return valid;
  if (!out) return S_FALSE;  // validation only
  *out = new D3D11Buffer(device, *desc, data ? data->pSysMem : nullptr);
  return injected;
}

D3D11Buffer::D3D11Buffer(D3D11Device* device, const D3D11_BUFFER_DESC& desc, const void* data)
    : DeviceChild(device), desc_(desc) {
  device->MakeCurrent();
  glCreateBuffers(1, &buffer_);
  glNamedBufferData(buffer_, desc_.ByteWidth, data, UsageHint(desc_.Usage));
}

D3D11Buffer::~D3D11Buffer() {
  device()->MakeCurrent();
  glDeleteBuffers(1, &buffer_);
}

HRESULT D3D11Buffer::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11Buffer, ID3D11Resource, ID3D11DeviceChild, IUnknown>(this, riid,
                                                                                    out);
}

void D3D11Buffer::GetType(D3D11_RESOURCE_DIMENSION* dimension) {
  if (dimension) *dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
}

void D3D11Buffer::GetDesc(D3D11_BUFFER_DESC* desc) {
  if (desc) *desc = desc_;
}

HRESULT D3D11Buffer::Map(D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE* mapped) {
  device()->MakeCurrent();
  bool first = staging_.empty();
  void* block = staging_.Get(desc_.ByteWidth);
  // The block mirrors the buffer from then on; fill it once, and before every read.
  if (first || MapReads(type)) glGetNamedBufferSubData(buffer_, 0, desc_.ByteWidth, block);
  mapped->pData = block;
  mapped->RowPitch = desc_.ByteWidth;
  mapped->DepthPitch = desc_.ByteWidth;
  map_type_ = type;
  return S_OK;
}

void D3D11Buffer::Unmap() {
  D3D11_MAP type = static_cast<D3D11_MAP>(map_type_);
  map_type_ = 0;
  if (!MapWrites(type)) return;
  device()->MakeCurrent();
  const void* block = staging_.Get(desc_.ByteWidth);
  if (type == D3D11_MAP_WRITE_DISCARD)
    glNamedBufferData(buffer_, desc_.ByteWidth, block, UsageHint(desc_.Usage));  // orphans
  else
    glNamedBufferSubData(buffer_, 0, desc_.ByteWidth, block);
}

void D3D11Buffer::ReadBack(std::vector<unsigned char>* out) {
  device()->MakeCurrent();
  out->resize(desc_.ByteWidth);
  glGetNamedBufferSubData(buffer_, 0, desc_.ByteWidth, out->data());
}

}  // namespace plat
