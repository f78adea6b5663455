// CreateTexture2D and the texture object: validation of format, size, mip count, usage, bind
// and misc flags; initial data; Map/Unmap of dynamic and staging textures; read-back.
//
// GL keeps row 0 of a texture at its lowest address, as the platform does, and the device's
// upper-left clip origin makes rendering agree, so no rows are ever flipped here.
#include "texture2d.h"

#include <algorithm>

#include "device.h"
#include "device_context.h"

namespace plat {
namespace {

constexpr UINT kMaxSize = 16384;
constexpr UINT kTextureBinds =
    D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET | D3D11_BIND_DEPTH_STENCIL;
constexpr UINT kGenerateMipsBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;

UINT FullChain(UINT width, UINT height) {
  UINT levels = 1;
  for (UINT size = std::max(width, height); size > 1; size /= 2) ++levels;
  return levels;
}

bool ValidBinds(const D3D11_TEXTURE2D_DESC& d, const TextureFormat& f) {
  if (d.BindFlags & ~kTextureBinds) return false;
  // Depth formats are depth targets only; sampling depth would need a typeless format.
  if (f.depth) return d.BindFlags == D3D11_BIND_DEPTH_STENCIL;
  return !(d.BindFlags & D3D11_BIND_DEPTH_STENCIL);
}

bool ValidUsage(const D3D11_TEXTURE2D_DESC& d, UINT levels, bool has_data) {
  UINT cpu = d.CPUAccessFlags, bind = d.BindFlags;
  if (cpu & ~(D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE)) return false;
  switch (d.Usage) {
    case D3D11_USAGE_DEFAULT:
      return cpu == 0;
    case D3D11_USAGE_IMMUTABLE:
      return cpu == 0 && bind == D3D11_BIND_SHADER_RESOURCE && has_data;
    case D3D11_USAGE_DYNAMIC:
      return cpu == D3D11_CPU_ACCESS_WRITE && bind == D3D11_BIND_SHADER_RESOURCE && levels == 1;
    case D3D11_USAGE_STAGING:
      return bind == 0 && cpu != 0;
  }
  return false;
}

bool ValidMisc(const D3D11_TEXTURE2D_DESC& d) {
  if (d.MiscFlags & ~D3D11_RESOURCE_MISC_GENERATE_MIPS) return false;
  return !(d.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS) ||
         (d.BindFlags & kGenerateMipsBinds) == kGenerateMipsBinds;
}

bool ValidData(const D3D11_SUBRESOURCE_DATA* data, UINT levels, const D3D11_TEXTURE2D_DESC& d,
               const TextureFormat& f) {
  if (!data) return true;
  if (f.depth) return false;  // GL's depth packing differs; nothing here needs it
  for (UINT mip = 0; mip < levels; ++mip) {
    const D3D11_SUBRESOURCE_DATA& level = data[mip];
    UINT row = std::max(1u, d.Width >> mip) * f.bytes;
    if (!level.pSysMem) return false;
    if (level.SysMemPitch && (level.SysMemPitch < row || level.SysMemPitch % f.bytes)) return false;
  }
  return true;
}

HRESULT Validate(const D3D11_TEXTURE2D_DESC* d, const D3D11_SUBRESOURCE_DATA* data) {
  if (!d) return E_INVALIDARG;
  const TextureFormat* f = FindTextureFormat(d->Format);
  if (!f || d->Width == 0 || d->Height == 0 || d->Width > kMaxSize || d->Height > kMaxSize)
    return E_INVALIDARG;
  if (d->ArraySize != 1 || d->SampleDesc.Count != 1 || d->SampleDesc.Quality != 0)
    return E_INVALIDARG;
  UINT full = FullChain(d->Width, d->Height);
  if (d->MipLevels > full) return E_INVALIDARG;
  UINT levels = d->MipLevels ? d->MipLevels : full;
  if (!ValidBinds(*d, *f) || !ValidUsage(*d, levels, data != nullptr) || !ValidMisc(*d))
    return E_INVALIDARG;
  return ValidData(data, levels, *d, *f) ? S_OK : E_INVALIDARG;
}

uint64_t NextSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

}  // namespace

HRESULT D3D11Texture2D::Create(D3D11Device* device, const D3D11_TEXTURE2D_DESC* desc,
                               const D3D11_SUBRESOURCE_DATA* data, ID3D11Texture2D** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(Call::CreateTexture2D);
  if (FAILED(injected)) return injected;
  HRESULT valid = Validate(desc, data);
  if (FAILED(valid)) return valid;
  if (!out) return S_FALSE;  // validation only
  D3D11_TEXTURE2D_DESC resolved = *desc;
  if (!resolved.MipLevels) resolved.MipLevels = FullChain(desc->Width, desc->Height);
  D3D11Texture2D* texture = new D3D11Texture2D(device, resolved, *FindTextureFormat(desc->Format));
  for (UINT mip = 0; data && mip < resolved.MipLevels; ++mip)
    texture->Upload(mip, data[mip].pSysMem, data[mip].SysMemPitch);
  *out = texture;
  return injected;
}

D3D11Texture2D::D3D11Texture2D(D3D11Device* device, const D3D11_TEXTURE2D_DESC& desc,
                               const TextureFormat& format)
    : DeviceChild(device), desc_(desc), format_(format), serial_(NextSerial()) {
  device->MakeCurrent();
  glCreateTextures(GL_TEXTURE_2D, 1, &texture_);
  glTextureStorage2D(texture_, desc_.MipLevels, format_.internal, desc_.Width, desc_.Height);
  // Sampled without a sampler object, a texture behaves as the platform's default sampler.
  glTextureParameteri(texture_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTextureParameteri(texture_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(texture_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

D3D11Texture2D::~D3D11Texture2D() {
  device()->MakeCurrent();
  device()->context()->ForgetTexture(serial_, texture_);
  glDeleteTextures(1, &texture_);
}

HRESULT D3D11Texture2D::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11Texture2D, ID3D11Resource, ID3D11DeviceChild, IUnknown>(this, riid,
                                                                                       out);
}

void D3D11Texture2D::GetType(D3D11_RESOURCE_DIMENSION* dimension) {
  if (dimension) *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
}

void D3D11Texture2D::GetDesc(D3D11_TEXTURE2D_DESC* desc) {
  if (desc) *desc = desc_;
}

UINT D3D11Texture2D::MipWidth(UINT mip) const {
  return std::max(1u, desc_.Width >> mip);
}

UINT D3D11Texture2D::MipHeight(UINT mip) const {
  return std::max(1u, desc_.Height >> mip);
}

void D3D11Texture2D::Upload(UINT mip, const void* pixels, UINT pitch) {
  device()->MakeCurrent();
  glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch ? pitch / format_.bytes : 0);
  glTextureSubImage2D(texture_, mip, 0, 0, MipWidth(mip), MipHeight(mip), format_.pixel_format,
                      format_.pixel_type, pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

HRESULT D3D11Texture2D::Map(UINT subresource, D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE* mapped) {
  UINT mip = subresource % desc_.MipLevels;
  UINT pitch = MipWidth(mip) * format_.bytes;
  size_t size = size_t(pitch) * MipHeight(mip);
  void* block = staging_.Get(size);
  // A plain write keeps what the map does not overwrite, so it reads the texture first too.
  if (type == D3D11_MAP_READ || type == D3D11_MAP_READ_WRITE || type == D3D11_MAP_WRITE) {
    device()->MakeCurrent();
    glGetTextureImage(texture_, mip, format_.pixel_format, format_.pixel_type, size, block);
  }
  mapped->pData = block;
  mapped->RowPitch = pitch;
  mapped->DepthPitch = static_cast<UINT>(size);
  map_type_ = type;
  mapped_mip_ = mip;
  return S_OK;
}

void D3D11Texture2D::Unmap(UINT) {
  D3D11_MAP type = static_cast<D3D11_MAP>(map_type_);
  map_type_ = 0;
  if (MapWrites(type)) Upload(mapped_mip_, staging_.Get(0), 0);
}

void D3D11Texture2D::ReadBack(UINT mip, std::vector<unsigned char>* out) {
  device()->MakeCurrent();
  size_t size = size_t(MipWidth(mip)) * MipHeight(mip) * format_.bytes;
  out->resize(size);
  glGetTextureImage(texture_, mip, format_.pixel_format, format_.pixel_type, size, out->data());
  if (format_.pixel_type != GL_UNSIGNED_INT_24_8) return;
  // GL keeps depth in the high 24 bits; the platform keeps it in the low ones.
  for (size_t i = 0; i < size; i += 4) {
    uint32_t v;
    std::copy_n(&(*out)[i], 4, reinterpret_cast<unsigned char*>(&v));
    v = (v >> 8) | (v << 24);
    std::copy_n(reinterpret_cast<unsigned char*>(&v), 4, &(*out)[i]);
  }
}

}  // namespace plat
