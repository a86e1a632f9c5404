/*
 * Publishes the host's services to scripts by filling a binding registry. RegisterCore is the way
 * in: it runs RegisterLogging, then RegisterFiles, then adds the coroutine service itself. Where a
 * C++ signature suits scripts as it stands, the function or field is registered by its address;
 * elsewhere a small lambda adapts it, for instance by turning extra arguments into one finished
 * text or a nil flag into a default. FormatArgs feeds Text, which the logging lambdas share, and
 * Get and Set give the address settings their nil handling.
 */
#include "core/lua_core.h"

#include <utility>

#include "binding/binding.h"
#include "core/coroutine_system.h"
#include "core/crash_report_run.h"
#include "core/fps_print.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "core/logger_helper.h"
#include "core/setting.h"

namespace mrv {

namespace {

using binding::Params;
using binding::Value;

// Format arguments from Lua: numbers and booleans as the host writes them, anything else as its text.
std::vector<std::string> FormatArgs(const Params<Value>& p) {
    // One string is pushed per argument, in order, so the argument at position i stays the one
    // that index i of the format refers to. Skipping a value here would shift all later
    // placeholders.
    std::vector<std::string> out;
    out.reserve(p.size());
    for (const Value& v : p) {
        // get_if matches the alternative actually held, so true is not taken for a number.
        if (const bool* b = std::get_if<bool>(&v.v))
            out.push_back(engine::ToDisplayString(*b));
        else if (const double* d = std::get_if<double>(&v.v))
            out.push_back(engine::ToDisplayString(*d));
        else
            out.push_back(v.ToString());
    }
    return out;
}

// Logger's rule: with arguments the text is a format, without it is written as it is.
std::string Text(std::string_view s, const Params<Value>& p) {
    // Without arguments FormatIndexed is not called at all, so a text such as "{x}" keeps its
    // braces. With them, "a {0}" and the argument "b" give "a b".
    return p.size() == 0 ? std::string(s) : engine::FormatIndexed(s, FormatArgs(p));
}

// The table is written by hand: a value added to LOG_TYPE needs its own row here to get a name. It
// has static storage, so it outlives the registration call.
constexpr binding::EnumName<LoggerHelper::LOG_TYPE> kLogTypeNames[] = {{"LOG", LoggerHelper::LOG},
                                                                       {"LOG_ERR", LoggerHelper::LOG_ERR}};

// "Log" is registered twice: one overload takes a string with format arguments and goes through
// Text, the other takes a single value of whatever kind and logs its ToString text.
void RegisterLogging(binding::Registry& r) {
    r.Class<Logger>("Logger")
        .Summary(
            "Host logging. With extra arguments the text is a format (\"a {0}\"); error lines also become "
            "report lines.")
        .Static("Log", [](const std::string& s, const Params<Value>& p) { Logger::LogText(Text(s, p)); })
        .Static("Log", [](const Value& o) { Logger::LogObjectText(o.ToString()); })
        .Static("LogWarning",
                [](const std::string& s, const Params<Value>& p) { Logger::LogWarningText(Text(s, p)); })
        .Static("LogError",
                [](const std::string& s, const Params<Value>& p) { Logger::LogErrorText(Text(s, p)); })
        .Static("Assert",
                [](bool condition, const std::string& s, const Params<Value>& p) {
                    // The text is formatted only when the condition fails, so a passing assert
                    // costs no formatting. The prefix is joined on afterwards and is not part of
                    // the format.
                    if (!condition) Logger::LogErrorText("Assert failed! Message:\n" + Text(s, p));
                })
        .Static("LogStackTrace", [](const std::string& s) { Logger::LogStackTrace(s); })
        .Static("LogToMainThread", [](const std::string& s,
                                      const Params<Value>& p) { Logger::LogToMainThread("{0}", Text(s, p)); })
        .Static("LogErrorToMainThread",
                [](const std::string& s, const Params<Value>& p) {
                    // The text is already finished here, so it travels as the argument of a "{0}"
                    // format. Passed as the format itself, braces in the message could be read as
                    // placeholders a second time.
                    Logger::LogErrorToMainThread("{0}", Text(s, p));
                })
        .StaticProperty("m_errorList", [] { return Logger::m_errorList; })
        .StaticField("clientVerstion", &Logger::clientVerstion)
        .StaticField("loginUid", &Logger::loginUid)
        .StaticField("localIP", &Logger::localIP)
        .StaticField("platName", &Logger::platName)
        .StaticField("sceneName", &Logger::sceneName)
        .StaticField("DEBUG_BUILD_VER", &Logger::DEBUG_BUILD_VER)
        .StaticField("platChannel", &Logger::platChannel);

    r.Enum<LoggerHelper::LOG_TYPE>("LoggerHelper.LOG_TYPE", kLogTypeNames);
    // Reading Instance creates the component when there is none, so it belongs on the main thread;
    // Startup has an empty body and merely gives scripts something to call at the chosen moment.
    // Startup is inherited from MonoSingleton, so the lambda supplies LoggerHelper as the receiver
    // type. Dispose runs the cleanup alone: DestroySelf, which also forgets the instance and
    // destroys the object, is not registered here.
    r.Class<LoggerHelper>("LoggerHelper")
        .Base<engine::Behaviour>()
        .StaticProperty("Instance", &LoggerHelper::Instance)
        .Method("LogToMainThread", [](LoggerHelper& h, LoggerHelper::LOG_TYPE t,
                                      const std::string& m) { h.LogToMainThread(t, m); })
        .Method("Dispose", &LoggerHelper::Dispose)
        .Method("Startup", [](LoggerHelper& h) { h.Startup(); });

    // Unlike LoggerHelper, this class gets no instance property; it is marked Creatable instead.
    r.Class<CrashReportRun>("CrashReportRun")
        .Summary("Starts the crash reporter when it starts; reports go to the data folder's crash_reports.")
        .Base<engine::Behaviour>()
        .Creatable()
        .Static("ReportFolder", &CrashReportRun::ReportFolder);

    // The instance lambda reads the static at each access, so scripts see its current value and
    // not the one at registration time. It is a plain read and creates nothing, unlike
    // LoggerHelper's Instance.
    r.Class<fpsPrint>("fpsPrint")
        .Base<engine::Behaviour>()
        .StaticProperty("instance", [] { return fpsPrint::instance; })
        .StaticField("debugMode", &fpsPrint::debugMode)
        .Field("debug_FPS", &fpsPrint::debug_FPS)
        .Field("_IsGetFPS", &fpsPrint::_IsGetFPS)
        .Method("GetCurrFPS", &fpsPrint::GetCurrFPS)
        .Static("setOpenError", &fpsPrint::setOpenError)
        .Static("setCloseError", &fpsPrint::setCloseError);
}

// An address setting: the host keeps "not set" as the empty text, the scripts see and give nil for it.
template <std::string* V>
std::optional<std::string> Get() {
    // An address that was set to "" also reads back as nil: the two states are not kept apart.
    if (V->empty()) return std::nullopt;
    return *V;
}
// Giving nil clears the setting: after LOGIN_URL = nil the host holds an empty string, and the
// next Get returns nil. V is a template argument, so each setting has its own plain function pair
// with nothing captured.
template <std::string* V>
void Set(const std::optional<std::string>& v) {
    *V = v.value_or(std::string());
}

// Most entries bind the GameUtility function directly. Lambdas stand where the argument types need
// converting or an optional argument needs a default.
void RegisterFiles(binding::Registry& r) {
    using G = GameUtility;
    using Bytes = binding::Bytes;
    using Extensions = std::optional<std::vector<std::string>>;
    r.Class<G>("GameUtility")
        .Summary("File and folder operations; the Safe ones log their failure and return nil / false.")
        .Constant("AssetsFolderName", std::string(G::AssetsFolderName))
        .Static("FormatToEnginePath", &G::FormatToEnginePath)
        .Static("FormatToSysFilePath", &G::FormatToSysFilePath)
        .Static("FullPathToAssetPath", &G::FullPathToAssetPath)
        .Static("GetFileExtension", &G::GetFileExtension)
        .Static("GetSpecifyFilesInFolder",
                [](const std::string& path, const Extensions& ext, std::optional<bool> exclude) {
                    // A missing exclude flag counts as false; a missing extension list is passed
                    // on as an empty optional, not as an empty list.
                    return G::GetSpecifyFilesInFolder(path, ext, exclude.value_or(false));
                })
        .Static("GetSpecifyFilesInFolder",
                [](const std::string& path, const std::string& pattern) {
                    // The explicit string_view selects the overload that takes a pattern, as
                    // opposed to the one above with a list of extensions.
                    return G::GetSpecifyFilesInFolder(path, std::string_view(pattern));
                })
        .Static("GetAllFilesInFolder", &G::GetAllFilesInFolder)
        .Static("GetAllDirsInFolder", &G::GetAllDirsInFolder)
        .Static("CheckFileAndCreateDirWhenNeeded", &G::CheckFileAndCreateDirWhenNeeded)
        .Static("CheckDirAndCreateWhenNeeded", &G::CheckDirAndCreateWhenNeeded)
        .Static("DeleteDirectory", &G::DeleteDirectory)
        .Static("SafeClearDir", &G::SafeClearDir)
        .Static("SafeDeleteDir", &G::SafeDeleteDir)
        .Static("SafeReadAllBytes", &G::SafeReadAllBytes)
        .Static("SafeReadAllLines", &G::SafeReadAllLines)
        .Static("SafeReadAllText", &G::SafeReadAllText)
        .Static("SafeWriteAllBytes",
                [](const std::string& f, const Bytes& b) { return G::SafeWriteAllBytes(f, b); })
        .Static("SafeWriteAllLines", &G::SafeWriteAllLines)
        .Static("SafeWriteAllText", &G::SafeWriteAllText)
        .Static("UnSafeWriteAllBytesAsync",
                [](const std::string& f, const Bytes& b) { return G::UnSafeWriteAllBytesAsync(f, b); })
        .Static("SafeCopyFile", &G::SafeCopyFile)
        .Static("SafeRenameFile", &G::SafeRenameFile)
        .Static("SafeDeleteFile", &G::SafeDeleteFile);

    // START_UP_URL is given a getter alone, so scripts cannot assign it, and the address is put
    // together again at each read. The others are plain host strings behind Get and Set.
    r.Class<Setting>("Setting")
        .Summary("The addresses shared by the host and the scripts; nothing is persisted.")
        .StaticProperty("START_UP_URL", &Setting::START_UP_URL)
        .StaticProperty("SERVER_RESOURCE_ADDR", Get<&Setting::SERVER_RESOURCE_ADDR>,
                        Set<&Setting::SERVER_RESOURCE_ADDR>)
        .StaticProperty("APP_ADDR", Get<&Setting::APP_ADDR>, Set<&Setting::APP_ADDR>)
        .StaticProperty("LOGIN_URL", Get<&Setting::LOGIN_URL>, Set<&Setting::LOGIN_URL>)
        .StaticProperty("REPORT_ERROR_URL", Get<&Setting::REPORT_ERROR_URL>, Set<&Setting::REPORT_ERROR_URL>)
        .StaticProperty("SERVER_LIST_URL", Get<&Setting::SERVER_LIST_URL>, Set<&Setting::SERVER_LIST_URL>)
        .StaticProperty("NOTIFY_URL", Get<&Setting::NOTIFY_URL>, Set<&Setting::NOTIFY_URL>)
        .StaticProperty("NOTIFY_URL1", Get<&Setting::NOTIFY_URL1>, Set<&Setting::NOTIFY_URL1>)
        .Constant("IsEditorAbDownloadRun", Setting::IsEditorAbDownloadRun);
}

}  // namespace

void RegisterCore(binding::Registry& r) {
    RegisterLogging(r);
    RegisterFiles(r);
    using CS = CoroutineSystem;
    // Tasks arrive by value and are moved on, so the service receives the task itself. The second
    // Creat overload also passes on the handle of a previous coroutine.
    r.Class<CS>("CoroutineSystem")
        .Base<engine::Behaviour>()
        .Summary(
            "Runs frame tasks for code without a component; a Lua function runs as one too (each "
            "coroutine.yield() waits a frame). The handles' isDone turns true when a task ends.")
        .StaticProperty("Instance", &CS::Instance)
        .Property("coroutines", [](const CS& c) { return c.coroutines; })
        .Method("CreatCoroutine", [](CS& c, engine::Task t) { return c.CreatCoroutine(std::move(t)); })
        .Method("Creat", [](CS& c, engine::Task t) { return c.Creat(std::move(t)); })
        .Method("Creat", [](CS& c, engine::Task t,
                            const engine::CoroutineRef& previous) { return c.Creat(std::move(t), previous); })
        .Method("Kill", &CS::Kill)
        .Method("KillAll", &CS::KillAll)
        .Method("Startup", [](CS& c) { c.Startup(); });
}

}  // namespace mrv
