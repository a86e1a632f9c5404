// Web requests as the scripts see them: the engine's request handle (what SimpleHttp's callbacks receive),
// and the older one-call request with its form.
#include "binding/binding.h"
#include "engine/assets/texture2d.h"
#include "engine/legacy_web_request.h"
#include "engine/web_form.h"
#include "engine/web_request.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using engine::WebRequestResult;
constexpr binding::EnumName<WebRequestResult> kResultNames[] = {
    {"InProgress", WebRequestResult::InProgress},
    {"Success", WebRequestResult::Success},
    {"ConnectionError", WebRequestResult::ConnectionError},
    {"ProtocolError", WebRequestResult::ProtocolError},
    {"DataError", WebRequestResult::DataError},
};

}  // namespace

void RegisterWeb(binding::Registry& r) {
    using engine::WebRequest;
    r.Enum<WebRequestResult>("Engine.WebRequestResult", kResultNames);
    r.Class<WebRequest>("Engine.WebRequest")
        .Summary("A GET or POST; after SendWebRequest() it is polled once a frame until isDone.")
        .Static("Get", [](const std::string& url) { return WebRequest::Get(url); })
        .Static("Post",
                [](const std::string& url, const std::string& body, std::optional<std::string> type) {
                    return type ? WebRequest::Post(url, body, *type) : WebRequest::Post(url, body);
                })
        .Property(
            "timeout", [](const WebRequest& w) { return w.timeout; },
            [](WebRequest& w, int s) { w.timeout = s; })
        .Method("SetRequestHeader",
                [](WebRequest& w, const std::string& n, const std::string& v) { w.SetRequestHeader(n, v); })
        .Method("SendWebRequest", [](WebRequest& w) { w.SendWebRequest(); })
        .Method("Abort", &WebRequest::Abort)
        .Method("Dispose", &WebRequest::Dispose)
        .Method("IsDone", &WebRequest::isDone)
        .Method("GetResponseHeader", &WebRequest::GetResponseHeader)
        .Property("url", &WebRequest::url)
        .Property("method", &WebRequest::method)
        .Property("isDone", &WebRequest::isDone)
        .Property("isSent", &WebRequest::isSent)
        .Property("progress", &WebRequest::progress)
        .Property("downloadProgress", &WebRequest::downloadProgress)
        .Property("downloadedBytes",
                  [](const WebRequest& w) { return static_cast<int64_t>(w.downloadedBytes()); })
        .Property("responseCode", [](const WebRequest& w) { return static_cast<int64_t>(w.responseCode()); })
        .Property("result", &WebRequest::result)
        .Property("error",
                  [](const WebRequest& w) -> std::optional<std::string> {
                      if (w.error().empty()) return std::nullopt;  // none on success, as the scripts test it
                      return w.error();
                  })
        .Property("text", &WebRequest::text)
        .Property("bytes", [](const WebRequest& w) { return binding::Bytes(w.data()); });

    using engine::WebForm;
    r.Class<WebForm>("Engine.WebForm")
        .Summary("Fields for a POST: URL-encoded, or multipart once binary data is added.")
        .Constructor<>()
        .Method("AddField", [](WebForm& f, const std::string& n, const std::string& v) { f.AddField(n, v); })
        .Method("AddField",
                [](WebForm& f, const std::string& n, int64_t v) { f.AddField(n, std::to_string(v)); })
        .Method("AddBinaryData",
                [](WebForm& f, const std::string& n, const binding::Bytes& b,
                   const std::optional<std::string>& file, const std::optional<std::string>& mime) {
                    f.AddBinaryData(n, b, file.value_or(""), mime.value_or(""));
                })
        .Property("data", [](const WebForm& f) { return binding::Bytes(f.data()); })
        .Property("headers", &WebForm::headers)
        .Property("contentType", &WebForm::contentType);

    using engine::LegacyWebRequest;
    using Headers = std::map<std::string, std::string>;
    r.Class<LegacyWebRequest>("Engine.LegacyWebRequest")
        .Summary("The one-call request: starts when made (GET; POST with a form or a body); poll isDone.")
        .Factory([](const std::string& url) { return std::make_shared<LegacyWebRequest>(url); })
        .Factory([](const std::string& url, const std::shared_ptr<WebForm>& form) {
            return form ? std::make_shared<LegacyWebRequest>(url, *form)
                        : std::make_shared<LegacyWebRequest>(url);
        })
        .Factory(
            [](const std::string& url, const binding::Bytes& body, const std::optional<Headers>& headers) {
                return std::make_shared<LegacyWebRequest>(url, body, headers.value_or(Headers{}));
            })
        .Property("url", &LegacyWebRequest::url)
        .Property("isDone", &LegacyWebRequest::isDone)
        .Method("IsDone", &LegacyWebRequest::IsDone)
        .Property("progress", &LegacyWebRequest::progress)
        .Property("bytesDownloaded",
                  [](const LegacyWebRequest& w) { return static_cast<int64_t>(w.bytesDownloaded()); })
        .Property("error",
                  [](const LegacyWebRequest& w) -> std::optional<std::string> {
                      std::string e = w.error();
                      if (e.empty()) return std::nullopt;
                      return e;
                  })
        .Property("text", &LegacyWebRequest::text)
        .Property("bytes", [](const LegacyWebRequest& w) { return binding::Bytes(w.bytes()); })
        .Property("responseHeaders", &LegacyWebRequest::responseHeaders)
        .Property("texture", &LegacyWebRequest::texture)
        .Method("Dispose", &LegacyWebRequest::Dispose);
}

}  // namespace mrv::lua_engine
