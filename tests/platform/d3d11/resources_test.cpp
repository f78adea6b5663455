// CreateTexture2D, CreateBuffer and the three view creations: which descriptions are
// refused, what the accepted ones report, initial data, and how views hold their textures.
#include <functional>

#include "d3d11_test.h"

namespace {

using platform_testing::Kind;
using platform_testing::LiveObjects;

using Resources = D3D11Test;

constexpr UINT kRT = D3D11_BIND_RENDER_TARGET;
constexpr UINT kSR = D3D11_BIND_SHADER_RESOURCE;
constexpr UINT kDS = D3D11_BIND_DEPTH_STENCIL;
constexpr DXGI_FORMAT kRgba8 = DXGI_FORMAT_R8G8B8A8_UNORM;
constexpr DXGI_FORMAT kRgba32f = DXGI_FORMAT_R32G32B32A32_FLOAT;
constexpr DXGI_FORMAT kD24S8 = DXGI_FORMAT_D24_UNORM_S8_UINT;

struct TextureCase {
  const char* name;
  std::function<void(D3D11_TEXTURE2D_DESC&)> change;
  HRESULT expected;
};

TEST_F(Resources, Texture2DDescriptionsAreCheckedAsThePlatformChecksThem) {
  const TextureCase cases[] = {
      {"colour target and shader resource", [](auto&) {}, S_OK},
      {"depth format as depth target", [](auto& d) { d.Format = kD24S8, d.BindFlags = kDS; }, S_OK},
      {"full chain with mip generation",
       [](auto& d) {
         d.Format = kRgba32f, d.MipLevels = 0, d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS;
       },
       S_OK},
      {"array size 0", [](auto& d) { d.ArraySize = 0; }, E_INVALIDARG},
      {"width 0", [](auto& d) { d.Width = 0; }, E_INVALIDARG},
      {"sample count 15", [](auto& d) { d.SampleDesc.Count = 15; }, E_INVALIDARG},
      {"more levels than the chain has", [](auto& d) { d.MipLevels = 8; }, E_INVALIDARG},
      {"typeless format", [](auto& d) { d.Format = DXGI_FORMAT_R8G8B8A8_TYPELESS; }, E_INVALIDARG},
      {"depth format as render target", [](auto& d) { d.Format = kD24S8, d.BindFlags = kRT; },
       E_INVALIDARG},
      {"depth format as shader resource", [](auto& d) { d.Format = kD24S8, d.BindFlags = kSR; },
       E_INVALIDARG},
      {"colour format as depth target", [](auto& d) { d.BindFlags = kDS; }, E_INVALIDARG},
      {"vertex buffer binding", [](auto& d) { d.BindFlags |= D3D11_BIND_VERTEX_BUFFER; },
       E_INVALIDARG},
      {"index buffer binding", [](auto& d) { d.BindFlags |= D3D11_BIND_INDEX_BUFFER; },
       E_INVALIDARG},
      {"constant buffer binding", [](auto& d) { d.BindFlags |= D3D11_BIND_CONSTANT_BUFFER; },
       E_INVALIDARG},
      // Unverified by a conformance test; the documentation of GenerateMips asks for both
      // bind flags on a resource made for mip generation.
      {"mip generation without render target",
       [](auto& d) { d.BindFlags = kSR, d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS; },
       E_INVALIDARG},
      {"mip generation without shader resource",
       [](auto& d) { d.BindFlags = kRT, d.MiscFlags = D3D11_RESOURCE_MISC_GENERATE_MIPS; },
       E_INVALIDARG},
      {"default usage with CPU access", [](auto& d) { d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE; },
       E_INVALIDARG},
      {"immutable without data",
       [](auto& d) { d.Usage = D3D11_USAGE_IMMUTABLE, d.BindFlags = kSR; }, E_INVALIDARG},
  };
  int live = platform_testing::LiveObjectsTotal();
  for (const TextureCase& c : cases) {
    SCOPED_TRACE(c.name);
    D3D11_TEXTURE2D_DESC desc = TextureDesc(64, 32, kRgba8, kRT | kSR);
    c.change(desc);
    auto* texture = reinterpret_cast<ID3D11Texture2D*>(0xdeadbeef);
    EXPECT_EQ(device_->CreateTexture2D(&desc, nullptr, &texture), c.expected);
    if (c.expected == S_OK) {
      ASSERT_NE(texture, nullptr);
      texture->Release();
    } else {
      EXPECT_EQ(texture, nullptr);
    }
    EXPECT_EQ(platform_testing::LiveObjectsTotal(), live);
  }
}

TEST_F(Resources, ZeroMipLevelsMeansTheWholeChain) {
  const struct {
    UINT width, height, levels;
  } cases[] = {{1024, 800, 11}, {512, 512, 10}, {1, 1, 1}, {3, 1, 2}};
  for (const auto& c : cases) {
    Com<ID3D11Texture2D> texture =
        MakeTexture(c.width, c.height, kRgba32f, kRT | kSR, 0, D3D11_RESOURCE_MISC_GENERATE_MIPS);
    D3D11_TEXTURE2D_DESC desc;
    texture->GetDesc(&desc);
    EXPECT_EQ(desc.MipLevels, c.levels) << c.width << "x" << c.height;
    std::vector<unsigned char> last;
    EXPECT_TRUE(platform_testing::ReadBack(texture.Get(), c.levels - 1, &last));
    EXPECT_EQ(last.size(), 16u);  // the last level is 1x1
  }
}

TEST_F(Resources, InitialDataArrivesTopRowFirstWithTheCallersPitch) {
  // 3x2 texels in rows of 16 bytes: the 4 bytes of padding at each row's end are skipped.
  const uint32_t rows[2][4] = {{0x11111111, 0x22222222, 0x33333333, 0xdeadbeef},
                               {0x44444444, 0x55555555, 0x66666666, 0xdeadbeef}};
  D3D11_SUBRESOURCE_DATA data = {rows, 16, 0};
  Com<ID3D11Texture2D> texture = MakeTexture(3, 2, kRgba8, kSR, 1, 0, &data);
  std::vector<uint32_t> texels = ReadAs<uint32_t>(texture.Get());
  EXPECT_EQ(texels, (std::vector<uint32_t>{0x11111111, 0x22222222, 0x33333333, 0x44444444,
                                           0x55555555, 0x66666666}));

  D3D11_TEXTURE2D_DESC desc = TextureDesc(3, 2, kRgba8, kSR);
  D3D11_SUBRESOURCE_DATA no_memory = {nullptr, 16, 0};
  auto* refused = reinterpret_cast<ID3D11Texture2D*>(0xdeadbeef);
  EXPECT_EQ(device_->CreateTexture2D(&desc, &no_memory, &refused), E_INVALIDARG);
  EXPECT_EQ(refused, nullptr);
}

struct BufferCase {
  D3D11_USAGE usage;
  UINT bind;
  UINT cpu;
  bool data;
  HRESULT expected;
};

TEST_F(Resources, BufferUsageBindAndCpuAccessFollowThePlatformsRules) {
  constexpr UINT kVB = D3D11_BIND_VERTEX_BUFFER, kIB = D3D11_BIND_INDEX_BUFFER,
                 kCB = D3D11_BIND_CONSTANT_BUFFER, kSO = D3D11_BIND_STREAM_OUTPUT;
  constexpr UINT kW = D3D11_CPU_ACCESS_WRITE, kR = D3D11_CPU_ACCESS_READ;
  const BufferCase cases[] = {
      {D3D11_USAGE_DEFAULT, kVB, 0, true, S_OK},
      {D3D11_USAGE_DEFAULT, kVB, 0, false, S_OK},
      {D3D11_USAGE_DEFAULT, kVB, kW, false, E_INVALIDARG},
      {D3D11_USAGE_DEFAULT, kVB, kR, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, kVB, kW, false, S_OK},
      {D3D11_USAGE_DYNAMIC, kIB, kW, false, S_OK},
      {D3D11_USAGE_DYNAMIC, kCB, kW, false, S_OK},
      {D3D11_USAGE_DYNAMIC, kSR, kW, false, S_OK},
      {D3D11_USAGE_DYNAMIC, kVB, 0, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, kVB, kR, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, kVB, kR | kW, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, 0, kW, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, kSO, kW, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, kRT, kW, false, E_INVALIDARG},
      {D3D11_USAGE_DYNAMIC, kDS, kW, false, E_INVALIDARG},
      {D3D11_USAGE_IMMUTABLE, kVB, 0, true, S_OK},
      {D3D11_USAGE_IMMUTABLE, kVB, 0, false, E_INVALIDARG},
      {D3D11_USAGE_IMMUTABLE, 0, 0, true, E_INVALIDARG},
      {D3D11_USAGE_IMMUTABLE, kSO, 0, true, E_INVALIDARG},
      {D3D11_USAGE_IMMUTABLE, kVB, kW, true, E_INVALIDARG},
      {D3D11_USAGE_STAGING, 0, kR | kW, false, S_OK},
      {D3D11_USAGE_STAGING, 0, kR, false, S_OK},
      {D3D11_USAGE_STAGING, kVB, kR, false, E_INVALIDARG},
      {D3D11_USAGE_STAGING, 0, 0, false, E_INVALIDARG},
  };
  const unsigned char bytes[64] = {};
  int live = platform_testing::LiveObjectsTotal();
  for (const BufferCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "usage " << c.usage << " bind " << c.bind << " cpu " << c.cpu
                                    << " data " << c.data);
    D3D11_BUFFER_DESC desc = {64, c.usage, c.bind, c.cpu, 0, 0};
    D3D11_SUBRESOURCE_DATA data = {bytes, 0, 0};
    auto* buffer = reinterpret_cast<ID3D11Buffer*>(0xdeadbeef);
    EXPECT_EQ(device_->CreateBuffer(&desc, c.data ? &data : nullptr, &buffer), c.expected);
    if (c.expected == S_OK && buffer) buffer->Release();
    if (c.expected != S_OK) {
      EXPECT_EQ(buffer, nullptr);
    }
    EXPECT_EQ(platform_testing::LiveObjectsTotal(), live);
  }
}

TEST_F(Resources, BufferSizesAreCheckedAndConstantBuffersComeIn16Bytes) {
  for (UINT size = 0; size <= 32; ++size) {
    D3D11_BUFFER_DESC desc = {size, D3D11_USAGE_DEFAULT, D3D11_BIND_CONSTANT_BUFFER, 0, 0, 0};
    Com<ID3D11Buffer> buffer;
    HRESULT expected = size && size % 16 == 0 ? S_OK : E_INVALIDARG;
    EXPECT_EQ(device_->CreateBuffer(&desc, nullptr, buffer.Put()), expected) << size;
  }
  // Unverified beyond constant buffers; the documentation allows no empty buffer of any kind.
  D3D11_BUFFER_DESC empty = {0, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, 0, 0};
  Com<ID3D11Buffer> buffer;
  EXPECT_EQ(device_->CreateBuffer(&empty, nullptr, buffer.Put()), E_INVALIDARG);
  D3D11_SUBRESOURCE_DATA no_memory = {nullptr, 0, 0};
  empty.ByteWidth = 16;
  EXPECT_EQ(device_->CreateBuffer(&empty, &no_memory, buffer.Put()), E_INVALIDARG);
  EXPECT_FALSE(buffer);
}

TEST_F(Resources, BufferKeepsItsInitialDataAndDescription) {
  const float data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Com<ID3D11Buffer> buffer =
      MakeBuffer(sizeof data, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0, data);
  EXPECT_EQ(ReadAs<float>(buffer.Get()), std::vector<float>(data, data + 8));
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  EXPECT_EQ(desc.ByteWidth, sizeof data);
  EXPECT_EQ(desc.BindFlags, static_cast<UINT>(D3D11_BIND_VERTEX_BUFFER));
  D3D11_RESOURCE_DIMENSION type;
  buffer->GetType(&type);
  EXPECT_EQ(type, D3D11_RESOURCE_DIMENSION_BUFFER);
}

TEST_F(Resources, ViewsWithoutDescriptionViewTheWholeTextureInItsFormat) {
  Com<ID3D11Texture2D> color =
      MakeTexture(64, 32, kRgba32f, kRT | kSR, 0, D3D11_RESOURCE_MISC_GENERATE_MIPS);
  Com<ID3D11Texture2D> depth = MakeTexture(64, 32, kD24S8, kDS);

  Com<ID3D11RenderTargetView> rtv;
  ASSERT_EQ(device_->CreateRenderTargetView(color.Get(), nullptr, rtv.Put()), S_OK);
  D3D11_RENDER_TARGET_VIEW_DESC r;
  rtv->GetDesc(&r);
  EXPECT_EQ(r.Format, kRgba32f);
  EXPECT_EQ(r.ViewDimension, D3D11_RTV_DIMENSION_TEXTURE2D);
  EXPECT_EQ(r.Texture2D.MipSlice, 0u);

  Com<ID3D11ShaderResourceView> srv;
  ASSERT_EQ(device_->CreateShaderResourceView(color.Get(), nullptr, srv.Put()), S_OK);
  D3D11_SHADER_RESOURCE_VIEW_DESC s;
  srv->GetDesc(&s);
  EXPECT_EQ(s.Format, kRgba32f);
  EXPECT_EQ(s.ViewDimension, D3D11_SRV_DIMENSION_TEXTURE2D);
  EXPECT_EQ(s.Texture2D.MostDetailedMip, 0u);
  EXPECT_EQ(s.Texture2D.MipLevels, 7u);

  Com<ID3D11DepthStencilView> dsv;
  ASSERT_EQ(device_->CreateDepthStencilView(depth.Get(), nullptr, dsv.Put()), S_OK);
  D3D11_DEPTH_STENCIL_VIEW_DESC d;
  dsv->GetDesc(&d);
  EXPECT_EQ(d.Format, kD24S8);
  EXPECT_EQ(d.ViewDimension, D3D11_DSV_DIMENSION_TEXTURE2D);
  EXPECT_EQ(d.Flags, 0u);
  EXPECT_EQ(d.Texture2D.MipSlice, 0u);

  Com<ID3D11Resource> resource;
  srv->GetResource(resource.Put());
  EXPECT_EQ(resource.Get(), color.Get());
}

TEST_F(Resources, ViewCreationRefusesWhatCannotBeViewed) {
  Com<ID3D11Texture2D> target = MakeTexture(16, 16, kRgba8, kRT, 2);
  Com<ID3D11Texture2D> sampled = MakeTexture(16, 16, kRgba8, kSR);
  Com<ID3D11Buffer> buffer = MakeBuffer(64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0);
  D3D11_RENDER_TARGET_VIEW_DESC wrong_format = {
      DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_RTV_DIMENSION_TEXTURE2D, {}};
  D3D11_RENDER_TARGET_VIEW_DESC past_last_mip = {kRgba8, D3D11_RTV_DIMENSION_TEXTURE2D, {}};
  past_last_mip.Texture2D.MipSlice = 2;
  const struct {
    const char* name;
    std::function<HRESULT(void**)> create;
  } cases[] = {
      {"render target of nothing",
       [&](void** out) {
         return device_->CreateRenderTargetView(nullptr, nullptr,
                                                reinterpret_cast<ID3D11RenderTargetView**>(out));
       }},
      {"render target without the bind flag",
       [&](void** out) {
         return device_->CreateRenderTargetView(sampled.Get(), nullptr,
                                                reinterpret_cast<ID3D11RenderTargetView**>(out));
       }},
      {"render target in another format",
       [&](void** out) {
         return device_->CreateRenderTargetView(target.Get(), &wrong_format,
                                                reinterpret_cast<ID3D11RenderTargetView**>(out));
       }},
      {"render target past the last level",
       [&](void** out) {
         return device_->CreateRenderTargetView(target.Get(), &past_last_mip,
                                                reinterpret_cast<ID3D11RenderTargetView**>(out));
       }},
      {"render target of a buffer",
       [&](void** out) {
         return device_->CreateRenderTargetView(buffer.Get(), nullptr,
                                                reinterpret_cast<ID3D11RenderTargetView**>(out));
       }},
      {"shader resource of nothing",
       [&](void** out) {
         return device_->CreateShaderResourceView(
             nullptr, nullptr, reinterpret_cast<ID3D11ShaderResourceView**>(out));
       }},
      {"shader resource without the bind flag",
       [&](void** out) {
         return device_->CreateShaderResourceView(
             target.Get(), nullptr, reinterpret_cast<ID3D11ShaderResourceView**>(out));
       }},
      {"depth view of a colour target",
       [&](void** out) {
         return device_->CreateDepthStencilView(target.Get(), nullptr,
                                                reinterpret_cast<ID3D11DepthStencilView**>(out));
       }},
      {"depth view of nothing",
       [&](void** out) {
         return device_->CreateDepthStencilView(nullptr, nullptr,
                                                reinterpret_cast<ID3D11DepthStencilView**>(out));
       }},
  };
  int live = platform_testing::LiveObjectsTotal();
  for (const auto& c : cases) {
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(c.create(&out), E_INVALIDARG) << c.name;
    EXPECT_EQ(out, nullptr) << c.name;
    EXPECT_EQ(platform_testing::LiveObjectsTotal(), live) << c.name;
  }
}

TEST_F(Resources, AViewKeepsItsTextureAliveWithoutCountingOnIt) {
  Com<ID3D11Texture2D> texture = MakeTexture(16, 16, kRgba8, kRT | kSR);
  ULONG before = RefCount(texture.Get());
  Com<ID3D11RenderTargetView> rtv;
  Com<ID3D11ShaderResourceView> srv;
  ASSERT_EQ(device_->CreateRenderTargetView(texture.Get(), nullptr, rtv.Put()), S_OK);
  ASSERT_EQ(device_->CreateShaderResourceView(texture.Get(), nullptr, srv.Put()), S_OK);
  EXPECT_EQ(RefCount(texture.Get()), before);

  EXPECT_EQ(texture.Detach()->Release(), 0u);
  EXPECT_EQ(LiveObjects(Kind::Texture2D), 1);
  rtv.Reset();
  EXPECT_EQ(LiveObjects(Kind::Texture2D), 1);
  // Handed out again, the texture is whole: it can still be read and viewed.
  srv->GetResource(reinterpret_cast<ID3D11Resource**>(texture.Put()));
  ASSERT_TRUE(texture);
  EXPECT_EQ(Read(texture.Get()).size(), 16u * 16u * 4u);
  srv.Reset();
  EXPECT_EQ(LiveObjects(Kind::Texture2D), 1);
  texture.Reset();
  EXPECT_EQ(LiveObjects(Kind::Texture2D), 0);
}

TEST_F(Resources, ShaderResourceViewCanCoverSomeLevels) {
  Com<ID3D11Texture2D> texture = MakeTexture(16, 16, kRgba8, kSR, 0);
  D3D11_SHADER_RESOURCE_VIEW_DESC desc = {kRgba8, D3D11_SRV_DIMENSION_TEXTURE2D, {}};
  desc.Texture2D = {2, ~0u};
  Com<ID3D11ShaderResourceView> srv;
  ASSERT_EQ(device_->CreateShaderResourceView(texture.Get(), &desc, srv.Put()), S_OK);
  D3D11_SHADER_RESOURCE_VIEW_DESC got;
  srv->GetDesc(&got);
  EXPECT_EQ(got.Texture2D.MostDetailedMip, 2u);
  EXPECT_EQ(got.Texture2D.MipLevels, 3u);  // 4x4, 2x2, 1x1
  desc.Texture2D = {2, 4};
  EXPECT_EQ(device_->CreateShaderResourceView(texture.Get(), &desc, srv.Put()), E_INVALIDARG);
}

}  // namespace
