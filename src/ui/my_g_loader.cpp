/*
 * Fetches the picture a UI loader's address names and hands it to the base class as a wrapped
 * texture. LoadExternal picks either a web download that runs as a coroutine or an asset bundle
 * load that ends in a callback. Both hold the loader weakly and compare the address they began
 * with to the current one, so a load that ends late cannot replace or fail a newer image.
 */
#include "ui/my_g_loader.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "assetbundles/asset_bundle_manager.h"
#include "core/logger.h"
#include "engine/assets/texture2d.h"
#include "engine/web/web_request.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/timers.h"

namespace {

bool IsWebAddress(const std::string& address) {
    if (address.size() < 4) return false;
    std::string head = address.substr(0, 4);
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which
    // non-ASCII bytes can be as plain char.
    std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
    return head == "http";
}

}  // namespace

std::weak_ptr<MyGLoader> MyGLoader::Weak() {
    return std::static_pointer_cast<MyGLoader>(shared_from_this());
}

void MyGLoader::LoadExternal() {
    const std::string requested = url();
    if (requested.empty()) return;
    if (IsWebAddress(requested)) {
        kit::ui::Timers::inst().StartCoroutine(LoadImage(Weak(), requested));
        return;
    }
    LoadFromBundles(requested);
}

void MyGLoader::LoadFromBundles(const std::string& address) {
    std::weak_ptr<MyGLoader> weak = Weak();
    auto onLoaded = [weak, address](const engine::Ref<engine::Object>& asset) {
        auto self = weak.lock();
        if (!self) return;
        // Exceptions end in the log and do not reach whoever runs the callback.
        try {
            auto texture = asset.As<engine::Texture2D>();
            if (texture && !self->disposed()) {
                if (self->url() != address) return;  // the address changed while loading
                auto wrapped =
                    std::make_shared<kit::ui::TextureObject>(asset, texture->width(), texture->height());
                wrapped->AddRef();
                self->OnExternalLoadSuccess(wrapped, self->scale9GridConfig);
            } else if (!self->disposed()) {
                if (self->url() != address) return;  // a late failure must not mark the newer image failed
                self->Fail(address);
                Logger::LogError("ImgUrl {0} can not found!", address);
            }
        } catch (const std::exception& e) {
            Logger::LogError("{0}:url -> {1}", e.what(), address);
        }
    };
    auto loader = AssetBundleManager::Instance()->LoadAssetAsyncWithCallBack(address, "Texture2D", onLoaded);
    // An address the assets map does not know starts no load; it fails now instead of never.
    if (!loader) onLoaded({});
}

void MyGLoader::Fail(const std::string& address) {
    // Set before the base class's failure handler runs, so the handler already finds the flag on.
    showErrorSign = true;
    OnExternalLoadFailed();
}

// Both parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the wait.
engine::Task MyGLoader::LoadImage(std::weak_ptr<MyGLoader> self, std::string url) {
    auto www = engine::WebRequest::Get(url);
    www->SendWebRequest();
    engine::WaitUntil finished{[www] { return www->isDone(); }};
    co_await finished;

    // Locked only after the wait, so a running download does not keep the loader alive.
    auto loader = self.lock();
    if (!loader || loader->disposed()) {
        www->Dispose();
        co_return;
    }
    // The error text and the image bytes are read before the request is disposed.
    std::string error = www->error();
    engine::Ref<engine::Texture2D> texture;
    if (error.empty()) {
        texture = engine::Texture2D::Create(0, 0);
        if (!texture->LoadImage(www->data())) error = "the image does not decode";
    }
    www->Dispose();
    if (url != loader->url()) co_return;  // the address changed while loading: the newer load reports
    if (error.empty()) {
        auto wrapped = std::make_shared<kit::ui::TextureObject>(texture, texture->width(), texture->height());
        loader->OnExternalLoadSuccess(wrapped, loader->scale9GridConfig);
    } else {
        loader->Fail(url);
        Logger::LogError("MyGLoader: image download failed ({0}): {1}", error, url);
    }
}

void MyGLoader::FreeExternal(const std::shared_ptr<kit::ui::TextureObject>& texture) {
    if (texture) texture->ReleaseRef();
}
