// From the program's resource pointers to this layer's objects.
#pragma once

#include <d3d11.h>

#include "buffer.h"
#include "texture2d.h"

namespace plat {

// Every ID3D11Resource the program holds was made by this layer, so its type tells the class.
inline D3D11Texture2D* AsTexture2D(ID3D11Resource* resource) {
  D3D11_RESOURCE_DIMENSION type = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  if (resource) resource->GetType(&type);
  if (type != D3D11_RESOURCE_DIMENSION_TEXTURE2D) return nullptr;
  return static_cast<D3D11Texture2D*>(static_cast<ID3D11Texture2D*>(resource));
}

inline D3D11Buffer* AsBuffer(ID3D11Resource* resource) {
  D3D11_RESOURCE_DIMENSION type = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  if (resource) resource->GetType(&type);
  if (type != D3D11_RESOURCE_DIMENSION_BUFFER) return nullptr;
  return static_cast<D3D11Buffer*>(static_cast<ID3D11Buffer*>(resource));
}

}  // namespace plat
