// ID3D11Texture2D on an immutable-storage GL texture.
#pragma once

#include <d3d11.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "device_child.h"
#include "formats.h"
#include "mapping.h"

struct SDL_Window;

namespace plat {

// A swap chain's buffer that draws may write straight into its window's framebuffer, which
// spares Present a full-screen copy (swap_chain.h). `content` says where the buffer's latest
// texels are.
struct WindowTarget {
  enum class Content { kUndefined, kTexture, kWindow };
  SDL_Window* window = nullptr;
  Content content = Content::kUndefined;
};

class D3D11Texture2D final : public Resource<ID3D11Texture2D, Kind::Texture2D, D3D11_TEXTURE2D_DESC,
                                             D3D11_RESOURCE_DIMENSION_TEXTURE2D> {
 public:
  static HRESULT Create(D3D11Device* device, const D3D11_TEXTURE2D_DESC* desc,
                        const D3D11_SUBRESOURCE_DATA* data, ID3D11Texture2D** out);
  // For the swap chain's buffers, which skip the checks the program's textures go through.
  D3D11Texture2D(D3D11Device* device, const D3D11_TEXTURE2D_DESC& desc,
                 const TextureFormat& format);

  GLuint gl() const { return texture_; }
  uint64_t serial() const { return serial_; }
  const TextureFormat& format() const { return format_; }
  UINT MipWidth(UINT mip) const;
  UINT MipHeight(UINT mip) const;
  UINT Subresources() const { return desc().MipLevels * desc().ArraySize; }

  // Called by the context once the arguments are known to be valid.
  HRESULT Map(UINT subresource, D3D11_MAP type, D3D11_MAPPED_SUBRESOURCE* mapped);
  void Unmap(UINT subresource);
  bool mapped() const { return map_type_ != 0; }

  // Rows top first, tightly packed; depth-stencil texels in the platform's packing.
  void ReadBack(UINT mip, std::vector<unsigned char>* out);

  // For a depth-stencil texture of one subresource, the one value all its stencil texels are
  // known to hold, or -1. A clear of the depth alone then rewrites that stencil value with it:
  // the software driver clears both in one pass, where a clear of depth alone reads every
  // texel back to keep its stencil bits.
  int uniform_stencil() const { return uniform_stencil_; }
  void set_uniform_stencil(int value) { uniform_stencil_ = value; }

  // Set by the swap chain on its buffer while the buffer may live in the window; else null.
  WindowTarget* window_target() const { return window_target_; }
  void set_window_target(WindowTarget* target) { window_target_ = target; }

 private:
  ~D3D11Texture2D() override;
  void Upload(UINT mip, const void* pixels, UINT pitch);

  const TextureFormat& format_;
  GLuint texture_ = 0;
  uint64_t serial_;
  StagingBlock staging_;
  int map_type_ = 0;
  UINT mapped_mip_ = 0;
  WindowTarget* window_target_ = nullptr;
  int uniform_stencil_ = -1;
};

}  // namespace plat
