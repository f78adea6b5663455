// boxfield_compiler: D3DCompileFromFile's compiler process. The program starts it with its end
// of a socket at kServerSocket and sends it one compile request after another.
#include "compiler/child_process.h"
#include "compiler/compiler_process.h"
#include "compiler/hlsl_front_end.h"

int main() {
  // glslang's tables for every stage are built before the first request arrives.
  plat::PrepareHlslFrontEnd();
  plat::ServeUntilClosed(plat::kServerSocket, plat::ServeCompileRequest);
}
