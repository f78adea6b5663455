// Real code blobs cut short or with a bit flipped: every shader and input layout creation
// refuses them with E_INVALIDARG and leaves the out-pointer null, whatever byte was hit.
#include <vector>

#include "d3d11_test.h"

namespace {

const D3D11_INPUT_ELEMENT_DESC kColoredLayout[] = {
    {"POSITION", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 0, D3D11_INPUT_PER_VERTEX_DATA, 0},
    {"COLOR", 0, DXGI_FORMAT_R32G32B32A32_FLOAT, 0, 16, D3D11_INPUT_PER_VERTEX_DATA, 0},
};

enum class Creation { VertexShader, GeometryShader, PixelShader, InputLayout };

struct DamageCase {
  Creation creation;
  const char* entry;
  const char* target;
};

class DamagedCode : public D3D11Test, public testing::WithParamInterface<DamageCase> {
 protected:
  // The creation's result for these bytes; the object, if any, is released at once.
  HRESULT Create(const std::vector<unsigned char>& bytes, bool* nullOut) {
    // A poison value shows whether the call wrote null or left the pointer alone.
    void* const poison = reinterpret_cast<void*>(uintptr_t{0x1});
    const void* data = bytes.empty() ? nullptr : bytes.data();
    HRESULT hr = E_FAIL;
    IUnknown* object = nullptr;
    switch (GetParam().creation) {
      case Creation::VertexShader: {
        auto* out = static_cast<ID3D11VertexShader*>(poison);
        hr = device_->CreateVertexShader(data, bytes.size(), nullptr, &out);
        object = out == poison ? nullptr : out;
        *nullOut = out == nullptr;
        break;
      }
      case Creation::GeometryShader: {
        auto* out = static_cast<ID3D11GeometryShader*>(poison);
        hr = device_->CreateGeometryShader(data, bytes.size(), nullptr, &out);
        object = out == poison ? nullptr : out;
        *nullOut = out == nullptr;
        break;
      }
      case Creation::PixelShader: {
        auto* out = static_cast<ID3D11PixelShader*>(poison);
        hr = device_->CreatePixelShader(data, bytes.size(), nullptr, &out);
        object = out == poison ? nullptr : out;
        *nullOut = out == nullptr;
        break;
      }
      case Creation::InputLayout: {
        auto* out = static_cast<ID3D11InputLayout*>(poison);
        hr = device_->CreateInputLayout(kColoredLayout, 2, data, bytes.size(), &out);
        object = out == poison ? nullptr : out;
        *nullOut = out == nullptr;
        break;
      }
    }
    if (object) object->Release();
    return hr;
  }
};

TEST_P(DamagedCode, IsRefusedWithInvalidArgAndANullObject) {
  Com<ID3DBlob> code = CompileFixture("colored.hlsl", GetParam().entry, GetParam().target);
  ASSERT_TRUE(code);
  const auto* p = static_cast<const unsigned char*>(code->GetBufferPointer());
  const std::vector<unsigned char> intact(p, p + code->GetBufferSize());
  bool nullOut = false;
  ASSERT_EQ(Create(intact, &nullOut), S_OK) << "the intact blob must be accepted";

  int tried = 0;
  for (size_t length = 0; length < intact.size() && !HasFailure(); ++length, ++tried) {
    const std::vector<unsigned char> cut(intact.begin(), intact.begin() + length);
    EXPECT_EQ(Create(cut, &nullOut), E_INVALIDARG) << "cut to " << length;
    EXPECT_TRUE(nullOut) << "cut to " << length;
  }
  // One flip in every byte, each bit position in turn, so header, SPIR-V and signatures are
  // all hit.
  for (size_t at = 0; at < intact.size() && !HasFailure(); ++at, ++tried) {
    std::vector<unsigned char> flipped = intact;
    flipped[at] ^= static_cast<unsigned char>(1u << (at % 8));
    EXPECT_EQ(Create(flipped, &nullOut), E_INVALIDARG) << "bit " << at % 8 << " of byte " << at;
    EXPECT_TRUE(nullOut) << "byte " << at;
  }
  std::printf("damaged %s blob: %d inputs refused\n", GetParam().target, tried);
}

std::string CaseName(const testing::TestParamInfo<DamageCase>& info) {
  static const char* const names[] = {"VertexShader", "GeometryShader", "PixelShader",
                                      "InputLayout"};
  return names[static_cast<int>(info.param.creation)];
}

INSTANTIATE_TEST_SUITE_P(EachCreation, DamagedCode,
                         testing::Values(DamageCase{Creation::VertexShader, "vs_main", "vs_5_0"},
                                         DamageCase{Creation::GeometryShader, "gs_main", "gs_5_0"},
                                         DamageCase{Creation::PixelShader, "ps_main", "ps_5_0"},
                                         DamageCase{Creation::InputLayout, "vs_main", "vs_5_0"}),
                         CaseName);

}  // namespace
