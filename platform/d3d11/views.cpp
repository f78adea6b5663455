// CreateRenderTargetView, CreateDepthStencilView and CreateShaderResourceView for 2D
// textures: a null description views the whole texture (the top level for targets, every
// level for shader resources) in the texture's format; explicit ones may pick levels.
#include "views.h"

#include "device.h"
#include "device_context.h"
#include "resources.h"

namespace plat {
namespace {

// The texture behind `resource` when it can be viewed with `bind`; null otherwise.
D3D11Texture2D* ViewableTexture(ID3D11Resource* resource, UINT bind) {
  D3D11Texture2D* texture = AsTexture2D(resource);
  if (!texture || !(texture->desc().BindFlags & bind)) return nullptr;
  return texture;
}

// A view's format: the texture's own, which UNKNOWN also stands for.
bool ResolveFormat(DXGI_FORMAT* format, const D3D11Texture2D& texture) {
  if (*format == DXGI_FORMAT_UNKNOWN) *format = texture.desc().Format;
  return *format == texture.desc().Format;
}

HRESULT ResolveRtv(const D3D11Texture2D& t, const D3D11_RENDER_TARGET_VIEW_DESC* in,
                   D3D11_RENDER_TARGET_VIEW_DESC* out) {
  *out = {};
  out->Format = t.desc().Format;
  out->ViewDimension = D3D11_RTV_DIMENSION_TEXTURE2D;
  if (!in) return S_OK;
  *out = *in;
  if (in->ViewDimension != D3D11_RTV_DIMENSION_TEXTURE2D || !ResolveFormat(&out->Format, t) ||
      in->Texture2D.MipSlice >= t.desc().MipLevels)
    return E_INVALIDARG;
  return S_OK;
}

HRESULT ResolveDsv(const D3D11Texture2D& t, const D3D11_DEPTH_STENCIL_VIEW_DESC* in,
                   D3D11_DEPTH_STENCIL_VIEW_DESC* out) {
  *out = {};
  out->Format = t.desc().Format;
  out->ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
  if (!in) return S_OK;
  *out = *in;
  // Read-only depth views are not supported.
  if (in->ViewDimension != D3D11_DSV_DIMENSION_TEXTURE2D || in->Flags ||
      !ResolveFormat(&out->Format, t) || in->Texture2D.MipSlice >= t.desc().MipLevels)
    return E_INVALIDARG;
  return S_OK;
}

HRESULT ResolveSrv(const D3D11Texture2D& t, const D3D11_SHADER_RESOURCE_VIEW_DESC* in,
                   D3D11_SHADER_RESOURCE_VIEW_DESC* out) {
  UINT levels = t.desc().MipLevels;
  *out = {};
  out->Format = t.desc().Format;
  out->ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  out->Texture2D.MipLevels = levels;
  if (!in) return S_OK;
  *out = *in;
  UINT first = in->Texture2D.MostDetailedMip;
  if (in->ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D || !ResolveFormat(&out->Format, t) ||
      first >= levels)
    return E_INVALIDARG;
  UINT count = in->Texture2D.MipLevels;
  if (count == ~0u) count = levels - first;  // -1: every level from the first down
  if (count == 0 || count > levels - first) return E_INVALIDARG;
  out->Texture2D.MipLevels = count;
  return S_OK;
}

// The shared shape of the three Create calls: checks, then a new view or validation only.
template <class View, class Desc, class Interface, class Resolve>
HRESULT CreateView(D3D11Device* device, Call call, ID3D11Resource* resource, const Desc* desc,
                   UINT bind, Resolve resolve, Interface** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(call);
  if (FAILED(injected)) return injected;
  D3D11Texture2D* texture = ViewableTexture(resource, bind);
  if (!texture) return E_INVALIDARG;
  Desc resolved;
  if (FAILED(resolve(*texture, desc, &resolved))) return E_INVALIDARG;
  if (!out) return S_FALSE;  // validation only
  *out = View::Make(device, texture, resolved);
  return injected;
}

void HandOutResource(D3D11Texture2D* texture, ID3D11Resource** out) {
  if (!out) return;
  texture->AddRef();
  *out = texture;
}

}  // namespace

// Render-target view.

HRESULT D3D11RenderTargetView::Create(D3D11Device* device, ID3D11Resource* resource,
                                      const D3D11_RENDER_TARGET_VIEW_DESC* desc,
                                      ID3D11RenderTargetView** out) {
  return CreateView<D3D11RenderTargetView>(device, Call::CreateRenderTargetView, resource, desc,
                                           D3D11_BIND_RENDER_TARGET, ResolveRtv, out);
}

D3D11RenderTargetView* D3D11RenderTargetView::Make(D3D11Device* device, D3D11Texture2D* texture,
                                                   const D3D11_RENDER_TARGET_VIEW_DESC& desc) {
  return new D3D11RenderTargetView(device, texture, desc);
}

D3D11RenderTargetView::D3D11RenderTargetView(D3D11Device* device, D3D11Texture2D* texture,
                                             const D3D11_RENDER_TARGET_VIEW_DESC& desc)
    : DeviceChild(device), desc_(desc) {
  HoldInternal(texture_, texture);
}

D3D11RenderTargetView::~D3D11RenderTargetView() {
  HoldInternal(texture_, static_cast<D3D11Texture2D*>(nullptr));
}

HRESULT D3D11RenderTargetView::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11RenderTargetView, ID3D11View, ID3D11DeviceChild, IUnknown>(
      this, riid, out);
}

void D3D11RenderTargetView::GetResource(ID3D11Resource** out) {
  HandOutResource(texture_, out);
}

void D3D11RenderTargetView::GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) {
  if (desc) *desc = desc_;
}

Attachment D3D11RenderTargetView::attachment() const {
  return {texture_->serial(), texture_->gl(), mip()};
}

// Depth-stencil view.

HRESULT D3D11DepthStencilView::Create(D3D11Device* device, ID3D11Resource* resource,
                                      const D3D11_DEPTH_STENCIL_VIEW_DESC* desc,
                                      ID3D11DepthStencilView** out) {
  return CreateView<D3D11DepthStencilView>(device, Call::CreateDepthStencilView, resource, desc,
                                           D3D11_BIND_DEPTH_STENCIL, ResolveDsv, out);
}

D3D11DepthStencilView* D3D11DepthStencilView::Make(D3D11Device* device, D3D11Texture2D* texture,
                                                   const D3D11_DEPTH_STENCIL_VIEW_DESC& desc) {
  return new D3D11DepthStencilView(device, texture, desc);
}

D3D11DepthStencilView::D3D11DepthStencilView(D3D11Device* device, D3D11Texture2D* texture,
                                             const D3D11_DEPTH_STENCIL_VIEW_DESC& desc)
    : DeviceChild(device), desc_(desc) {
  HoldInternal(texture_, texture);
}

D3D11DepthStencilView::~D3D11DepthStencilView() {
  HoldInternal(texture_, static_cast<D3D11Texture2D*>(nullptr));
}

HRESULT D3D11DepthStencilView::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11DepthStencilView, ID3D11View, ID3D11DeviceChild, IUnknown>(
      this, riid, out);
}

void D3D11DepthStencilView::GetResource(ID3D11Resource** out) {
  HandOutResource(texture_, out);
}

void D3D11DepthStencilView::GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) {
  if (desc) *desc = desc_;
}

Attachment D3D11DepthStencilView::attachment() const {
  return {texture_->serial(), texture_->gl(), mip()};
}

bool D3D11DepthStencilView::has_stencil() const {
  return texture_->format().pixel_format == GL_DEPTH_STENCIL;
}

// Shader-resource view.

HRESULT D3D11ShaderResourceView::Create(D3D11Device* device, ID3D11Resource* resource,
                                        const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                        ID3D11ShaderResourceView** out) {
  return CreateView<D3D11ShaderResourceView>(device, Call::CreateShaderResourceView, resource, desc,
                                             D3D11_BIND_SHADER_RESOURCE, ResolveSrv, out);
}

D3D11ShaderResourceView* D3D11ShaderResourceView::Make(
    D3D11Device* device, D3D11Texture2D* texture, const D3D11_SHADER_RESOURCE_VIEW_DESC& desc) {
  return new D3D11ShaderResourceView(device, texture, desc);
}

D3D11ShaderResourceView::D3D11ShaderResourceView(D3D11Device* device, D3D11Texture2D* texture,
                                                 const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : DeviceChild(device), desc_(desc), whole_(texture->gl()) {
  HoldInternal(texture_, texture);
  if (first_mip() == 0 && mip_count() == texture->desc().MipLevels) return;
  // Fewer levels than the texture has need a GL texture view to limit sampling to them.
  device->MakeCurrent();
  glGenTextures(1, &view_);
  glTextureView(view_, GL_TEXTURE_2D, whole_, texture->format().internal, first_mip(), mip_count(),
                0, 1);
  glTextureParameteri(view_, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTextureParameteri(view_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTextureParameteri(view_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

D3D11ShaderResourceView::~D3D11ShaderResourceView() {
  if (view_) {
    device()->MakeCurrent();
    device()->context()->ForgetTextureName(view_);
    glDeleteTextures(1, &view_);
  }
  HoldInternal(texture_, static_cast<D3D11Texture2D*>(nullptr));
}

HRESULT D3D11ShaderResourceView::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11ShaderResourceView, ID3D11View, ID3D11DeviceChild, IUnknown>(
      this, riid, out);
}

void D3D11ShaderResourceView::GetResource(ID3D11Resource** out) {
  HandOutResource(texture_, out);
}

void D3D11ShaderResourceView::GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) {
  if (desc) *desc = desc_;
}

}  // namespace plat
