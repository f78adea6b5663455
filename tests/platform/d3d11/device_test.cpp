// D3D11CreateDevice's arguments and outputs, the immediate context, the device's DXGI
// interfaces and the way from it to the factory, and object lifetimes around the device.
#include "d3d11_test.h"

namespace {

using platform_testing::Kind;
using platform_testing::LiveObjects;
using platform_testing::LiveObjectsTotal;

struct CreateArgs {
  const char* name;
  D3D_DRIVER_TYPE type;
  bool software;
  UINT flags;
  std::vector<D3D_FEATURE_LEVEL> levels;
  UINT level_count;  // used with an empty `levels` only
  UINT sdk;
};

constexpr D3D_DRIVER_TYPE kHardware = D3D_DRIVER_TYPE_HARDWARE;
constexpr UINT kSdk = D3D11_SDK_VERSION;

HRESULT Create(const CreateArgs& a, ID3D11Device** device, D3D_FEATURE_LEVEL* level,
               ID3D11DeviceContext** context) {
  static HINSTANCE__ module;
  HMODULE software = a.software ? &module : nullptr;
  UINT count = a.levels.empty() ? a.level_count : static_cast<UINT>(a.levels.size());
  const D3D_FEATURE_LEVEL* levels = a.levels.empty() ? nullptr : a.levels.data();
  return D3D11CreateDevice(nullptr, a.type, software, a.flags, levels, count, a.sdk, device, level,
                           context);
}

const CreateArgs kDefaults = {"defaults", kHardware, false, 0, {}, 0, kSdk};

TEST(D3D11CreateDevice, RefusesWhatItCannotMakeAndClearsEveryOutput) {
  const CreateArgs cases[] = {
      {"unknown driver type", D3D_DRIVER_TYPE_UNKNOWN, false, 0, {}, 0, kSdk},
      {"reference driver", D3D_DRIVER_TYPE_REFERENCE, false, 0, {}, 0, kSdk},
      {"warp driver", D3D_DRIVER_TYPE_WARP, false, 0, {}, 0, kSdk},
      {"software module", kHardware, true, 0, {}, 0, kSdk},
      {"unknown flag", kHardware, false, 0x4, {}, 0, kSdk},
      {"levels without 11_0",
       kHardware,
       false,
       0,
       {D3D_FEATURE_LEVEL_10_1, D3D_FEATURE_LEVEL_10_0},
       0,
       kSdk},
      {"null level list with a count", kHardware, false, 0, {}, 1, kSdk},
      {"old SDK version", kHardware, false, 0, {}, 0, 6},
  };
  int live = LiveObjectsTotal();
  for (const CreateArgs& c : cases) {
    SCOPED_TRACE(c.name);
    auto* device = reinterpret_cast<ID3D11Device*>(0xdeadbeef);
    auto* context = reinterpret_cast<ID3D11DeviceContext*>(0xdeadbeef);
    auto level = static_cast<D3D_FEATURE_LEVEL>(0xdeadbeef);
    EXPECT_EQ(Create(c, &device, &level, &context), E_INVALIDARG);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(context, nullptr);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(LiveObjectsTotal(), live);
  }
}

TEST(D3D11CreateDevice, AcceptsThePlatformsFlagsAndLevelListsAndGives11_0) {
  const CreateArgs cases[] = {
      {"defaults", kHardware, false, 0, {}, 0, kSdk},
      {"single-threaded, BGRA and debug",
       kHardware,
       false,
       D3D11_CREATE_DEVICE_SINGLETHREADED | D3D11_CREATE_DEVICE_BGRA_SUPPORT |
           D3D11_CREATE_DEVICE_DEBUG,
       {},
       0,
       kSdk},
      {"11_1 first, then 11_0",
       kHardware,
       false,
       0,
       {D3D_FEATURE_LEVEL_11_1, D3D_FEATURE_LEVEL_11_0, D3D_FEATURE_LEVEL_10_0},
       0,
       kSdk},
  };
  int live = LiveObjectsTotal();
  for (const CreateArgs& c : cases) {
    SCOPED_TRACE(c.name);
    Com<ID3D11Device> device;
    Com<ID3D11DeviceContext> context;
    D3D_FEATURE_LEVEL level{};
    ASSERT_EQ(Create(c, device.Put(), &level, context.Put()), S_OK);
    EXPECT_EQ(level, D3D_FEATURE_LEVEL_11_0);
    EXPECT_EQ(device->GetFeatureLevel(), D3D_FEATURE_LEVEL_11_0);
    // The context holds the device: one reference from us, one from the context.
    EXPECT_EQ(RefCount(device.Get()), 2u);
    EXPECT_EQ(RefCount(context.Get()), 1u);
  }
  EXPECT_EQ(LiveObjectsTotal(), live);
}

TEST(D3D11CreateDevice, WithoutDeviceOrContextOutputReturnsSFalseAndKeepsNothing) {
  int live = LiveObjectsTotal();
  D3D_FEATURE_LEVEL level{};
  EXPECT_EQ(Create(kDefaults, nullptr, &level, nullptr), S_FALSE);
  EXPECT_EQ(level, D3D_FEATURE_LEVEL_11_0);
  EXPECT_EQ(LiveObjectsTotal(), live);
}

TEST(D3D11CreateDevice, AContextAloneKeepsItsDeviceAlive) {
  int live = LiveObjectsTotal();
  Com<ID3D11DeviceContext> context;
  ASSERT_EQ(Create(kDefaults, nullptr, nullptr, context.Put()), S_OK);
  EXPECT_EQ(LiveObjects(Kind::Device), 1);
  Com<ID3D11Device> device;
  context->GetDevice(device.Put());
  ASSERT_TRUE(device);
  EXPECT_EQ(device->GetFeatureLevel(), D3D_FEATURE_LEVEL_11_0);
  device.Reset();
  context.Reset();
  EXPECT_EQ(LiveObjectsTotal(), live);
}

using Device = D3D11Test;

TEST_F(Device, ImmediateContextIsOneObjectThatCountsEachHandOut) {
  Com<ID3D11DeviceContext> again;
  device_->GetImmediateContext(again.Put());
  EXPECT_EQ(again.Get(), context_.Get());
  EXPECT_EQ(RefCount(context_.Get()), 2u);
  // Let go of every context reference: the device keeps the context and its state.
  D3D11_VIEWPORT viewport = {0, 0, 64, 32, 0, 1};
  context_->RSSetViewports(1, &viewport);
  ID3D11DeviceContext* raw = context_.Detach();
  again.Reset();
  EXPECT_EQ(raw->Release(), 0u);
  EXPECT_EQ(RefCount(device_.Get()), 1u);
  device_->GetImmediateContext(context_.Put());
  EXPECT_EQ(context_.Get(), raw);
  UINT count = 0;
  context_->RSGetViewports(&count, nullptr);
  EXPECT_EQ(count, 1u);
}

TEST_F(Device, AnswersItsDxgiInterfacesAsOneObject) {
  const IID kIds[] = {__uuidof(IUnknown), __uuidof(ID3D11Device), __uuidof(IDXGIObject),
                      __uuidof(IDXGIDevice), __uuidof(IDXGIDevice1)};
  Com<IUnknown> identity;
  ASSERT_EQ(device_->QueryInterface(__uuidof(IUnknown), identity.PutVoid()), S_OK);
  for (const IID& id : kIds) {
    Com<IUnknown> answer;
    ASSERT_EQ(device_->QueryInterface(id, answer.PutVoid()), S_OK);
    Com<IUnknown> its_identity;
    ASSERT_EQ(answer->QueryInterface(__uuidof(IUnknown), its_identity.PutVoid()), S_OK);
    EXPECT_EQ(its_identity.Get(), identity.Get());
  }
  // One count shared by every interface: ours, the context's, identity and this answer.
  Com<IDXGIDevice1> dxgi;
  ASSERT_EQ(device_->QueryInterface(__uuidof(IDXGIDevice1), dxgi.PutVoid()), S_OK);
  EXPECT_EQ(RefCount(dxgi.Get()), 4u);

  void* out = reinterpret_cast<void*>(0xdeadbeef);
  EXPECT_EQ(device_->QueryInterface(__uuidof(ID3D11Texture2D), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST_F(Device, LeadsThroughItsAdapterToAFactory) {
  Com<IDXGIDevice1> dxgi;
  ASSERT_EQ(device_->QueryInterface(__uuidof(IDXGIDevice1), dxgi.PutVoid()), S_OK);
  Com<IDXGIAdapter> adapter;
  ASSERT_EQ(dxgi->GetAdapter(adapter.Put()), S_OK);
  Com<IDXGIAdapter> parent;
  ASSERT_EQ(dxgi->GetParent(__uuidof(IDXGIAdapter), parent.PutVoid()), S_OK);
  EXPECT_EQ(parent.Get(), adapter.Get());
  Com<IDXGIFactory> factory;
  ASSERT_EQ(adapter->GetParent(__uuidof(IDXGIFactory), factory.PutVoid()), S_OK);
  EXPECT_NE(factory.Get(), nullptr);
  void* out = reinterpret_cast<void*>(0xdeadbeef);
  EXPECT_EQ(adapter->GetParent(__uuidof(ID3D11Device), &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
}

TEST(CreateDXGIFactory, GivesAFactoryWithOneAdapter) {
  int live = LiveObjectsTotal();
  {
    Com<IDXGIFactory> factory;
    ASSERT_EQ(CreateDXGIFactory(__uuidof(IDXGIFactory), factory.PutVoid()), S_OK);
    Com<IDXGIAdapter> adapter;
    EXPECT_EQ(factory->EnumAdapters(0, adapter.Put()), S_OK);
    Com<IDXGIFactory> parent;
    ASSERT_EQ(adapter->GetParent(__uuidof(IDXGIFactory), parent.PutVoid()), S_OK);
    EXPECT_EQ(parent.Get(), factory.Get());
    IDXGIAdapter* none = reinterpret_cast<IDXGIAdapter*>(0xdeadbeef);
    EXPECT_EQ(factory->EnumAdapters(1, &none), DXGI_ERROR_NOT_FOUND);
    EXPECT_EQ(none, nullptr);
    void* out = reinterpret_cast<void*>(0xdeadbeef);
    EXPECT_EQ(CreateDXGIFactory(__uuidof(ID3D11Device), &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
  }
  EXPECT_EQ(LiveObjectsTotal(), live);
}

TEST_F(Device, EveryChildHoldsTheDeviceUntilItGoes) {
  ULONG before = RefCount(device_.Get());
  Com<ID3D11Buffer> buffer = MakeBuffer(64, D3D11_USAGE_DEFAULT, D3D11_BIND_VERTEX_BUFFER, 0);
  EXPECT_EQ(RefCount(device_.Get()), before + 1);
  // Without our references the device lives on in its child.
  context_.Reset();
  device_.Reset();
  EXPECT_EQ(LiveObjects(Kind::Device), 1);
  buffer->GetDevice(device_.Put());
  ASSERT_TRUE(device_);
  device_->GetImmediateContext(context_.Put());
  buffer.Reset();
  EXPECT_EQ(RefCount(device_.Get()), 2u);
}

TEST_F(Device, TwoDevicesEachWorkInTheirOwnContext) {
  Com<ID3D11Device> other;
  Com<ID3D11DeviceContext> other_context;
  ASSERT_EQ(D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                              D3D11_SDK_VERSION, other.Put(), nullptr, other_context.Put()),
            S_OK);
  D3D11_TEXTURE2D_DESC desc =
      TextureDesc(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
  Com<ID3D11Texture2D> mine =
      MakeTexture(4, 4, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
  Com<ID3D11Texture2D> theirs;
  ASSERT_EQ(other->CreateTexture2D(&desc, nullptr, theirs.Put()), S_OK);
  Com<ID3D11RenderTargetView> my_view, their_view;
  ASSERT_EQ(device_->CreateRenderTargetView(mine.Get(), nullptr, my_view.Put()), S_OK);
  ASSERT_EQ(other->CreateRenderTargetView(theirs.Get(), nullptr, their_view.Put()), S_OK);
  const float red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
  context_->ClearRenderTargetView(my_view.Get(), red);
  other_context->ClearRenderTargetView(their_view.Get(), blue);
  EXPECT_EQ(ReadAs<uint32_t>(mine.Get()), std::vector<uint32_t>(16, 0xff0000ff));
  EXPECT_EQ(ReadAs<uint32_t>(theirs.Get()), std::vector<uint32_t>(16, 0xffff0000));
}

TEST_F(Device, ObjectsBoundToThePipelineGoWithTheDevice) {
  Com<ID3D11Texture2D> texture =
      MakeTexture(8, 8, DXGI_FORMAT_R8G8B8A8_UNORM, D3D11_BIND_RENDER_TARGET);
  Com<ID3D11RenderTargetView> view;
  ASSERT_EQ(device_->CreateRenderTargetView(texture.Get(), nullptr, view.Put()), S_OK);
  ID3D11RenderTargetView* targets[] = {view.Get()};
  context_->OMSetRenderTargets(1, targets, nullptr);
  texture.Reset();
  view.Reset();
  // Bound, the view is alive without a counted reference; the teardown checks it goes.
  EXPECT_EQ(LiveObjects(Kind::RenderTargetView), 1);
  Com<ID3D11RenderTargetView> bound;
  context_->OMGetRenderTargets(1, bound.Put(), nullptr);
  EXPECT_EQ(bound.Get(), targets[0]);
}

}  // namespace
