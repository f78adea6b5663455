// Blend, depth-stencil, rasterizer and sampler states. Each keeps its description as the
// platform reports it and the GL settings it stands for; identical descriptions share one
// object through the device's registry.
#pragma once

#include <d3d11.h>
#include <epoxy/gl.h>

#include <vector>

#include "device_child.h"

namespace plat {

class D3D11BlendState;
class D3D11DepthStencilState;
class D3D11RasterizerState;
class D3D11SamplerState;

// The live states of one device, looked up by description.
struct StateRegistry {
  std::vector<D3D11BlendState*> blend;
  std::vector<D3D11DepthStencilState*> depth_stencil;
  std::vector<D3D11RasterizerState*> rasterizer;
  std::vector<D3D11SamplerState*> sampler;
};

struct GlBlend {
  struct Target {
    bool enable;
    GLenum src, dst, op, src_alpha, dst_alpha, op_alpha;
    bool write[4];
  };
  bool alpha_to_coverage;
  Target target[D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT];
};

struct GlDepthStencil {
  struct Face {
    GLenum fail, depth_fail, pass, func;
  };
  bool depth_test;
  bool depth_write;
  GLenum depth_func;
  bool stencil_test;
  GLuint read_mask, write_mask;
  Face front, back;
};

struct GlRasterizer {
  GLenum polygon_mode;
  bool cull;
  GLenum cull_face;
  GLenum front_face;
  float depth_bias, slope_bias;
  bool depth_clamp;
  bool scissor;
};

// What applies while no state object is bound.
const GlBlend& DefaultBlend();
const GlDepthStencil& DefaultDepthStencil();
const GlRasterizer& DefaultRasterizer();

class D3D11BlendState final : public DeviceChild<ID3D11BlendState, Kind::BlendState> {
 public:
  static HRESULT Create(D3D11Device* device, const D3D11_BLEND_DESC* desc, ID3D11BlendState** out);
  D3D11BlendState(D3D11Device* device, const D3D11_BLEND_DESC& desc);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_BLEND_DESC* desc) override;

  const D3D11_BLEND_DESC& desc() const { return desc_; }
  const GlBlend& gl() const { return gl_; }

 private:
  ~D3D11BlendState() override;
  D3D11_BLEND_DESC desc_;
  GlBlend gl_;
};

class D3D11DepthStencilState final
    : public DeviceChild<ID3D11DepthStencilState, Kind::DepthStencilState> {
 public:
  static HRESULT Create(D3D11Device* device, const D3D11_DEPTH_STENCIL_DESC* desc,
                        ID3D11DepthStencilState** out);
  D3D11DepthStencilState(D3D11Device* device, const D3D11_DEPTH_STENCIL_DESC& desc);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) override;

  const D3D11_DEPTH_STENCIL_DESC& desc() const { return desc_; }
  const GlDepthStencil& gl() const { return gl_; }

 private:
  ~D3D11DepthStencilState() override;
  D3D11_DEPTH_STENCIL_DESC desc_;
  GlDepthStencil gl_;
};

class D3D11RasterizerState final
    : public DeviceChild<ID3D11RasterizerState, Kind::RasterizerState> {
 public:
  static HRESULT Create(D3D11Device* device, const D3D11_RASTERIZER_DESC* desc,
                        ID3D11RasterizerState** out);
  D3D11RasterizerState(D3D11Device* device, const D3D11_RASTERIZER_DESC& desc);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_RASTERIZER_DESC* desc) override;

  const D3D11_RASTERIZER_DESC& desc() const { return desc_; }
  const GlRasterizer& gl() const { return gl_; }

 private:
  ~D3D11RasterizerState() override;
  D3D11_RASTERIZER_DESC desc_;
  GlRasterizer gl_;
};

class D3D11SamplerState final : public DeviceChild<ID3D11SamplerState, Kind::SamplerState> {
 public:
  static HRESULT Create(D3D11Device* device, const D3D11_SAMPLER_DESC* desc,
                        ID3D11SamplerState** out);
  D3D11SamplerState(D3D11Device* device, const D3D11_SAMPLER_DESC& desc);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* desc) override;

  const D3D11_SAMPLER_DESC& desc() const { return desc_; }
  GLuint gl() const { return sampler_; }

 private:
  ~D3D11SamplerState() override;
  D3D11_SAMPLER_DESC desc_;
  GLuint sampler_ = 0;
};

}  // namespace plat
