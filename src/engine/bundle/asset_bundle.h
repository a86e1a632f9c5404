#pragma once
// An engine asset bundle: a container (see container.h) opened from memory. Assets are found by asset path
// or by object name (file name without its last extension), both compared ignoring ASCII case, and are
// made once: loading the same asset again gives the same object until the bundle is unloaded.
//
// Creation decodes every payload; a bundle with any broken asset is refused as a whole, with the reason.
// Asynchronous creation decodes on a background worker and completes on the main thread when the frame
// loop polls (BackgroundPoll::PollAll), so never in the frame it was started. Asynchronous asset loads
// also complete at a later poll.
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle/asset_bundle_manifest.h"
#include "engine/bundle/asset_payload.h"
#include "engine/bundle/container.h"
#include "engine/scene/object.h"
#include "engine/web/web_poll.h"

namespace engine {

class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleRequest;

// Decoded contents of a bundle, before any object is made.
struct DecodedBundle {
    struct Asset {
        AssetType type;
        std::string path;        // as stored
        std::string objectName;  // AssetObjectName(path)
        AssetPayloadData data;
    };
    std::vector<Asset> assets;
};
// Parses and decodes a whole bundle file; false with a reason for anything malformed. Text assets refer to
// parts of `buffer`; the form taking a span copies the bytes once.
bool DecodeBundle(const std::shared_ptr<const std::vector<uint8_t>>& buffer, DecodedBundle& out,
                  std::string& error);
bool DecodeBundle(std::span<const uint8_t> bytes, DecodedBundle& out, std::string& error);

class AssetBundle : public Object {
  public:
    explicit AssetBundle(DecodedBundle contents);
    ~AssetBundle() override;

    // Null (and the reason logged as an error) for bytes that are not a well-formed bundle.
    static Ref<AssetBundle> LoadFromMemory(std::span<const uint8_t> bytes);
    static Ref<AssetBundle> LoadFromMemory(std::span<const uint8_t> bytes, std::string& error);
    // A caller's check and preparation of the bytes (a digest, unscrambling), run on the worker before they
    // are opened; a non-empty text refuses them: the request fails with that reason and refused() is true.
    using Prepare = std::function<std::string(std::vector<uint8_t>& bytes)>;
    // Never null; the request's assetBundle() is null (with error()) when the bytes do not open.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes,
                                                                         Prepare prepare = {});

    // By asset path or object name; the first match in table order (a PNG's texture comes before its
    // sprite). Null when nothing matches, the bundle is unloaded, or the asset cannot be made.
    Ref<Object> LoadAsset(std::string_view name);
    Ref<Object> LoadAsset(std::string_view name, AssetType type);
    template <class T>
    Ref<T> LoadAsset(std::string_view name) {
        for (size_t i : Matches(name))
            if (auto o = Make(i).template As<T>()) return o;
        return {};
    }
    std::vector<Ref<Object>> LoadAllAssets();
    std::vector<Ref<Object>> LoadAllAssets(AssetType type);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string name);
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string name, AssetType type);
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync();

    bool Contains(std::string_view name) const;
    // Asset paths as stored, in table order (a name held by two assets appears once).
    std::vector<std::string> GetAllAssetNames() const;
    size_t assetCount() const { return contents_.assets.size(); }

    // Releases the bundle (it answers null from then on). With `unloadAllLoadedObjects` the objects made
    // from it are destroyed as well; otherwise they stay valid for whoever holds them.
    void Unload(bool unloadAllLoadedObjects);

  protected:
    void DestroyNow() override { Unload(false); }

  private:
    std::vector<size_t> Matches(std::string_view name) const;
    std::vector<size_t> Matches(std::string_view name, AssetType type) const;
    Ref<Object> Make(size_t index);
    Ref<Object> MakeSprite(size_t index, const SpriteData& s);

    DecodedBundle contents_;
    std::vector<Ref<Object>> loaded_;  // per asset, empty until made
};

// An asynchronous bundle creation.
class AssetBundleCreateRequest : public Polled,
                                 public std::enable_shared_from_this<AssetBundleCreateRequest> {
  public:
    bool isDone() const { return done_; }
    bool IsDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    Ref<AssetBundle> assetBundle() const { return bundle_; }
    const std::string& error() const { return error_; }
    // The caller's Prepare refused the bytes (error() says why; not logged here, the caller reports it).
    bool refused() const { return refused_; }
    // Called on the main thread when the request completes (at once when it already has).
    void OnCompleted(std::function<void(AssetBundleCreateRequest&)> cb);

    bool PollOnce() override;

    struct Shared;  // state shared with the worker job

  private:
    friend class AssetBundle;
    std::shared_ptr<Shared> shared_;
    bool done_ = false;
    Ref<AssetBundle> bundle_;
    std::string error_;
    bool refused_ = false;
    std::function<void(AssetBundleCreateRequest&)> completed_;
};

// An asynchronous read of one asset or of all assets of a bundle.
class AssetBundleRequest : public Polled, public std::enable_shared_from_this<AssetBundleRequest> {
  public:
    bool isDone() const { return done_; }
    bool IsDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // The asset read (the first of allAssets for a read of all); null when none matched.
    Ref<Object> asset() const { return allAssets_.empty() ? Ref<Object>() : allAssets_.front(); }
    const std::vector<Ref<Object>>& allAssets() const { return allAssets_; }
    void OnCompleted(std::function<void(AssetBundleRequest&)> cb);

    bool PollOnce() override;

  private:
    friend class AssetBundle;
    std::weak_ptr<Object> bundle_;
    bool all_ = false;
    bool typed_ = false;
    AssetType type_ = AssetType::TextAsset;
    std::string name_;
    bool done_ = false;
    std::vector<Ref<Object>> allAssets_;
    std::function<void(AssetBundleRequest&)> completed_;
};

}  // namespace engine
