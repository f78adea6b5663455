// ID3DBlob (ID3D10Blob) and D3DCreateBlob.
#include "compiler/blob.h"

#include <d3dcompiler.h>

#include "common/debug_layer.h"
#include "common/objects.h"

#include <cstring>
#include <memory>
#include <new>

namespace plat {
namespace {

class Blob final : public Object<ID3DBlob, Kind::Blob> {
 public:
  Blob(std::unique_ptr<unsigned char[]> bytes, size_t size)
      : bytes_(std::move(bytes)), size_(size) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    return QueryInterfaces<ID3D10Blob, IUnknown>(this, riid, out);
  }
  LPVOID STDMETHODCALLTYPE GetBufferPointer() override { return bytes_.get(); }
  SIZE_T STDMETHODCALLTYPE GetBufferSize() override { return size_; }

 private:
  std::unique_ptr<unsigned char[]> bytes_;
  size_t size_;
};

}  // namespace

// More than the 32-bit platform could ever allocate is refused outright.
constexpr size_t kMaxBlobBytes = size_t(1) << 31;

ID3DBlob* MakeBlob(const void* data, size_t size) {
  if (size > kMaxBlobBytes) return nullptr;
  // One byte at least, so that even an empty blob hands out a valid pointer.
  std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[size ? size : 1]());
  if (!bytes) return nullptr;
  if (data && size) std::memcpy(bytes.get(), data, size);
  return new (std::nothrow) Blob(std::move(bytes), size);
}

}  // namespace plat

extern "C" HRESULT WINAPI D3DCreateBlob(SIZE_T Size, ID3DBlob** ppBlob) {
  if (!ppBlob) return plat::Refuse(E_INVALIDARG, "D3DCreateBlob", "ppBlob is null");
  *ppBlob = plat::MakeBlob(nullptr, Size);
  return *ppBlob ? S_OK : E_OUTOFMEMORY;
}
