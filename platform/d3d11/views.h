// Render-target, depth-stencil and shader-resource views of 2D textures. A view holds its
// texture by an internal reference, so the texture lives as long as any view of it.
#pragma once

#include <d3d11.h>
#include <epoxy/gl.h>

#include "device_child.h"
#include "framebuffers.h"

namespace plat {

class D3D11Texture2D;

class D3D11RenderTargetView final
    : public DeviceChild<ID3D11RenderTargetView, Kind::RenderTargetView> {
 public:
  static HRESULT Create(D3D11Device* device, ID3D11Resource* resource,
                        const D3D11_RENDER_TARGET_VIEW_DESC* desc, ID3D11RenderTargetView** out);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetResource(ID3D11Resource** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_RENDER_TARGET_VIEW_DESC* desc) override;

  D3D11Texture2D* texture() const { return texture_; }
  UINT mip() const { return desc_.Texture2D.MipSlice; }
  Attachment attachment() const;

  static D3D11RenderTargetView* Make(D3D11Device* device, D3D11Texture2D* texture,
                                     const D3D11_RENDER_TARGET_VIEW_DESC& desc);

 private:
  D3D11RenderTargetView(D3D11Device* device, D3D11Texture2D* texture,
                        const D3D11_RENDER_TARGET_VIEW_DESC& desc);
  ~D3D11RenderTargetView() override;
  D3D11Texture2D* texture_ = nullptr;
  D3D11_RENDER_TARGET_VIEW_DESC desc_;
};

class D3D11DepthStencilView final
    : public DeviceChild<ID3D11DepthStencilView, Kind::DepthStencilView> {
 public:
  static HRESULT Create(D3D11Device* device, ID3D11Resource* resource,
                        const D3D11_DEPTH_STENCIL_VIEW_DESC* desc, ID3D11DepthStencilView** out);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetResource(ID3D11Resource** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_VIEW_DESC* desc) override;

  D3D11Texture2D* texture() const { return texture_; }
  UINT mip() const { return desc_.Texture2D.MipSlice; }
  Attachment attachment() const;
  bool has_stencil() const;

  static D3D11DepthStencilView* Make(D3D11Device* device, D3D11Texture2D* texture,
                                     const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);

 private:
  D3D11DepthStencilView(D3D11Device* device, D3D11Texture2D* texture,
                        const D3D11_DEPTH_STENCIL_VIEW_DESC& desc);
  ~D3D11DepthStencilView() override;
  D3D11Texture2D* texture_ = nullptr;
  D3D11_DEPTH_STENCIL_VIEW_DESC desc_;
};

class D3D11ShaderResourceView final
    : public DeviceChild<ID3D11ShaderResourceView, Kind::ShaderResourceView> {
 public:
  static HRESULT Create(D3D11Device* device, ID3D11Resource* resource,
                        const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                        ID3D11ShaderResourceView** out);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetResource(ID3D11Resource** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override;

  D3D11Texture2D* texture() const { return texture_; }
  // The GL texture to sample: the texture itself, or a GL view of fewer levels.
  GLuint gl() const { return view_ ? view_ : whole_; }
  UINT first_mip() const { return desc_.Texture2D.MostDetailedMip; }
  UINT mip_count() const { return desc_.Texture2D.MipLevels; }
  bool Covers(UINT mip) const { return mip >= first_mip() && mip < first_mip() + mip_count(); }

  static D3D11ShaderResourceView* Make(D3D11Device* device, D3D11Texture2D* texture,
                                       const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);

 private:
  D3D11ShaderResourceView(D3D11Device* device, D3D11Texture2D* texture,
                          const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);
  ~D3D11ShaderResourceView() override;
  D3D11Texture2D* texture_ = nullptr;
  D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
  GLuint whole_ = 0;
  GLuint view_ = 0;
};

}  // namespace plat
