// The reference's sentences, parameter names and examples for the core services.
#include "core/lua_core_notes.h"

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

using P = std::vector<std::string>;

// Each r.Class<T>(name) starts a chain in which Note takes a member name and a sentence, then
// optionally a P list of parameter names and a sentence on the result. A property such as
// m_errorList and a method without parameters such as Dispose are both noted without a P list, so
// the sentence itself has to make clear which one the reader is looking at.
void NoteLogging(binding::Registry& r) {
    // The example shows both forms of Log: with arguments, {0} and {1} are filled to give "player
    // hero reached level 12"; without arguments the text is not treated as a format, so its {0}
    // stays. LogError both writes and records, which is why the list grows by one. As m_errorList
    // hands out a copy, the script saves the length and reads the property again after the call
    // instead of holding on to the list. The raw string ends at the first parenthesis followed
    // directly by a double quote, so Lua code placed in it must not contain that pair.
    r.Class<Logger>("Logger")
        .Note("Log",
              "Writes an information line: the text, or the format filled with the arguments; one "
              "non-text value is written as its text.",
              P{"format", "args"})
        .Note("LogWarning", "Writes a warning line (a format when there are arguments).", P{"format", "args"})
        .Note("LogError", "Writes an error line and keeps a report line in m_errorList.", P{"format", "args"})
        .Note("Assert",
              "Writes \"Assert failed! Message:\" and the text as an error when condition is false.",
              P{"condition", "format", "args"})
        .Note("LogStackTrace", "Writes the text followed by the current stack.", P{"text"})
        .Note("LogToMainThread", "Queues an information line for the main thread (any thread may call it).",
              P{"format", "args"})
        .Note("LogErrorToMainThread", "Queues an error line for the main thread.", P{"format", "args"})
        .Note("m_errorList", "The report lines of the errors so far (a copy).")
        .Note("clientVerstion", "The client version written into report lines.")
        .Note("loginUid", "The player id written into report lines.")
        .Note("localIP", "The address written into report lines.")
        .Note("platName", "The platform name written into report lines.")
        .Note("sceneName", "The scene written into report lines (\"Launch\" at first).")
        .Note("DEBUG_BUILD_VER", "The build label written into report lines.")
        .Note("platChannel", "The channel written into report lines (\"outnet\" at first).")
        .Example(R"(CS.Logger.Log("player {0} reached level {1}", "hero", 12)
CS.Logger.Log("a plain line: {0} stays as written")
local before = #CS.Logger.m_errorList
CS.Logger.LogError("quest {0} has no giver", 7)
assert(#CS.Logger.m_errorList == before + 1))");
    // The Startup wording fits the pattern in MonoSingleton: Instance() makes the object and
    // Startup() has an empty body, so creation has already happened by the time the call is made.
    // Dispose loses lines still waiting for the next frame, so a caller that wants them written
    // must let the queue drain first.
    r.Class<LoggerHelper>("LoggerHelper")
        .Summary("Takes log lines from any thread into a locked queue that the main thread drains.")
        .Note("Instance", "The helper under \"Boot\", created on first use.")
        .Note("LogToMainThread", "Queues a line of the type (LOG or LOG_ERR) for the next frame.",
              P{"type", "msg"})
        .Note("Dispose", "Drops the queued lines.")
        .Note("Startup", "Does nothing: reading Instance has already created the helper.");
    r.Class<CrashReportRun>("CrashReportRun")
        .Note("ReportFolder",
              "The folder crash reports are written to: the data folder's \"crash_reports\".");
    // Unlike the Instance of LoggerHelper and CoroutineSystem, instance here does not create
    // anything, so a script has to allow for nil. The two switches also store their state, 1 or 0,
    // under the "OpenError" value that the summary names as the one turning the console on.
    // Drawing the frame rate (debug_FPS) and measuring it (_IsGetFPS) are separate flags.
    r.Class<fpsPrint>("fpsPrint")
        .Summary("The on-screen log console and frame-rate meter, switched on by the stored \"OpenError\".")
        .Note("instance", "The console, nil before one starts.")
        .Note("debugMode", "Whether the console shows.")
        .Note("debug_FPS", "Whether the frame rate is drawn.")
        .Note("_IsGetFPS", "Whether the frame rate is measured.")
        .Note("GetCurrFPS", "The frames per second of the last second of real time.")
        .Note("setOpenError", "Switches the console on and stores \"OpenError\" = 1.")
        .Note("setCloseError", "Switches the console off and stores \"OpenError\" = 0.");
}

void NoteFiles(binding::Registry& r) {
    // The texts separate three ways of failing, and a new entry should say which applies: the Safe
    // readers give nil for a missing file, the Safe writers and file operations log and give
    // false, and DeleteDirectory raises an error. The true from UnSafeWriteAllBytesAsync means
    // only that the write was started. In the example, os.tmpname may already have created a file
    // of that name, so it is removed before the name serves as a folder. The "*.txt" search from
    // dir then finds one file, slot1.txt, because it also descends into save.
    r.Class<GameUtility>("GameUtility")
        .Note("AssetsFolderName", "\"Assets\".")
        .Note("FormatToEnginePath", "The path with every \"\\\" as \"/\".", P{"path"})
        .Note("FormatToSysFilePath", "The path with every \"/\" as \"\\\".", P{"path"})
        .Note("FullPathToAssetPath", "\"Assets\" followed by the part of the path after the data folder.",
              P{"path"}, "nil for a path outside it.")
        .Note("GetFileExtension", "The extension with its dot, ASCII lower-cased.", P{"path"},
              "\"\" for none.")
        .Note("GetSpecifyFilesInFolder",
              "The files under the folder (all depths, sorted) whose extension is in the list (or not, with "
              "exclude), or whose name matches a \"*\"/\"?\" pattern.",
              P{"path", "extensions", "exclude"},
              "a sequence; nil (logged) when the folder cannot be listed.")
        .Note("GetAllFilesInFolder", "Every file under the folder, all depths, sorted.", P{"path"},
              "a sequence, or nil.")
        .Note("GetAllDirsInFolder", "Every folder under the folder, all depths, sorted.", P{"path"},
              "a sequence, or nil.")
        .Note("CheckFileAndCreateDirWhenNeeded", "Creates the file's folder when missing.", P{"filePath"})
        .Note("CheckDirAndCreateWhenNeeded", "Creates the folder when missing.", P{"folderPath"})
        .Note("DeleteDirectory",
              "Deletes the folder and what it holds (links as links); a failure is an error.", P{"path"})
        .Note("SafeClearDir", "Empties the folder, keeping it.", P{"path"}, "false (logged) on failure.")
        .Note("SafeDeleteDir", "Deletes the folder and what it holds.", P{"path"},
              "false (logged) on failure.")
        .Note("SafeReadAllBytes", "The file's bytes.", P{"path"}, "nil for a missing file.")
        .Note("SafeReadAllLines", "The file's lines.", P{"path"}, "nil for a missing file.")
        .Note("SafeReadAllText", "The file's text as UTF-8 (UTF-8, UTF-16 and UTF-32 marks recognised).",
              P{"path"}, "nil for a missing file.")
        .Note("SafeWriteAllBytes",
              "Replaces the file with the bytes, all at once (a failed write leaves the old file), creating "
              "the "
              "folder.",
              P{"path", "bytes"}, "false (logged) on failure.")
        .Note("SafeWriteAllLines", "Replaces the file with the lines, as SafeWriteAllBytes.",
              P{"path", "lines"}, "false (logged) on failure.")
        .Note("SafeWriteAllText", "Replaces the file with the text, as SafeWriteAllBytes.", P{"path", "text"},
              "false (logged) on failure.")
        .Note("UnSafeWriteAllBytesAsync", "Writes the file on a background thread; errors are not reported.",
              P{"path", "bytes"}, "true once started.")
        .Note("SafeCopyFile", "Copies a file, replacing the target.", P{"from", "to"},
              "false (logged) on failure.")
        .Note("SafeRenameFile", "Moves a file; an existing destination is a failure.", P{"from", "to"},
              "false (logged) on failure.")
        .Note("SafeDeleteFile", "Deletes a file.", P{"path"}, "false (logged) on failure.")
        .Example(R"(local G = CS.GameUtility
local dir = os.tmpname()
os.remove(dir)
assert(G.SafeWriteAllText(dir .. "/save/slot1.txt", "level=3"))  -- folders are made
assert(G.SafeReadAllText(dir .. "/save/slot1.txt") == "level=3")
assert(G.GetFileExtension("Hero.PNG") == ".png")
assert(#G.GetSpecifyFilesInFolder(dir, "*.txt") == 1)
assert(G.SafeReadAllText(dir .. "/missing.txt") == nil)
assert(G.SafeDeleteDir(dir)))");

    // In C++ these addresses are std::string members whose empty value means not set; the texts
    // describe that state as nil, which is what a script sees and assigns. START_UP_URL is a
    // function in C++, built anew on each call, hence read-only here, and IsEditorAbDownloadRun is
    // a compile-time constant. The example leaves SERVER_LIST_URL unset when it ends.
    r.Class<Setting>("Setting")
        .Note("START_UP_URL", "The start-up address built from the build's update host (read-only).")
        .Note("SERVER_RESOURCE_ADDR", "The base of every updater address, nil while unset.")
        .Note("APP_ADDR", "The full application package's address, nil while unset.")
        .Note("LOGIN_URL", "The login verification address, nil while unset.")
        .Note("REPORT_ERROR_URL", "The error report address, nil while unset.")
        .Note("SERVER_LIST_URL", "The game server list's address, nil while unset.")
        .Note("NOTIFY_URL", "A notice address, nil while unset.")
        .Note("NOTIFY_URL1", "A second notice address, nil while unset.")
        .Note("IsEditorAbDownloadRun", "Always false.")
        .Example(R"(CS.Setting.SERVER_LIST_URL = "http://127.0.0.1:8080/servers.json"
assert(CS.Setting.SERVER_LIST_URL == "http://127.0.0.1:8080/servers.json")
CS.Setting.SERVER_LIST_URL = nil  -- back to unset
assert(CS.Setting.SERVER_LIST_URL == nil))");
}

}  // namespace

// This is the entry point the header declares; the two helpers sit in the unnamed namespace and
// can be called only from this source file. A class added to the core services needs its texts in
// one of the helpers or in the chain below.
void NoteCore(binding::Registry& r) {
    NoteLogging(r);
    NoteFiles(r);
    // The texts turn on whether a task is tracked. Creat records the handle, so coroutines lists
    // it and Kill and KillAll can stop it; a task from CreatCoroutine is outside all three.
    // Passing the old handle as previous restarts a task without two copies running. Since tasks
    // survive scene loads, one that belongs to a scene has to be stopped by its owner.
    r.Class<CoroutineSystem>("CoroutineSystem")
        .Note("Instance", "The runner under \"Boot\", created on first use; its tasks survive scene loads.")
        .Note("coroutines", "The handles of the tasks started with Creat (a copy).")
        .Note("CreatCoroutine", "Starts a frame task (or a Lua function run as one), untracked.", P{"task"},
              "the handle.")
        .Note("Creat", "Kills previous when given, then starts the task and tracks its handle.",
              P{"task", "previous"}, "the handle.")
        .Note("Kill", "Stops and forgets a tracked task; anything else is ignored.", P{"handle"})
        .Note("KillAll", "Stops every tracked task, in order, and empties the list.")
        .Note("Startup", "Does nothing: reading Instance has already created the runner.");
}

}  // namespace mrv
