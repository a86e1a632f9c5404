#pragma once
// One fetch of one file or address through the engine's web request. Bundle files (".assetbundle") are
// unscrambled before the engine opens them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "assetbundles/resource_async_operation.h"
#include "engine/bundle/asset_bundle.h"
#include "engine/web/web_request.h"

class ResourceWebRequester : public ResourceAsyncOperation {
  public:
    static std::shared_ptr<ResourceWebRequester> Get();
    static void Recycle(const std::shared_ptr<ResourceWebRequester>& creater);

    void Init(std::string name, std::string url, bool noCache = false);
    // Sends the GET; `downloadFile`, when given, receives the body instead of memory.
    void Start(std::optional<std::string> downloadFile = std::nullopt);

    void Update() override;
    bool IsDone() override { return isOver; }
    float Progress() override;
    void Dispose() override;

    // The downloaded bytes as received (empty without a request or body).
    const std::vector<uint8_t>& bytes() const;
    std::string text() const;
    // None while there is no error.
    std::optional<std::string> error() const;
    // The bytes unscrambled in place (in this requester's own copy; repeated calls give the same bytes).
    std::vector<uint8_t>& EncryptBytes();
    // The received bytes as stored (scrambled), moved out of the request: what the manager checks and
    // unscrambles on the worker that opens the bundle. bytes() is empty afterwards.
    std::vector<uint8_t> TakeBytes();
    // A bundle created synchronously from the bytes; unscrambled first when the address ends in
    // ".assetbundle" (none then when there are no bytes).
    engine::Ref<engine::AssetBundle> assetbundle();

    std::shared_ptr<engine::WebRequest> www;
    bool isOver = false;
    float timeout = 0;
    float dprogress = 0;
    int Sequence = 0;
    bool noCache = false;
    std::string assetbundleName;
    std::string url;

  private:
    friend class mrv::OperationPool<ResourceWebRequester>;
    ResourceWebRequester() = default;
    bool pooled_ = false;
    std::vector<uint8_t> unscrambled_;
    bool haveUnscrambled_ = false;
};
