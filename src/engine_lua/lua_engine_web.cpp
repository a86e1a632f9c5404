// Web requests as the scripts see them: the engine's request handle (what SimpleHttp's callbacks receive),
// and the older one-call request with its form.
#include "binding/binding.h"
#include "engine/assets/texture2d.h"
#include "engine/web/legacy_web_request.h"
#include "engine/web/web_form.h"
#include "engine/web/web_request.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using engine::WebRequestResult;
// Script name beside engine value, one row per outcome. The strings are what scripts write, as in
// CS.Engine.WebRequestResult.Success, so changing one breaks scripts that use it even though the
// C++ still compiles. A new enumerator needs its own row to get a name here.
constexpr binding::EnumName<WebRequestResult> kResultNames[] = {
    {"InProgress", WebRequestResult::InProgress},
    {"Success", WebRequestResult::Success},
    {"ConnectionError", WebRequestResult::ConnectionError},
    {"ProtocolError", WebRequestResult::ProtocolError},
    {"DataError", WebRequestResult::DataError},
};

}  // namespace

// Builds the three classes by chained calls on the registry. Short lambdas stand where a value
// must change type or an optional argument needs a default; plain member pointers serve for the
// rest. Each Note is tied to its member by the name string alone, so a renamed member needs the
// same change in its Note, and the names in P follow the order of the arguments.
void RegisterWeb(binding::Registry& r) {
    using P = std::vector<std::string>;
    using engine::WebRequest;
    // Gives names to the values that the result property of WebRequest returns further down.
    r.Enum<WebRequestResult>("Engine.WebRequestResult", kResultNames);
    // No constructor or factory is registered here, so from this class scripts make a request
    // through Get or Post. The usual order is to make it, set timeout and headers, call
    // SendWebRequest, then poll isDone before reading result, error, text or bytes. The byte count
    // and the status code are cast to int64_t so that both go to the binding as signed whole
    // numbers. The text property passes the body as a string, while bytes wraps the raw data in
    // binding::Bytes.
    r.Class<WebRequest>("Engine.WebRequest")
        .Summary("A GET or POST; after SendWebRequest() it is polled once a frame until isDone.")
        .Static("Get", [](const std::string& url) { return WebRequest::Get(url); })
        .Static("Post",
                [](const std::string& url, const std::string& body, std::optional<std::string> type) {
                    // Without a type the shorter call is made, which leaves the default
                    // Content-Type to WebRequest instead of repeating it here. Post(url, "a=1")
                    // takes that path, while Post(url, "{}", "application/json") passes its type
                    // on unchanged.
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
                      // In Lua an empty string counts as true, so a script's "if request.error
                      // then" would run its failure branch after a successful request if the text
                      // were returned as it is. Only nil makes that test fail.
                      if (w.error().empty()) return std::nullopt;  // none on success, as the scripts test it
                      return w.error();
                  })
        .Property("text", &WebRequest::text)
        .Property("bytes", [](const WebRequest& w) { return binding::Bytes(w.data()); })
        .Note("Get",
              "A GET of an http(s) address, a file:// address or a plain file path; it starts on "
              "SendWebRequest().",
              P{"url"}, "the request.")
        .Note("Post",
              "A POST of body with the Content-Type contentType (default "
              "application/x-www-form-urlencoded); it starts on SendWebRequest().",
              P{"url", "body", "contentType"}, "the request.")
        .Note("timeout",
              "Seconds the whole transfer may take, 0 (default) for no limit; read when it is sent, whole "
              "numbers only.")
        .Note("SetRequestHeader", "Sets a header to send (replacing one of the same name); before sending.",
              P{"name", "value"})
        .Note("SendWebRequest",
              "Starts the transfer in the background (a second call does nothing); an empty address or "
              "another scheme fails at once.")
        .Note("Abort",
              "Stops the transfer: the request is done at once with the ConnectionError \"Request aborted\"; "
              "nothing once done.")
        .Note("Dispose", "Aborts the request if unfinished and lets go of the received bytes.")
        .Note("IsDone", "Whether the request has finished (isDone).")
        .Note("GetResponseHeader", "A header of the response, by name in any case.", P{"name"},
              "its value, \"\" when it has none.")
        .Note("url", "The address it was made with.")
        .Note("method", "\"GET\" or \"POST\".")
        .Note(
            "isDone",
            "Whether it has finished, well or not; it turns true in the frame's poll, so it and the results "
            "stay the same within a frame.")
        .Note("isSent", "Whether SendWebRequest (or Abort) was called.")
        .Note("progress", "The same as downloadProgress.")
        .Note("downloadProgress",
              "The share of the announced body received, 0..0.99 while it runs (0 without a length), 1 once "
              "done.")
        .Note("downloadedBytes", "Body bytes received so far.")
        .Note("responseCode", "The HTTP status (200, 404, ...); 0 before an answer and for files.")
        .Note("result",
              "A WebRequestResult: InProgress, Success, ConnectionError (no answer, aborted, time-out, a "
              "missing file), ProtocolError (an HTTP error status) or DataError.")
        .Note("error", "What went wrong; nil while it runs and on success.")
        .Note("text", "The body as UTF-8 text without a leading byte-order mark.")
        .Note("bytes", "The body's bytes as they came (a Lua string).");

    using engine::WebForm;
    // AddField has two overloads, for text and for whole numbers; the second writes the number as
    // decimal text first, so level 7 and level "7" add the same field. Since binary data turns the
    // body from URL-encoded to multipart, data, headers and contentType should be read after the
    // last field is added. Headers taken earlier would describe the old encoding and not match the
    // body that is sent.
    r.Class<WebForm>("Engine.WebForm")
        .Summary("Fields for a POST: URL-encoded, or multipart once binary data is added.")
        .Constructor<>()
        .Method("AddField", [](WebForm& f, const std::string& n, const std::string& v) { f.AddField(n, v); })
        .Method("AddField",
                [](WebForm& f, const std::string& n, int64_t v) { f.AddField(n, std::to_string(v)); })
        .Method("AddBinaryData",
                [](WebForm& f, const std::string& n, const binding::Bytes& b,
                   const std::optional<std::string>& file, const std::optional<std::string>& mime) {
                    // A missing file name or type is handed over as an empty string, so the form
                    // sees no difference between nil and "" from a script. The defaults named in
                    // the Note are not filled in here.
                    f.AddBinaryData(n, b, file.value_or(""), mime.value_or(""));
                })
        .Property("data", [](const WebForm& f) { return binding::Bytes(f.data()); })
        .Property("headers", &WebForm::headers)
        .Property("contentType", &WebForm::contentType)
        .Note("new", "An empty form.")
        .Note("AddField", "Adds a text field; a whole number is written in decimal.", P{"name", "value"})
        .Note("AddBinaryData",
              "Adds a file field of bytes (fileName defaults to name .. \".dat\", mimeType to "
              "application/octet-stream); the form is then sent as multipart data.",
              P{"name", "bytes", "fileName", "mimeType"})
        .Note("data",
              "The body to send: name=value pairs joined by & and percent-encoded (spaces as +), or the "
              "multipart body once it has binary data.")
        .Note("headers", "The headers the body needs: a table with its Content-Type.")
        .Note("contentType",
              "application/x-www-form-urlencoded, or multipart/form-data with its boundary once it has "
              "binary data (a boundary no field's bytes contain).")
        .Example(R"(local form = CS.Engine.WebForm()
form:AddField("user", "Ann Lee")
form:AddField("level", 7)
assert(form.data == "user=Ann+Lee&level=7")
assert(form.headers["Content-Type"] == "application/x-www-form-urlencoded")
form:AddBinaryData("save", "\0\1", "slot1.sav")
assert(form.contentType:find("^multipart/form%-data; boundary="))
assert(form.data:find('filename="slot1.sav"', 1, true)))");

    using engine::LegacyWebRequest;
    using Headers = std::map<std::string, std::string>;
    // The second argument decides the kind of request: none gives a GET, a WebForm a POST of the
    // form, and bytes a POST of that body. Because the transfer starts during construction,
    // headers have to come in with the call, and there is no send method or header setter as
    // WebRequest has. The factories return shared pointers, so the script and the engine can hold
    // the same request.
    r.Class<LegacyWebRequest>("Engine.LegacyWebRequest")
        .Summary("The one-call request: starts when made (GET; POST with a form or a body); poll isDone.")
        .Factory([](const std::string& url) { return std::make_shared<LegacyWebRequest>(url); })
        .Factory([](const std::string& url, const std::shared_ptr<WebForm>& form) {
            // A script may pass a form variable that is nil. The test turns that into a plain GET,
            // since dereferencing a null pointer for the POST constructor would be undefined
            // behaviour.
            return form ? std::make_shared<LegacyWebRequest>(url, *form)
                        : std::make_shared<LegacyWebRequest>(url);
        })
        .Factory(
            [](const std::string& url, const binding::Bytes& body, const std::optional<Headers>& headers) {
                // Headers are optional, and leaving them out gives an empty map, so the
                // constructor gets a map in both cases. A script passes them as a table such as
                // {["Content-Type"] = "application/json"}, with text for both key and value.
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
                      // The text is fetched once into a local, so the string that is tested is
                      // also the one returned. As with WebRequest, an empty text becomes nil
                      // because Lua would treat "" as an error being present.
                      std::string e = w.error();
                      if (e.empty()) return std::nullopt;
                      return e;
                  })
        .Property("text", &LegacyWebRequest::text)
        .Property("bytes", [](const LegacyWebRequest& w) { return binding::Bytes(w.bytes()); })
        .Property("responseHeaders", &LegacyWebRequest::responseHeaders)
        .Property("texture", &LegacyWebRequest::texture)
        .Method("Dispose", &LegacyWebRequest::Dispose)
        .Note("new",
              "Starts a GET of url at once; with a WebForm second (nil: a GET) a POST of its data and type; "
              "with body bytes second a POST of them, with the headers table's headers.",
              P{"url", "body", "headers"})
        .Note("url", "The address it was made with.")
        .Note("isDone", "Whether it has finished (or was disposed); it turns true in the frame's poll.")
        .Note("IsDone", "The same as isDone.")
        .Note("progress", "The share of the announced body received, 0..0.99 while it runs, 1 once done.")
        .Note("bytesDownloaded", "Body bytes received so far.")
        .Note("error",
              "What went wrong (an HTTP error status counts); nil while it runs and on success, "
              "\"Request aborted\" when disposed before the end.")
        .Note("text", "The body as UTF-8 text without a leading byte-order mark.")
        .Note("bytes", "The body's bytes as they came (a Lua string).")
        .Note("responseHeaders",
              "The answer's Content-Type, Content-Length, Last-Modified and ETag headers that it had.", {},
              "a table by header name.")
        .Note("texture", "The body decoded as an image (PNG, JPEG, ...), a new texture at each read.", {},
              "nil while it runs, on failure, or when the body is no image.")
        .Note("Dispose", "Stops the transfer if unfinished and lets go of the body.");
}

}  // namespace mrv::lua_engine
