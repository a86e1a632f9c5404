#pragma once
// Fire-and-forget HTTP requests: each request runs on its own hidden scene object, watches its time-out
// every frame, calls its callback exactly once (with the finished request, or null on time-out) and then
// destroys its object.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/frame/frame_task.h"
#include "engine/scene/behaviour.h"
#include "engine/web/web_request.h"

enum class HTTP_TYPE : int32_t { GET = 0, POST = 1 };

class HttpInfo {
  public:
    using Callback = std::function<void(std::shared_ptr<engine::WebRequest>)>;

    std::string url;
    HTTP_TYPE type = HTTP_TYPE::GET;
    std::map<std::string, std::string> formData;   // sent as request headers
    std::optional<std::vector<uint8_t>> byteData;  // request body, may be null
    float timeOut = 10;
    Callback callbackDel;
};

class SimpleHttp : public engine::Behaviour {
  public:
    // A new unnamed object that survives scene loads, with a SimpleHttp on it.
    static engine::Ref<SimpleHttp> newInstance();
    static void HttpGet(const std::string& url, const std::map<std::string, std::string>& formData,
                        const std::optional<std::vector<uint8_t>>& byteData, HttpInfo::Callback callback,
                        float timeOut);
    static void HttpPost(const std::string& url, const std::map<std::string, std::string>& formData,
                         const std::optional<std::vector<uint8_t>>& byteData, HttpInfo::Callback callback,
                         float timeOut);

    void StartHttp(std::shared_ptr<HttpInfo> info);
    void Complete();

    // The per-frame time-out check.
    void Update() override;

    std::shared_ptr<HttpInfo> m_info;
    std::shared_ptr<engine::WebRequest> m_www;
    float m_during = 0;

  private:
    static void Start(HTTP_TYPE type, const std::string& url,
                      const std::map<std::string, std::string>& formData,
                      const std::optional<std::vector<uint8_t>>& byteData, HttpInfo::Callback callback,
                      float timeOut);
    engine::Task DoHttpGet(std::shared_ptr<HttpInfo> info);
    engine::Task DoHttpPost(std::shared_ptr<HttpInfo> info);
    void Send(const std::shared_ptr<HttpInfo>& info, bool post);
    void DestroyOwnObject();
};
