// MyGLoader: web images from a real server on loopback, texture assets through the asset bundle manager.
#include "ui/my_g_loader.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "assetbundles/asset_bundle_manager.h"
#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine/base/debug.h"
#include "engine/scene/world.h"
#include "engine/web/web_poll.h"
#include "kit/ui_toolkit/ui_toolkit.h"
#include "support/loopback_http_server.h"
#include "support/web_world_test.h"

namespace {

// A valid RGBA PNG of the given size (stored, unfiltered rows).
std::string MakePng(int w, int h) {
    // PNG stores its integers with the high byte first, so the shift goes from 24 down to 0: 5
    // becomes 00 00 00 05.
    auto be32 = [](std::string& s, uint32_t v) {
        for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (i * 8)) & 0xFF));
    };
    // The length counts the data alone, while the checksum covers the type and the data. For IHDR
    // that is a length of 13 and a checksum over 17 bytes.
    auto chunk = [&](std::string& out, const char* type, const std::string& data) {
        be32(out, static_cast<uint32_t>(data.size()));
        std::string body = std::string(type, 4) + data;
        out += body;
        be32(out, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
    };
    std::string ihdr;
    be32(ihdr, w);
    be32(ihdr, h);
    // The length is given because the string holds zero bytes, which would end it early. The bytes
    // are bit depth 8 and colour type 6 (RGBA), then zeros for compression, filter and interlace
    // method.
    ihdr += std::string("\x08\x06\x00\x00\x00", 5);
    std::string raw;
    for (int y = 0; y < h; ++y) {
        // PNG puts a filter byte before each row, 0 for unfiltered; a 2 by 3 image is thus 3 * (1
        // + 2 * 4) = 27 raw bytes.
        raw.push_back(0);
        for (int x = 0; x < w; ++x) raw += std::string{char(x * 40), char(y * 40), char(200), char(255)};
    }
    // n goes in as the room available and comes back as the bytes written, so the buffer is cut to
    // it afterwards; zeros left at the end would become part of the IDAT chunk.
    uLongf n = compressBound(raw.size());
    std::string z(n, '\0');
    compress(reinterpret_cast<Bytef*>(z.data()), &n, reinterpret_cast<const Bytef*>(raw.data()), raw.size());
    z.resize(n);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    chunk(png, "IHDR", ihdr);
    chunk(png, "IDAT", z);
    chunk(png, "IEND", "");
    return png;
}

// Serves two good images of different sizes, one body that is no image and one answer held until
// Release(). The sizes, 2 by 3 and 5 by 4, let a test tell by the width which answer a loader
// shows.
class ImageServer {
  public:
    ImageServer() {
        auto& s = http_.server;
        s.Get("/a.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(MakePng(2, 3), "image/png");
        });
        s.Get("/b.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(MakePng(5, 4), "image/png");
        });
        s.Get("/junk.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("not an image", "image/png");
        });
        // Waits on the server's own thread, so the test thread can go on stepping frames while
        // this request is open.
        s.Get("/held.png", [this](const httplib::Request&, httplib::Response& res) {
            http_.WaitReleased();
            res.set_content(MakePng(2, 3), "image/png");
        });
        // Comes after the routes, since from here on the server thread reads them.
        http_.Start();
    }
    // The release lasts: a held request that arrives afterwards is answered without waiting.
    void Release() { http_.Release(); }
    std::string Url(const std::string& path, const char* scheme = "http") const {
        return http_.Url(path, scheme);
    }

  private:
    mrv::test::LoopbackHttpServer http_;
};

class MyGLoaderTest : public mrv::test::WebWorldTest {
  protected:
    // The world of the base comes first; then the factory is told to make MyGLoader, which
    // NewLoader() depends on.
    void SetUp() override {
        WebWorldTest::SetUp();
        kit::ui::UIConfig::loaderErrorSign = "ui://Common/ImgMissing";
        kit::ui::ObjectFactory::SetLoaderExtension<MyGLoader>();
    }
    void TearDown() override {
        // Undoes the factory setup while the world still exists, as the base's TearDown destroys
        // it.
        kit::ui::ObjectFactory::Clear();
        WebWorldTest::TearDown();
    }
    std::shared_ptr<MyGLoader> NewLoader() {
        // Goes through the factory as UI code would, so the cast also checks that the extension is
        // in force.
        auto l = std::dynamic_pointer_cast<MyGLoader>(kit::ui::ObjectFactory::NewLoader());
        EXPECT_NE(l, nullptr);
        return l;
    }
    // A texture asset in the cache under a package path the assets map knows.
    engine::Ref<engine::Texture2D> CacheTexture(const std::string& path, int w, int h) {
        auto& mgr = *AssetBundleManager::Instance();
        if (!mgr.assetsPathMapping) mgr.assetsPathMapping = std::make_unique<AssetsPathMapping>();
        // The lines are gathered in the fixture and handed over as a whole, so a second call still
        // lists the first path.
        mapLines += "ui.assetbundle," + path + "\n";
        mgr.assetsPathMapping->Initialize(mapLines);
        auto tex = engine::Texture2D::Create(w, h);
        mgr.AddAssetCache(path, tex);
        return tex;
    }

    ImageServer server;
    std::string mapLines;
};

TEST_F(MyGLoaderTest, WebImagesLoadWhateverTheSchemeCase) {
    for (const char* scheme : {"http", "HTTP", "Http"}) {
        auto l = NewLoader();
        l->SetScale9GridConfig(1, 2, 3, 4);
        l->SetUrl(server.Url("/a.png", scheme));
        ASSERT_TRUE(PumpUntil([&] { return l->texture() != nullptr; })) << scheme;
        EXPECT_EQ(l->texture()->width(), 2);
        EXPECT_EQ(l->texture()->height(), 3);
        ASSERT_TRUE(l->scale9Grid());
        // The grid's width is the third number of the configuration above, not a right edge: 3,
        // where the image is 2 wide.
        EXPECT_FLOAT_EQ(l->scale9Grid()->width, 3);
        EXPECT_FALSE(l->errorSignShown());
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MyGLoaderTest, ChangingTheAddressWhileLoadingShowsOnlyTheSecondImage) {
    auto l = NewLoader();
    l->SetUrl(server.Url("/held.png"));
    // Gives the first request some frames before the address changes; its route holds the answer,
    // so no image can arrive yet.
    world->RunFrames(3);
    l->SetUrl(server.Url("/b.png"));
    ASSERT_TRUE(PumpUntil([&] { return l->texture() != nullptr; }));
    auto second = l->texture();
    server.Release();  // the first answer now arrives, late
    // Waits until the late answer has been dealt with; checking sooner would pass without having
    // tested anything.
    ASSERT_TRUE(PumpUntil([&] { return engine::BackgroundPoll::PendingCount() == 0; }));
    world->RunFrames(3);
    EXPECT_EQ(l->texture(), second);
    // Width 5 belongs to /b.png; the held route would have given 2.
    EXPECT_EQ(l->texture()->width(), 5);
}

TEST_F(MyGLoaderTest, FailedDownloadsShowTheErrorSignAndLogOnce) {
    // One path has no route and so fails as a request, the other answers normally with bytes that
    // do not decode.
    for (const char* path : {"/missing.png", "/junk.png"}) {
        errors.clear();
        auto l = NewLoader();
        // The sign is expected below even with this flag off.
        l->showErrorSign = false;
        l->SetUrl(server.Url(path));
        ASSERT_TRUE(PumpUntil([&] { return l->errorSignShown(); })) << path;
        EXPECT_EQ(l->texture(), nullptr);
        ASSERT_EQ(errors.size(), 1u) << path;
        EXPECT_NE(errors[0].find(server.Url(path)), std::string::npos);
    }
}

TEST_F(MyGLoaderTest, BundleTexturesAreCountedWhileShown) {
    auto tex = CacheTexture("UI/icon.png", 8, 8);
    auto l = NewLoader();
    l->SetScale9GridConfig(0, 0, 4, 4);
    l->SetUrl("UI/icon.png");
    ASSERT_NE(l->texture(), nullptr);  // from the cache: at once
    EXPECT_EQ(l->texture()->nativeTexture(), tex);
    EXPECT_EQ(l->texture()->refCount(), 1);
    ASSERT_TRUE(l->scale9Grid());
    // Keeps the texture object alive past Dispose(), so that its count can still be read.
    auto shown = l->texture();
    l->Dispose();
    EXPECT_EQ(shown->refCount(), 0);
}

TEST_F(MyGLoaderTest, UnknownOrWrongTypedAssetsShowTheErrorSign) {
    auto& mgr = *AssetBundleManager::Instance();
    // A new map with one line, so UI/nothing.png is sure to be unknown.
    mgr.assetsPathMapping = std::make_unique<AssetsPathMapping>();
    mgr.assetsPathMapping->Initialize("ui.assetbundle,UI/text.txt\n");
    mgr.AddAssetCache(
        "UI/text.txt",
        engine::Ref<engine::Object>(std::make_shared<engine::TextAsset>(std::vector<uint8_t>{'h', 'i'})));
    // The first address is missing from the map; the second is mapped and cached but holds text,
    // not a texture. Both must end in the same message.
    for (const char* address : {"UI/nothing.png", "UI/text.txt"}) {
        errors.clear();
        auto l = NewLoader();
        l->SetUrl(address);
        world->RunFrames(2);
        EXPECT_TRUE(l->errorSignShown()) << address;
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], std::string("ImgUrl ") + address + " can not found!");
    }
}

TEST_F(MyGLoaderTest, DisposedLoaderShowsNeitherImageNorErrorSign) {
    auto l = NewLoader();
    l->SetUrl(server.Url("/held.png"));
    world->RunFrames(2);
    // The request is still held here, so its answer comes to a loader that is already disposed and
    // must change nothing, not even the log.
    l->Dispose();
    server.Release();
    ASSERT_TRUE(PumpUntil([&] { return engine::BackgroundPoll::PendingCount() == 0; }));
    world->RunFrames(2);
    EXPECT_EQ(l->texture(), nullptr);
    EXPECT_FALSE(l->errorSignShown());
    EXPECT_TRUE(errors.empty());
}

}  // namespace
