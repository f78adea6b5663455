// The immediate context's work on resources: Map/Unmap with the platform's map rules,
// ClearRenderTargetView, ClearDepthStencilView, GenerateMips, and the copy Present makes.
#include "device_context.h"

#include "device.h"
#include "resources.h"
#include "views.h"

namespace plat {
namespace {

constexpr UINT kGenerateMipsBinds = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_RENDER_TARGET;

HRESULT MapBuffer(D3D11Buffer* buffer, UINT subresource, D3D11_MAP type,
                  D3D11_MAPPED_SUBRESOURCE* mapped) {
  const D3D11_BUFFER_DESC& d = buffer->desc();
  if (subresource != 0 || buffer->mapped() ||
      !MapAllowed(d.Usage, d.CPUAccessFlags, d.BindFlags, true, type))
    return E_INVALIDARG;
  return buffer->Map(type, mapped);
}

HRESULT MapTexture(D3D11Texture2D* texture, UINT subresource, D3D11_MAP type,
                   D3D11_MAPPED_SUBRESOURCE* mapped) {
  const D3D11_TEXTURE2D_DESC& d = texture->desc();
  if (subresource >= texture->Subresources() || texture->mapped() ||
      !MapAllowed(d.Usage, d.CPUAccessFlags, d.BindFlags, false, type))
    return E_INVALIDARG;
  return texture->Map(subresource, type, mapped);
}

}  // namespace

HRESULT D3D11DeviceContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type,
                                UINT flags, D3D11_MAPPED_SUBRESOURCE* mapped) {
  // On failure only the pointer is cleared; the pitches keep what the caller had there.
  if (mapped) mapped->pData = nullptr;
  HRESULT injected = InjectedResult(Call::Map);
  if (FAILED(injected)) return injected;
  if (!resource || !mapped || (flags & ~D3D11_MAP_FLAG_DO_NOT_WAIT)) return E_INVALIDARG;
  HRESULT hr = E_INVALIDARG;
  if (D3D11Buffer* buffer = AsBuffer(resource))
    hr = MapBuffer(buffer, subresource, type, mapped);
  else if (D3D11Texture2D* texture = AsTexture2D(resource))
    hr = MapTexture(texture, subresource, type, mapped);
  return FAILED(hr) ? hr : injected;
}

void D3D11DeviceContext::Unmap(ID3D11Resource* resource, UINT subresource) {
  if (D3D11Buffer* buffer = AsBuffer(resource)) {
    if (buffer->mapped() && subresource == 0) buffer->Unmap();
  } else if (D3D11Texture2D* texture = AsTexture2D(resource)) {
    if (texture->mapped()) texture->Unmap(subresource);
  }
}

void D3D11DeviceContext::ClearRenderTargetView(ID3D11RenderTargetView* view, const FLOAT color[4]) {
  if (!view || !color) return;
  D3D11RenderTargetView* target = static_cast<D3D11RenderTargetView*>(view);
  device_->MakeCurrent();
  // Through a framebuffer, which the driver clears without touching the texels on the CPU;
  // unaffected by masks and scissors, as the platform clears.
  AttachmentSet set;
  set.color[0] = target->attachment();
  static const bool kAllChannels[4] = {true, true, true, true};
  gl_.ColorMask(0, kAllChannels);
  gl_.Enable(GL_SCISSOR_TEST, false);
  glClearNamedFramebufferfv(framebuffers_.Get(set), GL_COLOR, 0, color);
}

void D3D11DeviceContext::ClearDepthStencilView(ID3D11DepthStencilView* view, UINT flags,
                                               FLOAT depth, UINT8 stencil) {
  if (!view) return;
  D3D11DepthStencilView* target = static_cast<D3D11DepthStencilView*>(view);
  bool clear_depth = flags & D3D11_CLEAR_DEPTH;
  bool clear_stencil = (flags & D3D11_CLEAR_STENCIL) && target->has_stencil();
  if (!clear_depth && !clear_stencil) return;
  device_->MakeCurrent();
  AttachmentSet set;
  set.depth = target->attachment();
  set.depth_has_stencil = target->has_stencil();
  GLuint fbo = framebuffers_.Get(set);
  // GL clears through the write masks and the scissor; the platform's clear ignores both.
  gl_.Enable(GL_SCISSOR_TEST, false);
  if (clear_depth) gl_.DepthMask(true);
  if (clear_stencil) gl_.StencilMask(0xff);
  GLint s = stencil;
  if (clear_depth && clear_stencil)
    glClearNamedFramebufferfi(fbo, GL_DEPTH_STENCIL, 0, depth, s);
  else if (clear_depth)
    glClearNamedFramebufferfv(fbo, GL_DEPTH, 0, &depth);
  else
    glClearNamedFramebufferiv(fbo, GL_STENCIL, 0, &s);
}

void D3D11DeviceContext::GenerateMips(ID3D11ShaderResourceView* view) {
  if (!view) return;
  D3D11ShaderResourceView* srv = static_cast<D3D11ShaderResourceView*>(view);
  const D3D11_TEXTURE2D_DESC& d = srv->texture()->desc();
  // Without all three flags the platform does nothing, and says nothing.
  if ((d.BindFlags & kGenerateMipsBinds) != kGenerateMipsBinds ||
      !(d.MiscFlags & D3D11_RESOURCE_MISC_GENERATE_MIPS))
    return;
  device_->MakeCurrent();
  glGenerateTextureMipmap(srv->gl());
}

void D3D11DeviceContext::ForgetTexture(uint64_t serial, GLuint texture) {
  framebuffers_.Forget(serial, [this](GLuint fbo) { gl_.FramebufferDeleted(fbo); });
  gl_.TextureDeleted(texture);
}

void D3D11DeviceContext::BlitToWindow(D3D11Texture2D* texture, int width, int height) {
  AttachmentSet set;
  set.color[0] = {texture->serial(), texture->gl(), 0};
  GLuint fbo = framebuffers_.Get(set);
  int w = texture->desc().Width, h = texture->desc().Height;
  gl_.Enable(GL_SCISSOR_TEST, false);
  GLenum filter = (w == width && h == height) ? GL_NEAREST : GL_LINEAR;
  // Texture rows run top down, the window's bottom up.
  glBlitNamedFramebuffer(fbo, 0, 0, 0, w, h, 0, height, width, 0, GL_COLOR_BUFFER_BIT, filter);
}

}  // namespace plat
