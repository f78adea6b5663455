// CreateBlendState, CreateDepthStencilState, CreateRasterizerState and CreateSamplerState:
// validation, the normalised descriptions GetDesc reports, sharing of identical states, and
// the GL settings each state stands for.
#include "states.h"

#include <algorithm>
#include <cstring>

#include "device.h"
#include "device_context.h"

namespace plat {
namespace {

// Hands out the live state with this (normalised) description, or a new one.
template <class State, class Desc, class Interface>
HRESULT Share(D3D11Device* device, std::vector<State*>& live, const Desc& desc, Interface** out) {
  for (State* state : live) {
    if (std::memcmp(&state->desc(), &desc, sizeof(Desc)) == 0) {
      state->AddRef();
      *out = state;
      return S_OK;
    }
  }
  State* state = new State(device, desc);
  live.push_back(state);
  *out = state;
  return S_OK;
}

template <class State>
void Forget(std::vector<State*>& live, State* state) {
  live.erase(std::remove(live.begin(), live.end(), state), live.end());
}

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

GLenum GlCompare(D3D11_COMPARISON_FUNC func) {
  static const GLenum kFuncs[] = {GL_NEVER,   GL_LESS,     GL_EQUAL,  GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return kFuncs[func - D3D11_COMPARISON_NEVER];
}

// Blend.

bool ValidBlendFactor(D3D11_BLEND factor, bool alpha) {
  switch (factor) {
    case D3D11_BLEND_SRC_COLOR:
    case D3D11_BLEND_INV_SRC_COLOR:
    case D3D11_BLEND_DEST_COLOR:
    case D3D11_BLEND_INV_DEST_COLOR:
    case D3D11_BLEND_SRC1_COLOR:
    case D3D11_BLEND_INV_SRC1_COLOR:
      return !alpha;  // colour factors have no meaning for the alpha channel
    default:
      return InRange(factor, D3D11_BLEND_ZERO, D3D11_BLEND_SRC_ALPHA_SAT) ||
             InRange(factor, D3D11_BLEND_BLEND_FACTOR, D3D11_BLEND_INV_SRC1_ALPHA);
  }
}

bool ValidTarget(const D3D11_RENDER_TARGET_BLEND_DESC& t) {
  if (t.RenderTargetWriteMask > D3D11_COLOR_WRITE_ENABLE_ALL) return false;
  if (!t.BlendEnable) return true;
  return ValidBlendFactor(t.SrcBlend, false) && ValidBlendFactor(t.DestBlend, false) &&
         ValidBlendFactor(t.SrcBlendAlpha, true) && ValidBlendFactor(t.DestBlendAlpha, true) &&
         InRange(t.BlendOp, D3D11_BLEND_OP_ADD, D3D11_BLEND_OP_MAX) &&
         InRange(t.BlendOpAlpha, D3D11_BLEND_OP_ADD, D3D11_BLEND_OP_MAX);
}

GLenum GlBlendFactor(D3D11_BLEND factor) {
  switch (factor) {
    case D3D11_BLEND_ZERO:
      return GL_ZERO;
    case D3D11_BLEND_ONE:
      return GL_ONE;
    case D3D11_BLEND_SRC_COLOR:
      return GL_SRC_COLOR;
    case D3D11_BLEND_INV_SRC_COLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3D11_BLEND_SRC_ALPHA:
      return GL_SRC_ALPHA;
    case D3D11_BLEND_INV_SRC_ALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3D11_BLEND_DEST_ALPHA:
      return GL_DST_ALPHA;
    case D3D11_BLEND_INV_DEST_ALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3D11_BLEND_DEST_COLOR:
      return GL_DST_COLOR;
    case D3D11_BLEND_INV_DEST_COLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3D11_BLEND_SRC_ALPHA_SAT:
      return GL_SRC_ALPHA_SATURATE;
    case D3D11_BLEND_BLEND_FACTOR:
      return GL_CONSTANT_COLOR;
    case D3D11_BLEND_INV_BLEND_FACTOR:
      return GL_ONE_MINUS_CONSTANT_COLOR;
    case D3D11_BLEND_SRC1_COLOR:
      return GL_SRC1_COLOR;
    case D3D11_BLEND_INV_SRC1_COLOR:
      return GL_ONE_MINUS_SRC1_COLOR;
    case D3D11_BLEND_SRC1_ALPHA:
      return GL_SRC1_ALPHA;
    case D3D11_BLEND_INV_SRC1_ALPHA:
      return GL_ONE_MINUS_SRC1_ALPHA;
  }
  return GL_ONE;
}

GLenum GlBlendOp(D3D11_BLEND_OP op) {
  static const GLenum kOps[] = {GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN,
                                GL_MAX};
  return kOps[op - D3D11_BLEND_OP_ADD];
}

// Without independent blending every target reports (and uses) the first one's settings.
D3D11_BLEND_DESC NormalBlend(const D3D11_BLEND_DESC& in) {
  D3D11_BLEND_DESC out;
  std::memset(&out, 0, sizeof out);  // padding too, so descriptions compare bytewise
  out.AlphaToCoverageEnable = in.AlphaToCoverageEnable ? TRUE : FALSE;
  out.IndependentBlendEnable = in.IndependentBlendEnable ? TRUE : FALSE;
  for (int i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
    const D3D11_RENDER_TARGET_BLEND_DESC& s = in.RenderTarget[in.IndependentBlendEnable ? i : 0];
    D3D11_RENDER_TARGET_BLEND_DESC& d = out.RenderTarget[i];
    d.BlendEnable = s.BlendEnable ? TRUE : FALSE;
    d.SrcBlend = s.SrcBlend;
    d.DestBlend = s.DestBlend;
    d.BlendOp = s.BlendOp;
    d.SrcBlendAlpha = s.SrcBlendAlpha;
    d.DestBlendAlpha = s.DestBlendAlpha;
    d.BlendOpAlpha = s.BlendOpAlpha;
    d.RenderTargetWriteMask = s.RenderTargetWriteMask;
  }
  return out;
}

GlBlend ToGl(const D3D11_BLEND_DESC& desc) {
  GlBlend gl{};
  gl.alpha_to_coverage = desc.AlphaToCoverageEnable;
  for (int i = 0; i < D3D11_SIMULTANEOUS_RENDER_TARGET_COUNT; ++i) {
    const D3D11_RENDER_TARGET_BLEND_DESC& s = desc.RenderTarget[i];
    GlBlend::Target& t = gl.target[i];
    t.enable = s.BlendEnable;
    if (t.enable) {
      t.src = GlBlendFactor(s.SrcBlend);
      t.dst = GlBlendFactor(s.DestBlend);
      t.op = GlBlendOp(s.BlendOp);
      t.src_alpha = GlBlendFactor(s.SrcBlendAlpha);
      t.dst_alpha = GlBlendFactor(s.DestBlendAlpha);
      t.op_alpha = GlBlendOp(s.BlendOpAlpha);
    } else {
      t.src = t.src_alpha = GL_ONE;
      t.dst = t.dst_alpha = GL_ZERO;
      t.op = t.op_alpha = GL_FUNC_ADD;
    }
    for (int c = 0; c < 4; ++c) t.write[c] = (s.RenderTargetWriteMask >> c) & 1;
  }
  return gl;
}

D3D11_BLEND_DESC DefaultBlendDesc() {
  D3D11_BLEND_DESC desc{};
  for (D3D11_RENDER_TARGET_BLEND_DESC& t : desc.RenderTarget)
    t = {FALSE,           D3D11_BLEND_ONE,  D3D11_BLEND_ZERO,   D3D11_BLEND_OP_ADD,
         D3D11_BLEND_ONE, D3D11_BLEND_ZERO, D3D11_BLEND_OP_ADD, D3D11_COLOR_WRITE_ENABLE_ALL};
  return desc;
}

// Depth-stencil.

bool ValidFace(const D3D11_DEPTH_STENCILOP_DESC& f) {
  return InRange(f.StencilFailOp, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR) &&
         InRange(f.StencilDepthFailOp, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR) &&
         InRange(f.StencilPassOp, D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR) &&
         InRange(f.StencilFunc, D3D11_COMPARISON_NEVER, D3D11_COMPARISON_ALWAYS);
}

bool ValidDepthStencil(const D3D11_DEPTH_STENCIL_DESC& d) {
  if (d.DepthEnable && (!InRange(d.DepthWriteMask, 0, 1) ||
                        !InRange(d.DepthFunc, D3D11_COMPARISON_NEVER, D3D11_COMPARISON_ALWAYS)))
    return false;
  return !d.StencilEnable || (ValidFace(d.FrontFace) && ValidFace(d.BackFace));
}

// Disabled parts report the platform's defaults, whatever was passed for them.
D3D11_DEPTH_STENCIL_DESC NormalDepthStencil(const D3D11_DEPTH_STENCIL_DESC& in) {
  const D3D11_DEPTH_STENCILOP_DESC keep = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_KEEP,
                                           D3D11_STENCIL_OP_KEEP, D3D11_COMPARISON_ALWAYS};
  D3D11_DEPTH_STENCIL_DESC out;
  std::memset(&out, 0, sizeof out);
  out.DepthEnable = in.DepthEnable ? TRUE : FALSE;
  out.DepthWriteMask = in.DepthEnable ? in.DepthWriteMask : D3D11_DEPTH_WRITE_MASK_ALL;
  out.DepthFunc = in.DepthEnable ? in.DepthFunc : D3D11_COMPARISON_LESS;
  out.StencilEnable = in.StencilEnable ? TRUE : FALSE;
  out.StencilReadMask = in.StencilEnable ? in.StencilReadMask : 0xff;
  out.StencilWriteMask = in.StencilEnable ? in.StencilWriteMask : 0xff;
  out.FrontFace = in.StencilEnable ? in.FrontFace : keep;
  out.BackFace = in.StencilEnable ? in.BackFace : keep;
  return out;
}

GLenum GlStencilOp(D3D11_STENCIL_OP op) {
  static const GLenum kOps[] = {GL_KEEP, GL_ZERO,   GL_REPLACE,   GL_INCR,
                                GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return kOps[op - D3D11_STENCIL_OP_KEEP];
}

GlDepthStencil::Face ToGl(const D3D11_DEPTH_STENCILOP_DESC& f) {
  return {GlStencilOp(f.StencilFailOp), GlStencilOp(f.StencilDepthFailOp),
          GlStencilOp(f.StencilPassOp), GlCompare(f.StencilFunc)};
}

GlDepthStencil ToGl(const D3D11_DEPTH_STENCIL_DESC& d) {
  GlDepthStencil gl{};
  gl.depth_test = d.DepthEnable;
  gl.depth_write = d.DepthWriteMask == D3D11_DEPTH_WRITE_MASK_ALL;
  gl.depth_func = GlCompare(d.DepthFunc);
  gl.stencil_test = d.StencilEnable;
  gl.read_mask = d.StencilReadMask;
  gl.write_mask = d.StencilWriteMask;
  gl.front = ToGl(d.FrontFace);
  gl.back = ToGl(d.BackFace);
  return gl;
}

D3D11_DEPTH_STENCIL_DESC DefaultDepthStencilDesc() {
  D3D11_DEPTH_STENCIL_DESC desc{};
  desc.DepthEnable = TRUE;
  desc.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
  desc.DepthFunc = D3D11_COMPARISON_LESS;
  return NormalDepthStencil(desc);
}

// Rasterizer.

bool ValidRasterizer(const D3D11_RASTERIZER_DESC& d) {
  return InRange(d.FillMode, D3D11_FILL_WIREFRAME, D3D11_FILL_SOLID) &&
         InRange(d.CullMode, D3D11_CULL_NONE, D3D11_CULL_BACK);
}

D3D11_RASTERIZER_DESC NormalRasterizer(const D3D11_RASTERIZER_DESC& in) {
  D3D11_RASTERIZER_DESC out = in;
  out.FrontCounterClockwise = in.FrontCounterClockwise ? TRUE : FALSE;
  out.DepthClipEnable = in.DepthClipEnable ? TRUE : FALSE;
  out.ScissorEnable = in.ScissorEnable ? TRUE : FALSE;
  out.MultisampleEnable = in.MultisampleEnable ? TRUE : FALSE;
  out.AntialiasedLineEnable = in.AntialiasedLineEnable ? TRUE : FALSE;
  return out;
}

GlRasterizer ToGl(const D3D11_RASTERIZER_DESC& d) {
  GlRasterizer gl{};
  gl.polygon_mode = d.FillMode == D3D11_FILL_WIREFRAME ? GL_LINE : GL_FILL;
  gl.cull = d.CullMode != D3D11_CULL_NONE;
  gl.cull_face = d.CullMode == D3D11_CULL_FRONT ? GL_FRONT : GL_BACK;
  // GL keeps its facing under the upper-left origin, and a triangle clockwise on the
  // platform's screen is clockwise in GL's clip space too.
  gl.front_face = d.FrontCounterClockwise ? GL_CCW : GL_CW;
  gl.depth_bias = static_cast<float>(d.DepthBias);
  gl.slope_bias = d.SlopeScaledDepthBias;
  gl.depth_clamp = !d.DepthClipEnable;
  gl.scissor = d.ScissorEnable;
  return gl;
}

D3D11_RASTERIZER_DESC DefaultRasterizerDesc() {
  D3D11_RASTERIZER_DESC desc{};
  desc.FillMode = D3D11_FILL_SOLID;
  desc.CullMode = D3D11_CULL_BACK;
  desc.DepthClipEnable = TRUE;
  return desc;
}

// Sampler.

bool Anisotropic(D3D11_FILTER f) {
  return (f & 0x40) != 0;
}
bool Comparison(D3D11_FILTER f) {
  return (f & 0x80) != 0;
}
bool HasBorder(const D3D11_SAMPLER_DESC& d) {
  return d.AddressU == D3D11_TEXTURE_ADDRESS_BORDER || d.AddressV == D3D11_TEXTURE_ADDRESS_BORDER ||
         d.AddressW == D3D11_TEXTURE_ADDRESS_BORDER;
}

bool ValidSampler(const D3D11_SAMPLER_DESC& d) {
  const int kBases[] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15, 0x55};
  int base = d.Filter & ~0x80;
  if (std::find(std::begin(kBases), std::end(kBases), base) == std::end(kBases)) return false;
  for (D3D11_TEXTURE_ADDRESS_MODE m : {d.AddressU, d.AddressV, d.AddressW})
    if (!InRange(m, D3D11_TEXTURE_ADDRESS_WRAP, D3D11_TEXTURE_ADDRESS_MIRROR_ONCE)) return false;
  if (Anisotropic(d.Filter) && d.MaxAnisotropy > 16) return false;
  if (Comparison(d.Filter) &&
      !InRange(d.ComparisonFunc, D3D11_COMPARISON_NEVER, D3D11_COMPARISON_ALWAYS))
    return false;
  return !(d.MinLOD > d.MaxLOD);
}

D3D11_SAMPLER_DESC NormalSampler(const D3D11_SAMPLER_DESC& in) {
  D3D11_SAMPLER_DESC out = in;
  if (!Anisotropic(in.Filter)) out.MaxAnisotropy = 0;
  if (!Comparison(in.Filter)) out.ComparisonFunc = D3D11_COMPARISON_NEVER;
  if (!HasBorder(in)) std::fill(std::begin(out.BorderColor), std::end(out.BorderColor), 0.0f);
  return out;
}

GLenum GlAddress(D3D11_TEXTURE_ADDRESS_MODE mode) {
  static const GLenum kModes[] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE,
                                  GL_CLAMP_TO_BORDER, GL_MIRROR_CLAMP_TO_EDGE};
  return kModes[mode - D3D11_TEXTURE_ADDRESS_WRAP];
}

void ConfigureSampler(GLuint s, const D3D11_SAMPLER_DESC& d) {
  bool min_linear = d.Filter & 0x10, mag_linear = d.Filter & 0x04, mip_linear = d.Filter & 0x01;
  GLenum min = min_linear ? (mip_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                          : (mip_linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
  glSamplerParameteri(s, GL_TEXTURE_MIN_FILTER, min);
  glSamplerParameteri(s, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
  glSamplerParameteri(s, GL_TEXTURE_WRAP_S, GlAddress(d.AddressU));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_T, GlAddress(d.AddressV));
  glSamplerParameteri(s, GL_TEXTURE_WRAP_R, GlAddress(d.AddressW));
  glSamplerParameterf(s, GL_TEXTURE_LOD_BIAS, d.MipLODBias);
  glSamplerParameterf(s, GL_TEXTURE_MIN_LOD, d.MinLOD);
  glSamplerParameterf(s, GL_TEXTURE_MAX_LOD, d.MaxLOD);
  glSamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, d.BorderColor);
  if (Anisotropic(d.Filter) && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
    glSamplerParameterf(s, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                        static_cast<float>(std::max(1u, d.MaxAnisotropy)));
  if (Comparison(d.Filter)) {
    glSamplerParameteri(s, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(s, GL_TEXTURE_COMPARE_FUNC, GlCompare(d.ComparisonFunc));
  }
}

}  // namespace

const GlBlend& DefaultBlend() {
  static const GlBlend blend = ToGl(DefaultBlendDesc());
  return blend;
}

const GlDepthStencil& DefaultDepthStencil() {
  static const GlDepthStencil ds = ToGl(DefaultDepthStencilDesc());
  return ds;
}

const GlRasterizer& DefaultRasterizer() {
  static const GlRasterizer rs = ToGl(DefaultRasterizerDesc());
  return rs;
}

// Blend state.

HRESULT D3D11BlendState::Create(D3D11Device* device, const D3D11_BLEND_DESC* desc,
                                ID3D11BlendState** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(Call::CreateBlendState);
  if (FAILED(injected)) return injected;
  if (!desc) return E_INVALIDARG;
  D3D11_BLEND_DESC normal = NormalBlend(*desc);
  for (const D3D11_RENDER_TARGET_BLEND_DESC& t : normal.RenderTarget)
    if (!ValidTarget(t)) return E_INVALIDARG;
  if (!out) return S_FALSE;  // validation only
  Share(device, device->states().blend, normal, out);
  return injected;
}

D3D11BlendState::D3D11BlendState(D3D11Device* device, const D3D11_BLEND_DESC& desc)
    : DeviceChild(device), desc_(desc), gl_(ToGl(desc)) {}

D3D11BlendState::~D3D11BlendState() {
  Forget(device()->states().blend, this);
}

HRESULT D3D11BlendState::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11BlendState, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

void D3D11BlendState::GetDesc(D3D11_BLEND_DESC* desc) {
  if (desc) *desc = desc_;
}

// Depth-stencil state.

HRESULT D3D11DepthStencilState::Create(D3D11Device* device, const D3D11_DEPTH_STENCIL_DESC* desc,
                                       ID3D11DepthStencilState** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(Call::CreateDepthStencilState);
  if (FAILED(injected)) return injected;
  if (!desc || !ValidDepthStencil(*desc)) return E_INVALIDARG;
  if (!out) return S_FALSE;  // validation only
  Share(device, device->states().depth_stencil, NormalDepthStencil(*desc), out);
  return injected;
}

D3D11DepthStencilState::D3D11DepthStencilState(D3D11Device* device,
                                               const D3D11_DEPTH_STENCIL_DESC& desc)
    : DeviceChild(device), desc_(desc), gl_(ToGl(desc)) {}

D3D11DepthStencilState::~D3D11DepthStencilState() {
  Forget(device()->states().depth_stencil, this);
}

HRESULT D3D11DepthStencilState::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11DepthStencilState, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

void D3D11DepthStencilState::GetDesc(D3D11_DEPTH_STENCIL_DESC* desc) {
  if (desc) *desc = desc_;
}

// Rasterizer state.

HRESULT D3D11RasterizerState::Create(D3D11Device* device, const D3D11_RASTERIZER_DESC* desc,
                                     ID3D11RasterizerState** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(Call::CreateRasterizerState);
  if (FAILED(injected)) return injected;
  if (!desc || !ValidRasterizer(*desc)) return E_INVALIDARG;
  if (!out) return S_FALSE;  // validation only
  Share(device, device->states().rasterizer, NormalRasterizer(*desc), out);
  return injected;
}

D3D11RasterizerState::D3D11RasterizerState(D3D11Device* device, const D3D11_RASTERIZER_DESC& desc)
    : DeviceChild(device), desc_(desc), gl_(ToGl(desc)) {}

D3D11RasterizerState::~D3D11RasterizerState() {
  Forget(device()->states().rasterizer, this);
}

HRESULT D3D11RasterizerState::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11RasterizerState, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

void D3D11RasterizerState::GetDesc(D3D11_RASTERIZER_DESC* desc) {
  if (desc) *desc = desc_;
}

// Sampler state.

HRESULT D3D11SamplerState::Create(D3D11Device* device, const D3D11_SAMPLER_DESC* desc,
                                  ID3D11SamplerState** out) {
  if (out) *out = nullptr;
  HRESULT injected = InjectedResult(Call::CreateSamplerState);
  if (FAILED(injected)) return injected;
  if (!desc || !ValidSampler(*desc)) return E_INVALIDARG;
  if (!out) return S_FALSE;  // validation only
  Share(device, device->states().sampler, NormalSampler(*desc), out);
  return injected;
}

D3D11SamplerState::D3D11SamplerState(D3D11Device* device, const D3D11_SAMPLER_DESC& desc)
    : DeviceChild(device), desc_(desc) {
  device->MakeCurrent();
  glCreateSamplers(1, &sampler_);
  ConfigureSampler(sampler_, desc_);
}

D3D11SamplerState::~D3D11SamplerState() {
  device()->MakeCurrent();
  device()->context()->ForgetSampler(sampler_);
  glDeleteSamplers(1, &sampler_);
  Forget(device()->states().sampler, this);
}

HRESULT D3D11SamplerState::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11SamplerState, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

void D3D11SamplerState::GetDesc(D3D11_SAMPLER_DESC* desc) {
  if (desc) *desc = desc_;
}

}  // namespace plat
