/*
 * Runs one web request at a time for a pooled object: Get, Init, Start, then Update each frame
 * until isOver is set, after which the body is read or taken. Bundle bytes arrive scrambled; the
 * plain form is a private copy made on first use, and haveUnscrambled_ tells whether that copy is
 * current.
 */
#include "assetbundles/resource_web_requester.h"

#include "assetbundles/asset_bundle_utility.h"
#include "assetbundles/bundle_scramble.h"
#include "engine/frame/time.h"

namespace {
// bytes() returns a reference, so it needs an object that outlives the call when there is no
// request.
const std::vector<uint8_t> kNoBytes;
}

std::shared_ptr<ResourceWebRequester> ResourceWebRequester::Get() {
    return mrv::OperationPool<ResourceWebRequester>::Get();
}

void ResourceWebRequester::Recycle(const std::shared_ptr<ResourceWebRequester>& creater) {
    mrv::OperationPool<ResourceWebRequester>::Recycle(creater);
}

// Recycling resets nothing but the pool flag, so this must run before Start to clear what the
// previous use left.
void ResourceWebRequester::Init(std::string name, std::string address, bool plain) {
    assetbundleName = std::move(name);
    url = std::move(address);
    noCache = plain;
    www.reset();
    isOver = false;
    unscrambled_.clear();
    haveUnscrambled_ = false;
}

void ResourceWebRequester::Start(std::optional<std::string> downloadFile) {
    unscrambled_.clear();
    haveUnscrambled_ = false;
    // An empty address finishes at once without a request: error() is then none and bytes() is
    // empty, so callers cannot rely on error() alone.
    www = url.empty() ? nullptr : engine::WebRequest::Get(url);
    if (!www) {
        isOver = true;
        return;
    }
    if (downloadFile && !downloadFile->empty()) www->SetDownloadFile(*downloadFile);
    www->SendWebRequest();
    // Holds the engine time at which the request was sent, not a duration.
    timeout = engine::Time::time();
}

void ResourceWebRequester::Update() {
    if (isOver || !www) return;
    // An error also ends the wait, so a waiting task resumes and has to check error().
    if (www->isDone() || !www->error().empty()) isOver = true;
}

float ResourceWebRequester::Progress() {
    if (isOver) return 1.0f;
    if (!www) return 0.0f;
    return www->downloadProgress();
}

void ResourceWebRequester::Dispose() {
    if (www) www->Dispose();
    www.reset();
    isOver = false;
    unscrambled_.clear();
    // clear() alone would keep the capacity, and a pooled requester could hold a bundle-sized
    // buffer while idle.
    unscrambled_.shrink_to_fit();
    haveUnscrambled_ = false;
}

const std::vector<uint8_t>& ResourceWebRequester::bytes() const {
    return www ? www->data() : kNoBytes;
}

std::string ResourceWebRequester::text() const {
    return www ? www->text() : std::string();
}

std::optional<std::string> ResourceWebRequester::error() const {
    if (!www || www->error().empty()) return std::nullopt;
    return www->error();
}

std::vector<uint8_t>& ResourceWebRequester::EncryptBytes() {
    // Unscrambling happens once per download; the flag stops a second call from applying it to
    // bytes that are already plain.
    if (!haveUnscrambled_) {
        unscrambled_ = bytes();
        mrv::UnscrambleBundleBytes(unscrambled_);
        haveUnscrambled_ = true;
    }
    return unscrambled_;
}

std::vector<uint8_t> ResourceWebRequester::TakeBytes() {
    if (haveUnscrambled_) {
        // Someone read them unscrambled: scrambling back touches the same few bytes.
        haveUnscrambled_ = false;
        mrv::ScrambleBundleBytes(unscrambled_);
        return std::move(unscrambled_);
    }
    return www ? www->TakeData() : std::vector<uint8_t>();
}

engine::Ref<engine::AssetBundle> ResourceWebRequester::assetbundle() {
    // The address decides, not assetbundleName: only a ".assetbundle" ending goes through the
    // unscrambled copy.
    if (AssetBundleUtility::EndsWith(url, ".assetbundle")) {
        if (bytes().empty()) return {};
        return engine::AssetBundle::LoadFromMemory(EncryptBytes());
    }
    if (bytes().empty()) return {};
    return engine::AssetBundle::LoadFromMemory(bytes());
}
