// CreateInputLayout. Waiting for the compiler.
#include "input_layout.h"

namespace plat {

HRESULT D3D11InputLayout::Create(D3D11Device*, const D3D11_INPUT_ELEMENT_DESC*, UINT, const void*,
                                 SIZE_T, ID3D11InputLayout** out) {
  if (out) *out = nullptr;
  return E_NOTIMPL;
}

D3D11InputLayout::~D3D11InputLayout() {}

HRESULT D3D11InputLayout::QueryInterface(REFIID riid, void** out) {
  return QueryInterfaces<ID3D11InputLayout, ID3D11DeviceChild, IUnknown>(this, riid, out);
}

}  // namespace plat
