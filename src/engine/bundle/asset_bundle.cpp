/*
 * Decodes a bundle into plain data first and builds engine objects from it later, on demand.
 * DecodeBundle accepts or rejects the container as a whole; an AssetBundle then holds the data and
 * a parallel list of the objects made so far, which Make fills as the load methods ask for them.
 * The asynchronous bundle load decodes on a worker and hands over through a mutex-guarded block,
 * while objects, callbacks and error logs are left to PollOnce. Asset requests do their entire
 * load within a single poll.
 */
#include "engine/bundle/asset_bundle.h"

#include <algorithm>

#include "engine/assets/prefab.h"
#include "engine/assets/sprite.h"
#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"
#include "engine/bundle/bundle_buffers.h"
#include "engine/web/web_worker.h"

namespace engine {

bool DecodeBundle(std::span<const uint8_t> bytes, DecodedBundle& out, std::string& error) {
    // The bytes are copied because decoded text assets refer to a shared buffer, which must
    // outlive the caller's span.
    return DecodeBundle(std::make_shared<const std::vector<uint8_t>>(bytes.begin(), bytes.end()), out, error);
}

// Fills `out` completely or leaves it without assets: each failure sets `error`, and one bad asset
// rejects the whole bundle. Sprites are checked in a second pass, since their texture may come
// later in the table.
bool DecodeBundle(const std::shared_ptr<const std::vector<uint8_t>>& buffer, DecodedBundle& out,
                  std::string& error) {
    const std::span<const uint8_t> bytes(*buffer);
    out.assets.clear();
    std::vector<ContainerEntry> entries;
    uint64_t dataStart = 0;
    if (!ParseContainerTable(bytes, entries, dataStart, error)) return false;
    out.assets.reserve(entries.size());
    for (const auto& e : entries) {
        DecodedBundle::Asset a{e.type, e.name, AssetObjectName(e.name), {}};
        std::string why;
        // The payload's position is also passed counted from the start of the buffer: with data
        // starting at 100 and an entry offset of 20, that is 120. A text payload keeps such an
        // offset with the buffer instead of its own copy.
        if (!DecodeAssetPayload(e.type, bytes.subspan(dataStart + e.offset, e.size), a.data, why, buffer,
                                dataStart + e.offset)) {
            error = "asset \"" + e.name + "\" (" + std::string(AssetTypeName(e.type)) + "): " + why;
            out.assets.clear();
            return false;
        }
        out.assets.push_back(std::move(a));
    }
    // A sprite must find its texture in the same bundle.
    for (const auto& a : out.assets) {
        if (a.type != AssetType::Sprite) continue;
        const auto& s = std::get<SpriteData>(a.data);
        // A sprite that names no texture uses the one stored under its own path, so a sprite and a
        // texture may share a path.
        const std::string& tex = s.texture.empty() ? a.path : s.texture;
        auto it = std::find_if(out.assets.begin(), out.assets.end(), [&](const DecodedBundle::Asset& t) {
            return t.type == AssetType::Texture2D && EqualsNoCase(t.path, tex);
        });
        if (it == out.assets.end()) {
            error = "sprite \"" + a.path + "\" names a texture the bundle lacks: " + tex;
            out.assets.clear();
            return false;
        }
        const auto& td = std::get<TextureData>(it->data);
        // The far edges must stay within the texture: on one 100 pixels wide, x = 60 with width 50
        // reaches 110 and is refused.
        if (s.rect.x + s.rect.width > static_cast<float>(td.width) ||
            s.rect.y + s.rect.height > static_cast<float>(td.height)) {
            error = "sprite \"" + a.path + "\" lies outside its texture";
            out.assets.clear();
            return false;
        }
    }
    return true;
}

// One empty slot per asset. The count is read from the already moved-in contents_, so contents_
// must stay declared before loaded_ in the class.
AssetBundle::AssetBundle(DecodedBundle contents)
    : contents_(std::move(contents)), loaded_(contents_.assets.size()) {}

AssetBundle::~AssetBundle() = default;

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes) {
    std::string error;
    auto b = LoadFromMemory(bytes, error);
    if (!b) Debug::LogError("AssetBundle.LoadFromMemory: " + error);
    return b;
}

Ref<AssetBundle> AssetBundle::LoadFromMemory(std::span<const uint8_t> bytes, std::string& error) {
    DecodedBundle d;
    if (!DecodeBundle(bytes, d, error)) return {};
    return Ref<AssetBundle>(std::make_shared<AssetBundle>(std::move(d)));
}

// Where the worker leaves its result. The job and the request each hold a reference, so the job
// can finish even if the request has been dropped.
struct AssetBundleCreateRequest::Shared {
    std::mutex mutex;
    bool finished = false;
    bool ok = false;
    DecodedBundle contents;
    std::string error;
    bool refused = false;
};

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes,
                                                                           Prepare prepare) {
    auto req = std::make_shared<AssetBundleCreateRequest>();
    req->shared_ = std::make_shared<AssetBundleCreateRequest::Shared>();
    WebWorker::PostParallel(
        [shared = req->shared_, bytes = std::move(bytes), prepare = std::move(prepare)]() mutable {
            if (prepare) {
                // A non-empty text from `prepare` is a refusal: decoding is skipped and the bytes
                // go straight back for reuse.
                std::string refusal = prepare(bytes);
                if (!refusal.empty()) {
                    BundleBuffers::Give(std::move(bytes));
                    std::lock_guard lock(shared->mutex);
                    shared->error = std::move(refusal);
                    // Kept apart from a decoding failure, because PollOnce logs a failure as an
                    // error but passes a refusal on silently.
                    shared->refused = true;
                    shared->finished = true;
                    return;
                }
            }
            // The bytes become the bundle's buffer: its text assets are parts of it. Its memory serves a
            // later read once the bundle and its text assets are gone.
            auto buffer = BundleBuffers::Share(std::move(bytes));
            DecodedBundle d;
            std::string error;
            bool ok = DecodeBundle(buffer, d, error);
            buffer.reset();  // kept by the text assets only (dropped here when there are none)
            std::lock_guard lock(shared->mutex);
            shared->ok = ok;
            shared->contents = std::move(d);
            shared->error = std::move(error);
            // Set under the same lock as the results, so a poll that sees it also sees all of
            // them.
            shared->finished = true;
        });
    BackgroundPoll::Register(req->weak_from_this());
    return req;
}

// Holds a single callback: a second call before completion replaces the first. After completion
// the callback runs at once, inside this call.
void AssetBundleCreateRequest::OnCompleted(std::function<void(AssetBundleCreateRequest&)> cb) {
    if (done_) {
        if (cb) cb(*this);
        return;
    }
    completed_ = std::move(cb);
}

// Returns false while the worker is busy and true once the request is finished, so it can be
// called repeatedly. The AssetBundle itself is created here, on the polling thread.
bool AssetBundleCreateRequest::PollOnce() {
    if (done_) return true;
    {
        std::lock_guard lock(shared_->mutex);
        if (!shared_->finished) return false;
        if (shared_->ok)
            bundle_ = Ref<AssetBundle>(std::make_shared<AssetBundle>(std::move(shared_->contents)));
        error_ = std::move(shared_->error);
        refused_ = shared_->refused;
    }
    shared_.reset();
    // Set before the callback runs, so that a callback which calls OnCompleted or PollOnce again
    // finds a finished request.
    done_ = true;
    if (!bundle_ && !refused_) Debug::LogError("AssetBundle.LoadFromMemoryAsync: " + error_);
    if (auto cb = std::move(completed_)) cb(*this);
    return true;
}

// Returns indices in order of preference, ignoring case: assets whose full path matches come
// first, then those matching by object name only. Asked for "icon", an asset with the path "icon"
// precedes one merely named "icon", wherever they stand in the bundle. A destroyed bundle or an
// empty name matches nothing.
std::vector<size_t> AssetBundle::Matches(std::string_view name) const {
    std::vector<size_t> out;
    if (IsDestroyed() || name.empty()) return out;
    for (size_t i = 0; i < contents_.assets.size(); ++i)
        if (EqualsNoCase(contents_.assets[i].path, name)) out.push_back(i);
    for (size_t i = 0; i < contents_.assets.size(); ++i)
        if (!EqualsNoCase(contents_.assets[i].path, name) &&
            EqualsNoCase(contents_.assets[i].objectName, name))
            out.push_back(i);
    return out;
}

std::vector<size_t> AssetBundle::Matches(std::string_view name, AssetType type) const {
    auto all = Matches(name);
    std::erase_if(all, [&](size_t i) { return contents_.assets[i].type != type; });
    return all;
}

Ref<Object> AssetBundle::MakeSprite(size_t index, const SpriteData& s) {
    const auto& self = contents_.assets[index];
    const std::string& tex = s.texture.empty() ? self.path : s.texture;
    Ref<Texture2D> texture;
    for (size_t i : Matches(tex, AssetType::Texture2D)) {
        // Matches also finds assets by object name, but a sprite's texture is identified by path,
        // just as DecodeBundle checked it.
        if (!EqualsNoCase(contents_.assets[i].path, tex)) continue;
        // Going through Make means that sprites cut from the same texture share one Texture2D.
        texture = Make(i).As<Texture2D>();
        break;
    }
    return Sprite::Create(texture, s.rect, s.pivot, s.pixelsPerUnit);
}

// Gives the object for one asset, building it on the first request and returning the stored one
// afterwards. For a sprite it is entered a second time, through MakeSprite, to get the texture;
// the recursion ends there, as textures need no other asset.
Ref<Object> AssetBundle::Make(size_t index) {
    if (IsDestroyed() || index >= loaded_.size()) return {};
    if (loaded_[index]) return loaded_[index];
    const auto& a = contents_.assets[index];
    Ref<Object> obj = std::visit(
        [&](const auto& d) -> Ref<Object> {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, TextPayload>)
                return Ref<Object>(std::make_shared<TextAsset>(d.buffer, d.offset, d.size));
            else if constexpr (std::is_same_v<T, TextureData>)
                return Ref<Object>(std::make_shared<Texture2D>(d));
            else if constexpr (std::is_same_v<T, SpriteData>)
                return MakeSprite(index, d);
            else if constexpr (std::is_same_v<T, AudioData>)
                return Ref<Object>(std::make_shared<AudioClip>(d));
            else if constexpr (std::is_same_v<T, PrefabData>)
                return Ref<Object>(std::make_shared<Prefab>(d));
            else if constexpr (std::is_same_v<T, AnimationClipData>)
                return Ref<Object>(std::make_shared<AnimationClip>(d));
            else if constexpr (std::is_same_v<T, MaterialData>)
                return Ref<Object>(std::make_shared<Material>(d));
            else if constexpr (std::is_same_v<T, MeshData>)
                return Ref<Object>(std::make_shared<Mesh>(d));
            else
                return Ref<Object>(std::make_shared<AssetBundleManifest>(d));
        },
        a.data);
    // Nothing is stored for a failed build, so a later request tries again.
    if (!obj) return {};
    obj->SetName(a.type == AssetType::Manifest ? std::string("AssetBundleManifest") : a.objectName);
    loaded_[index] = obj;
    return obj;
}

Ref<Object> AssetBundle::LoadAsset(std::string_view name) {
    // Tries the matches in order of preference and moves on when one cannot be built.
    for (size_t i : Matches(name))
        if (auto o = Make(i)) return o;
    return {};
}

Ref<Object> AssetBundle::LoadAsset(std::string_view name, AssetType type) {
    for (size_t i : Matches(name, type))
        if (auto o = Make(i)) return o;
    return {};
}

std::vector<Ref<Object>> AssetBundle::LoadAllAssets() {
    std::vector<Ref<Object>> out;
    if (IsDestroyed()) return out;
    for (size_t i = 0; i < contents_.assets.size(); ++i)
        if (auto o = Make(i)) out.push_back(o);
    return out;
}

std::vector<Ref<Object>> AssetBundle::LoadAllAssets(AssetType type) {
    std::vector<Ref<Object>> out;
    if (IsDestroyed()) return out;
    for (size_t i = 0; i < contents_.assets.size(); ++i)
        if (contents_.assets[i].type == type)
            if (auto o = Make(i)) out.push_back(o);
    return out;
}

namespace {

std::shared_ptr<AssetBundleRequest> Queue(std::shared_ptr<AssetBundleRequest> req) {
    BackgroundPoll::Register(req);
    return req;
}

}  // namespace

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name) {
    auto req = std::make_shared<AssetBundleRequest>();
    // A weak reference: a waiting request does not keep the bundle alive, and finishes without
    // assets if the bundle is gone by then.
    req->bundle_ = weak_from_this();
    req->name_ = std::move(name);
    return Queue(std::move(req));
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string name, AssetType type) {
    auto req = LoadAssetAsync(std::move(name));
    // The request is already registered at this point, so these two fields count only if no poll
    // has run yet.
    req->typed_ = true;
    req->type_ = type;
    return req;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync() {
    auto req = std::make_shared<AssetBundleRequest>();
    req->bundle_ = weak_from_this();
    req->all_ = true;
    return Queue(std::move(req));
}

void AssetBundleRequest::OnCompleted(std::function<void(AssetBundleRequest&)> cb) {
    if (done_) {
        if (cb) cb(*this);
        return;
    }
    completed_ = std::move(cb);
}

// Completes on its first call whatever the outcome. An empty allAssets_ covers both a name that
// was not found and a bundle already unloaded.
bool AssetBundleRequest::PollOnce() {
    if (done_) return true;
    auto bundle = std::dynamic_pointer_cast<AssetBundle>(bundle_.lock());
    if (bundle && !bundle->IsDestroyed()) {
        if (all_) {
            allAssets_ = bundle->LoadAllAssets();
        } else {
            auto o = typed_ ? bundle->LoadAsset(name_, type_) : bundle->LoadAsset(name_);
            if (o) allAssets_.push_back(o);
        }
    }
    done_ = true;
    if (auto cb = std::move(completed_)) cb(*this);
    return true;
}

bool AssetBundle::Contains(std::string_view name) const {
    return !Matches(name).empty();
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> out;
    if (IsDestroyed()) return out;
    // Assets of different types can share a path, which is listed once. Unlike lookup, this
    // comparison heeds case, so "A.png" and "a.png" both appear.
    for (const auto& a : contents_.assets)
        if (std::none_of(out.begin(), out.end(), [&](const std::string& n) { return n == a.path; }))
            out.push_back(a.path);
    return out;
}

// Empties the bundle and marks it destroyed, after which the lookups and loads return nothing.
// Objects already made are destroyed only on request; otherwise they are left to their other
// holders.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (IsDestroyed()) return;
    // Taken out first, so that the bundle is already empty and marked destroyed when the objects
    // are destroyed one by one below.
    auto loaded = std::move(loaded_);
    loaded_.clear();
    contents_.assets.clear();
    MarkDestroyed();
    if (unloadAllLoadedObjects)
        for (auto& o : loaded)
            if (o) Object::DestroyImmediate(o);
}

}  // namespace engine
