// ID3DBlob from D3DCreateBlob: its bytes, its reference count and its interfaces.
#include <d3dcompiler.h>
#include <platform_testing.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using platform_testing::Kind;

class Blob : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_testing::ClearFailures();
    live_ = platform_testing::LiveObjects(Kind::Blob);
  }
  void TearDown() override { EXPECT_EQ(platform_testing::LiveObjects(Kind::Blob), live_); }

  int live_ = 0;
};

TEST_F(Blob, HoldsTheRequestedNumberOfZeroedBytes) {
  for (SIZE_T size : {SIZE_T(0), SIZE_T(1), SIZE_T(4096)}) {
    ID3DBlob* blob = nullptr;
    ASSERT_EQ(D3DCreateBlob(size, &blob), S_OK);
    EXPECT_EQ(platform_testing::LiveObjects(Kind::Blob), live_ + 1);
    EXPECT_EQ(blob->GetBufferSize(), size);
    const auto* bytes = static_cast<const unsigned char*>(blob->GetBufferPointer());
    ASSERT_NE(bytes, nullptr) << "even an empty blob hands out a pointer";
    for (SIZE_T i = 0; i < size; ++i) ASSERT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(blob->Release(), 0u);
  }
}

TEST_F(Blob, RefusesANullOutputAndAnImpossibleSize) {
  EXPECT_EQ(D3DCreateBlob(16, nullptr), E_INVALIDARG);
  ID3DBlob* blob = reinterpret_cast<ID3DBlob*>(uintptr_t(0xdeadbeef));
  EXPECT_EQ(D3DCreateBlob(SIZE_MAX, &blob), E_OUTOFMEMORY);
  EXPECT_EQ(blob, nullptr);
}

TEST_F(Blob, LivesUntilTheLastReference) {
  ID3DBlob* blob = nullptr;
  ASSERT_EQ(D3DCreateBlob(8, &blob), S_OK);
  EXPECT_EQ(blob->AddRef(), 2u);
  EXPECT_EQ(blob->Release(), 1u);
  EXPECT_EQ(platform_testing::LiveObjects(Kind::Blob), live_ + 1);
  EXPECT_EQ(blob->Release(), 0u);
}

TEST_F(Blob, AnswersForItsOwnInterfacesOnly) {
  ID3DBlob* blob = nullptr;
  ASSERT_EQ(D3DCreateBlob(8, &blob), S_OK);
  const GUID kUnrelated = {0x12345678, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
  const struct {
    GUID iid;
    HRESULT hr;
  } cases[] = {
      {__uuidof(IUnknown), S_OK}, {__uuidof(ID3D10Blob), S_OK}, {kUnrelated, E_NOINTERFACE}};
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(uintptr_t(0xdeadbeef));
    EXPECT_EQ(blob->QueryInterface(c.iid, &out), c.hr);
    if (SUCCEEDED(c.hr)) {
      EXPECT_EQ(out, static_cast<void*>(blob)) << "one object, one interface pointer";
      EXPECT_EQ(static_cast<ID3DBlob*>(out)->Release(), 1u);
    } else {
      EXPECT_EQ(out, nullptr);
    }
  }
  platform_testing::FailCall(platform_testing::Call::QueryInterface, 0, 1, E_OUTOFMEMORY);
  void* out = nullptr;
  EXPECT_EQ(blob->QueryInterface(__uuidof(IUnknown), &out), E_OUTOFMEMORY);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(blob->Release(), 0u);
}

}  // namespace
