/*
 * Runs each HTTP request on a scene object of its own and reports the end through a callback. The
 * static entry points copy their arguments into a shared record, make the host object and start a
 * coroutine that sends the request, waits until it is done and calls Complete. Meanwhile Update
 * adds up frame time and ends the request at its limit. Both ends share m_info: the first to
 * finish clears it, which disarms the other's callback, and then destroys the host object.
 */
#include "net/simple_http.h"

#include <exception>
#include <typeinfo>

#include "core/logger.h"
#include "engine/frame/time.h"
#include "engine/scene/game_object.h"

namespace {

// HTTP header names ignore case, so the input is folded and kName must stay lower-case:
// "Content-Type" matches. The cast matters because std::tolower is undefined for negative char
// values.
bool IsContentType(const std::string& name) {
    static const std::string kName = "content-type";
    if (name.size() != kName.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(name[i])) != kName[i]) return false;
    return true;
}

// C++ exceptions carry no stack; the place and the exception's type stand in for it.
std::string TraceOf(const std::exception& e, const char* where) {
    return std::string("  at ") + where + " (" + typeid(e).name() + ")";
}

}  // namespace

engine::Ref<SimpleHttp> SimpleHttp::newInstance() {
    auto go = engine::GameObject::Create("");
    auto http = go->AddComponent<SimpleHttp>();
    engine::Object::DontDestroyOnLoad(go);
    return http;
}

void SimpleHttp::Start(HTTP_TYPE type, const std::string& url,
                       const std::map<std::string, std::string>& formData,
                       const std::optional<std::vector<uint8_t>>& byteData, HttpInfo::Callback callback,
                       float timeOut) {
    // The coroutine outlives this call, so the record keeps copies of everything passed by
    // reference.
    auto info = std::make_shared<HttpInfo>();
    info->url = url;
    info->type = type;
    info->formData = formData;
    info->byteData = byteData;
    info->callbackDel = std::move(callback);
    info->timeOut = timeOut;
    auto http = newInstance();
    if (http) http->StartHttp(std::move(info));
}

void SimpleHttp::HttpGet(const std::string& url, const std::map<std::string, std::string>& formData,
                         const std::optional<std::vector<uint8_t>>& byteData, HttpInfo::Callback callback,
                         float timeOut) {
    Start(HTTP_TYPE::GET, url, formData, byteData, std::move(callback), timeOut);
}

void SimpleHttp::HttpPost(const std::string& url, const std::map<std::string, std::string>& formData,
                          const std::optional<std::vector<uint8_t>>& byteData, HttpInfo::Callback callback,
                          float timeOut) {
    Start(HTTP_TYPE::POST, url, formData, byteData, std::move(callback), timeOut);
}

void SimpleHttp::StartHttp(std::shared_ptr<HttpInfo> info) {
    if (!info) return;
    if (info->type == HTTP_TYPE::GET)
        StartCoroutine(DoHttpGet(std::move(info)));
    else
        StartCoroutine(DoHttpPost(std::move(info)));
}

void SimpleHttp::Send(const std::shared_ptr<HttpInfo>& info, bool post) {
    m_info = info;
    std::string contentType = "application/x-www-form-urlencoded";
    // When names differ only in case, the last in map order wins: "Content-Type" sorts before
    // "content-type", so the lower-case entry's value is used.
    for (const auto& [name, value] : info->formData)
        if (IsContentType(name)) contentType = value;
    if (post) {
        std::string body;
        // Without byteData a POST goes out with an empty body.
        if (info->byteData) body.assign(info->byteData->begin(), info->byteData->end());
        m_www = engine::WebRequest::Post(info->url, std::move(body), contentType);
    } else {
        m_www = engine::WebRequest::Get(info->url);
    }
    // A POST has already been given its content type above, so that entry is skipped here; a GET
    // sends it like any other header.
    for (const auto& [name, value] : info->formData)
        if (!post || !IsContentType(name)) m_www->SetRequestHeader(name, value);
    m_www->SendWebRequest();
}

// GET is sent for real and finishes exactly like POST.
engine::Task SimpleHttp::DoHttpGet(std::shared_ptr<HttpInfo> info) {
    Send(info, false);
    // The condition holds its own reference to the request, so it does not depend on m_www staying
    // set.
    engine::WaitUntil finished{[www = m_www] { return www->isDone(); }};
    co_await finished;
    Complete();
}

engine::Task SimpleHttp::DoHttpPost(std::shared_ptr<HttpInfo> info) {
    Send(info, true);
    engine::WaitUntil finished{[www = m_www] { return www->isDone(); }};
    co_await finished;
    Complete();
}

void SimpleHttp::Complete() {
    auto self = SelfRef<SimpleHttp>();  // the callback may destroy the object
    try {
        if (m_info && m_info->callbackDel) {
            // A copy is called, so the function stays alive even if the callback clears m_info or
            // callbackDel.
            auto cb = m_info->callbackDel;
            cb(m_www);
            if (m_info) m_info->callbackDel = nullptr;
        }
        m_info = nullptr;
        // Disposed only after the callback, which must therefore read what it needs from the
        // request before it returns.
        if (m_www) m_www->Dispose();
    } catch (const std::exception& e) {
        Logger::LogError("http complete callback got exception {0}\n{1}", e.what(),
                         TraceOf(e, "SimpleHttp.Complete"));
    } catch (...) {
        Logger::LogError("http complete callback got exception {0}\n{1}", "unknown exception",
                         "  at SimpleHttp.Complete");
    }
    // Repeated because an exception skips the clearing inside the try block.
    m_info = nullptr;
    DestroyOwnObject();
}

void SimpleHttp::Update() {
    if (!m_info || !m_www) return;
    m_during += static_cast<float>(engine::Time::deltaTime());
    // The limit itself counts as expired: with timeOut 10 and frames of 0.5 s, the 20th counted
    // frame ends the request. A limit of 0 ends it at the first check.
    if (m_during < m_info->timeOut) return;
    auto self = SelfRef<SimpleHttp>();
    try {
        m_www->Dispose();
        if (m_info && m_info->callbackDel) {
            auto cb = m_info->callbackDel;
            cb(nullptr);
            if (m_info) m_info->callbackDel = nullptr;
            m_info = nullptr;
        }
    } catch (const std::exception& e) {
        Logger::LogError("http timeout callback got exception {0}\n{1}", e.what(),
                         TraceOf(e, "SimpleHttp.Update"));
    } catch (...) {
        Logger::LogError("http timeout callback got exception {0}\n{1}", "unknown exception",
                         "  at SimpleHttp.Update");
    }
    // The record goes in every case, so a late completion can never call back a second time.
    m_info = nullptr;
    DestroyOwnObject();
}

// Removes the whole host object, not just this component, so callers do it last and hold a
// reference to themselves meanwhile.
void SimpleHttp::DestroyOwnObject() {
    auto go = gameObject();
    if (go) engine::Object::DestroyImmediate(go);
}
