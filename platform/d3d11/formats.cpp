// The table of texture formats: each DXGI format with the GL storage and client layout that
// keep its bytes exactly as the platform lays them out.
#include "formats.h"

namespace plat {
namespace {

const TextureFormat kFormats[] = {
    {DXGI_FORMAT_R8G8B8A8_UNORM, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, 4, false},
    // Stored as RGBA; only the client layout swaps red and blue.
    {DXGI_FORMAT_B8G8R8A8_UNORM, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, 4, false},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, 8, false},
    {DXGI_FORMAT_R32G32B32A32_FLOAT, GL_RGBA32F, GL_RGBA, GL_FLOAT, 16, false},
    {DXGI_FORMAT_R32_FLOAT, GL_R32F, GL_RED, GL_FLOAT, 4, false},
    // GL packs depth into the high 24 bits; read-back repacks it the platform's way.
    {DXGI_FORMAT_D24_UNORM_S8_UINT, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, 4,
     true},
    {DXGI_FORMAT_D32_FLOAT, GL_DEPTH_COMPONENT32F, GL_DEPTH_COMPONENT, GL_FLOAT, 4, true},
};

}  // namespace

const TextureFormat* FindTextureFormat(DXGI_FORMAT format) {
  for (const TextureFormat& f : kFormats)
    if (f.format == format) return &f;
  return nullptr;
}

}  // namespace plat
