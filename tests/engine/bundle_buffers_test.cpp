// Reused bundle memory and the parallel file workers: a bundle's buffer comes back once the bundle and its
// text assets are gone, and the next file read lands in it; reads into memory run side by side.
#include "engine/bundle/bundle_buffers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>

#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/web/web_request.h"
#include "engine/web/web_worker.h"
#include "test_web_server.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> TextBundle(const std::string& text) {
    ContainerWriter w;
    w.Add(AssetType::TextAsset, "Assets/AssetsPackage/T/a.bytes",
          std::vector<uint8_t>(text.begin(), text.end()));
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(w.Build(out, error)) << error;
    return out;
}

}  // namespace

TEST(BundleBuffers, KeptMemoryServesCloseSizesWithinTheLimit) {
    auto a = BundleBuffers::Take(100000);
    ASSERT_EQ(a.size(), 100000u);
    const uint8_t* at = a.data();
    const size_t cap = a.capacity();
    BundleBuffers::Give(std::move(a));
    EXPECT_EQ(BundleBuffers::KeptBytes(), cap);
    // Far smaller requests do not take it; a close one does, at exactly the size asked.
    auto small = BundleBuffers::Take(1000);
    EXPECT_EQ(BundleBuffers::KeptBytes(), cap);
    auto close = BundleBuffers::Take(90000);
    EXPECT_EQ(close.data(), at);
    EXPECT_EQ(close.size(), 90000u);
    EXPECT_EQ(BundleBuffers::KeptBytes(), 0u);

    // Over the limit nothing more is kept, and lowering the limit drops what is over.
    BundleBuffers::SetKeptLimit(150000);
    BundleBuffers::Give(std::move(close));
    BundleBuffers::Give(BundleBuffers::Take(100000));
    EXPECT_LE(BundleBuffers::KeptBytes(), 150000u);
    EXPECT_GT(BundleBuffers::KeptBytes(), 0u);
    BundleBuffers::SetKeptLimit(0);
    EXPECT_EQ(BundleBuffers::KeptBytes(), 0u);
    BundleBuffers::Give(std::move(small));
    EXPECT_EQ(BundleBuffers::KeptBytes(), 0u);
}

TEST(BundleBuffers, ABundleBufferComesBackOnlyWhenItsTextAssetsAreGoneAndTheNextReadUsesIt) {
    Debug::SetConsoleOutput(false);
    auto bytes = TextBundle(std::string(50000, 'x'));
    const size_t cap = bytes.capacity();
    const uint8_t* at = bytes.data();
    auto req = AssetBundle::LoadFromMemoryAsync(std::move(bytes));
    ASSERT_TRUE(webtest::PumpUntil([&] { return req->isDone(); }));
    auto bundle = req->assetBundle();
    ASSERT_TRUE(bundle);
    auto text = bundle->LoadAsset<TextAsset>("a");
    ASSERT_TRUE(text);
    // A view into the file's own bytes.
    EXPECT_GT(text->bytes().data(), at);
    EXPECT_LT(text->bytes().data(), at + cap);
    bundle->Unload(false);
    bundle = {};
    req.reset();
    EXPECT_EQ(BundleBuffers::KeptBytes(), 0u);  // the text asset still views the buffer
    EXPECT_EQ(text->text(), std::string(50000, 'x'));
    text = {};
    EXPECT_EQ(BundleBuffers::KeptBytes(), cap);

    // A file read into memory lands in that memory.
    auto file = fs::temp_directory_path() / ("mrv_bundle_buffers_" + std::to_string(::getpid()));
    std::ofstream(file, std::ios::binary) << std::string(45000, 'y');
    auto r = WebRequest::Get(file.string());
    r->SendWebRequest();
    ASSERT_TRUE(webtest::PumpUntilDone(*r));
    fs::remove(file);
    ASSERT_EQ(r->result(), WebRequestResult::Success) << r->error();
    EXPECT_EQ(r->data().data(), at);
    EXPECT_EQ(std::string(r->data().begin(), r->data().end()), std::string(45000, 'y'));
    EXPECT_EQ(BundleBuffers::KeptBytes(), 0u);
}

TEST(WebWorker, ParallelJobsRunSideBySide) {
    // The first job finishes only once the second has run: on one thread this would never end.
    std::promise<void> second, first;
    WebWorker::PostParallel([&] {
        second.get_future().wait();
        first.set_value();
    });
    WebWorker::PostParallel([&] { second.set_value(); });
    EXPECT_EQ(first.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
}
