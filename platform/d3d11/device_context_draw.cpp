// Draw and DrawInstanced. Waiting for the compiler.
#include "device_context.h"

namespace plat {

void D3D11DeviceContext::Draw(UINT, UINT) {}
void D3D11DeviceContext::DrawInstanced(UINT, UINT, UINT, UINT) {}

}  // namespace plat
