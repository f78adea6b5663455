// platform_testing::ReadBack: a texture subresource or a whole buffer, copied to the CPU.
#include <platform_testing.h>

#include "resources.h"

namespace platform_testing {

bool ReadBack(ID3D11Resource* resource, unsigned subresource, std::vector<unsigned char>* out) {
  if (!out) return false;
  if (plat::D3D11Buffer* buffer = plat::AsBuffer(resource)) {
    if (subresource != 0) return false;
    buffer->ReadBack(out);
    return true;
  }
  plat::D3D11Texture2D* texture = plat::AsTexture2D(resource);
  if (!texture || subresource >= texture->Subresources()) return false;
  texture->ReadBack(subresource % texture->desc().MipLevels, out);
  return true;
}

}  // namespace platform_testing
