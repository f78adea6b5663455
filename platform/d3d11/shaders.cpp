// Create{Vertex,Geometry,Pixel}Shader and the program cache. Waiting for the compiler.
#include "shaders.h"

#include "device.h"

namespace plat {

template <class Interface, Kind kKind, ShaderStage kStage>
HRESULT Shader<Interface, kKind, kStage>::Create(D3D11Device*, const void*, SIZE_T,
                                                 ID3D11ClassLinkage*, Interface** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

template <class Interface, Kind kKind, ShaderStage kStage>
Shader<Interface, kKind, kStage>::~Shader() {}

template class Shader<ID3D11VertexShader, Kind::VertexShader, ShaderStage::Vertex>;
template class Shader<ID3D11GeometryShader, Kind::GeometryShader, ShaderStage::Geometry>;
template class Shader<ID3D11PixelShader, Kind::PixelShader, ShaderStage::Pixel>;

ProgramCache::~ProgramCache() {}

}  // namespace plat
