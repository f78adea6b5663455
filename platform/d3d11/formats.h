// The DXGI formats textures can have here, with the OpenGL formats behind them.
#pragma once

#include <dxgiformat.h>
#include <epoxy/gl.h>

namespace plat {

struct TextureFormat {
  DXGI_FORMAT format;
  GLenum internal;      // storage of the GL texture
  GLenum pixel_format;  // layout of the bytes the program hands over or reads back
  GLenum pixel_type;
  unsigned bytes;  // per texel
  bool depth;
};

// Null for a format this layer does not store in textures.
const TextureFormat* FindTextureFormat(DXGI_FORMAT format);

}  // namespace plat
