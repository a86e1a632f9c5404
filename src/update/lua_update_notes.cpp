// The reference's sentences, parameter names and examples for the updaters and the notice dialog.
#include "update/lua_update_notes.h"

#include "binding/binding.h"
#include "update/assetbundle_background_updater.h"
#include "update/assetbundle_updater.h"
#include "update/build_utils.h"
#include "update/language_manager.h"
#include "update/ui_notice_tip.h"

namespace {

using P = std::vector<std::string>;

// Attaches the texts by member name. Class is called with the same type and name as in
// RegisterForeground, and each Note repeats a name registered there. These names are plain strings
// that the compiler does not compare, so renaming or removing an exported member means changing
// both places. The arguments after the name are the sentence, the script parameter names in call
// order, and a sentence about the result; {} holds the parameters' place when a method takes none
// but has a result to describe.
void NoteForeground(binding::Registry& r) {
    // Numbers such as 15 downloads or 20 seconds are typed into the sentences, so a changed
    // default has to be changed here too. The KBSizeToString example follows the 1024 limit: 512
    // is below it and stays "512K", while 1536 / 1024 gives "1.5M". The example is a raw string
    // that ends at the first closing parenthesis followed directly by a double quote, so the Lua
    // text inside must not contain that pair.
    r.Class<AssetbundleUpdater>("AssetbundleUpdater")
        .Note("MAX_DOWNLOAD_NUM", "Downloads running at the same time (15).")
        .Note("KBSizeToString",
              "A size in KiB as text: \"%.1fM\" from 1024 KiB on, else the number and \"K\".", P{"kb"})
        .Note("SetDeleSetText", "cb(text) shows the launcher's status line; its errors are logged.", P{"cb"})
        .Note("SetDeleSetPrg", "cb(progress) shows the download progress from 0 to 1.", P{"cb"})
        .Note("SetDeleSetVis", "cb(visible) shows or hides the progress bar.", P{"cb"})
        .Note("StartR",
              "Sets appVersionPath to the download root's \"res_version_mrv_h.bytes\" and shows text temp1.")
        .Note("GetTargetVersion",
              "Fetches Setting.SERVER_RESOURCE_ADDR .. file until it holds a version text, asking through "
              "LauncherMain.ShowCheck after each failure; then runs "
              "LauncherMain.GetTargetVersionSuccess(version).",
              P{"file"})
        .Note("isNeedUpdate", "Always true.")
        .Note("StartCheckUpdate",
              "Starts the check: fetches the server's resource map, lists the changed files, asks through "
              "LauncherMain.ShowCheck, downloads them and finishes with UpdateFinish(true); with nothing to "
              "fetch, "
              "UpdateFinish(false).")
        .Note(
            "clearAssetBundles",
            "Empties the download record, sets \"backgroundDownloaded\" to 1, deletes the download root and "
            "restarts the game.")
        .Note("OnLoadLogin", "Empties the download record and restarts the game on the installed content.")
        .Note("WriteString", "Appends text to the download record \"load_localversion_map.txt\".", P{"text"})
        .Note("ReadFromFile", "The download record's text.", {}, "\"\" when there is none.")
        .Note("ClearFileContent", "Empties the download record.")
        .Note("StartGame", "Starts the game, then destroys the updater's object 0.2 seconds later.", {},
              "the frame task's handle.")
        .Note("InitSDK", "A frame task that does nothing.", {}, "its handle.")
        .Note(
            "GetUrlList",
            "POSTs to Setting.START_UP_URL until an answer comes, then takes the server list, login and log "
            "addresses, res_version, notice_url and the app or res flags from its JSON.",
            {}, "the frame task's handle.")
        .Note("TryGetTargetVersion", "The frame task of GetTargetVersion.", P{"file"}, "its handle.")
        .Note("CheckGameUpdate",
              "The frame task of StartCheckUpdate; with isInternal a refused map is not asked about.",
              P{"isInternal"}, "its handle.")
        .Note("UpdateFinish",
              "Writes the version file and the server's \"res_map.txt\" (trying again each frame while that "
              "fails), "
              "then runs LauncherMain.UpdateFinish(restart).",
              P{"restart"}, "the frame task's handle.")
        .Note("GetDownloadAssetBundlesSize",
              "Fetches \"assetbundls_size.bytes\" of the target version and sums the sizes of "
              "needDownloadList into "
              "downloadSize.",
              {}, "the frame task's handle.")
        .Note("serverResVersion", "The target version.")
        .Note("clientResVersion", "The installed version, set to the target by UpdateFinish.")
        .Note("appVersionPath", "The version file in the download root.")
        .Note("Time_OUT", "Seconds a download may take (20).")
        .Note("IsEndRead", "Whether the download list has been worked out.")
        .Note("totalFileNum", "Files of the update.")
        .Note("isDownloading", "Whether a download pass runs.")
        .Note("hasError", "Whether the current pass had a failed file.")
        .Note("downloadSize", "KiB to download.")
        .Note("totalDownloadCount", "Files to download in this update.")
        .Note("retry", "Passes tried since the last question to the player.")
        .Note("errorCode", "The last failure (UpdateErrorCode).")
        .Note("needFullPackage", "Set by GetUrlList when the server names a new application package.")
        .Note("needResUpdate", "Set by GetUrlList when the server asks for a content update.")
        .Note("noticeUrl", "The notice address from GetUrlList.")
        .Note("needDownloadList", "The files still to download (a copy).")
        .Note("DownLoadedList", "The files downloaded in this update (a copy).")
        .Example(R"(local go = CS.Engine.GameObject("Updater")
local u = go:AddComponent(CS.AssetbundleUpdater)
local shown = {}
u:SetDeleSetText(function(text) shown[#shown + 1] = text end)
u:SetDeleSetPrg(function(p) end)
u:SetDeleSetVis(function(visible) end)
assert(u:KBSizeToString(512) == "512K" and u:KBSizeToString(1536) == "1.5M")
assert(u.errorCode == CS.UpdateErrorCode.NONE and not u.isDownloading)
-- The launcher then calls u:GetTargetVersion("version.txt") and, in
-- LauncherMain.GetTargetVersionSuccess(version), u:StartCheckUpdate().)");
}

// Same scheme as NoteForeground, against the names in RegisterBackground. The two updaters share
// many member names with different details, so a sentence cannot simply be carried over:
// MAX_DOWNLOAD_NUM is 15 there and 2 here, and WriteString and ReadFromFile work on another
// record.
void NoteBackground(binding::Registry& r) {
    // StartCheckBackgroundUpdate has both a parameter and a result sentence because the call
    // answers at once: false means no run was started, while the end of a run is reported later
    // through BackgroundDownloadFinish. The lists and pref_map are marked as copies because
    // RegisterBackground returns them by value; editing one in a script does not change the
    // updater's own. Sizes here are in bytes, whereas downloadSize of the foreground updater is in
    // KiB.
    r.Class<AssetbundleBackgroundUpdater>("AssetbundleBackgroundUpdater")
        .Note("StartCheckBackgroundUpdate",
              "Starts fetching the server map's flag-1 files missing from \"backgroundLoad_map.txt\"; the "
              "scripts' "
              "BackgroundDownloadFinish is called at the end.",
              P{"version"}, "false when a run is on, files are pending or \"backgroundDownloaded\" is 1.")
        .Note("pause", "Stops starting downloads and takes back those queued but not begun.")
        .Note("resume", "Lets downloads start again.")
        .Note("ChangLoadNum", "Sets MAX_DOWNLOAD_NUM.", P{"num"})
        .Note("WriteString", "Appends text to the background record.", P{"text"})
        .Note("ReadFromFile", "The background record's text.", {}, "\"\" when there is none.")
        .Note("ClearFileContent", "Empties the background record.")
        .Note("MAX_DOWNLOAD_NUM", "Downloads running at the same time (2).")
        .Note("percent", "The share of the background set downloaded, from 0 to 1.")
        .Note("serverResVersion", "The version the files are fetched for.")
        .Note("m_totalsize", "Bytes of the background set.")
        .Note("m_downloadSize", "Bytes downloaded so far.")
        .Note("IsDownloading", "Whether downloads may start.")
        .Note("Time_OUT", "Seconds a download may take (20).")
        .Note("isPause", "Whether pause was called last.")
        .Note("errorCode", "The last failure (UpdateErrorCode).")
        .Note("needDownloadList", "The files still to download (a copy).")
        .Note("DownLoadedList", "The files downloaded so far (a copy).")
        .Note("pref_map", "The background record: MD5 by file name (a copy).");
}

// Covers three classes registered in two places: BuildUtils and LanguageManager come from
// RegisterUpdate, UINoticeTip from RegisterUINoticeTip. UpdateErrorCode gets no notes of its own,
// here or in the two functions above.
void NoteSmall(binding::Registry& r) {
    r.Class<BuildUtils>("BuildUtils")
        .Note("PackageNameFileName", "\"package_name.bytes\".")
        .Note("ResVersionFileName", "\"res_version_mrv.bytes\": the package's content version.")
        .Note("ResVersionFileName_h", "\"res_version_mrv_h.bytes\": the installed content version.")
        .Note("AssetBundlesSizeFileName", "\"assetbundls_size.bytes\": the size list.")
        .Note("CheckIsNewVersion",
              "Whether target is newer than source on the first three numeric parts; a text with fewer parts "
              "or a "
              "part that is no number gives false (logged).",
              P{"source", "target"})
        .Example(R"(local B = CS.BuildUtils
assert(B.CheckIsNewVersion("1.2.9", "1.10.0") and not B.CheckIsNewVersion("2.0.0", "2.0.0.7"))
assert(B.ResVersionFileName_h == "res_version_mrv_h.bytes"))");
    // An unknown key gives "" rather than nil, so a script must compare with "" to notice a
    // mistyped key; in Lua an empty string counts as true.
    r.Class<LanguageManager>("LanguageManager")
        .Note("get", "The launch text of a key (\"temp1\", \"temp2\", ...).", P{"key"},
              "\"\" for an unknown key.");

    // The Show methods have two registrations each but one note here, written for the longer form;
    // the short form takes the same parameters without the callbacks. The answers follow the order
    // of the button texts, not fixed button objects: the middle button answers 0 when alone and 1
    // among three.
    r.Class<UINoticeTip>("UINoticeTip")
        .Note("Instance", "The dialog under \"Boot\", created on first use.")
        .Note("Startup", "Does nothing: reading Instance has already created it.")
        .Note("LastClickIndex", "The button last pressed (0, 1, 2), -1 while a dialog waits.")
        .Note("UIGameObject", "The dialog's scene object; setting it finds its texts and buttons by path.")
        .Note("IsShowing", "Whether a dialog is up.")
        .Note("isDone", "Whether a button has been pressed since the dialog was shown.")
        .Note("progress", "Always 0.")
        .Note("InitGo",
              "Finds the title, message and three buttons under \"Canvas/...\" of the dialog object.",
              P{"dialog"})
        .Note("ShowOneButtonTip",
              "Shows the dialog with the middle button; cb runs on the tap, then the dialog hides. Without "
              "UIGameObject it is logged and nothing shows.",
              P{"title", "content", "button", "cb"})
        .Note("ShowTwoButtonTip", "Shows the dialog with the outer two buttons (answers 0 and 1).",
              P{"title", "content", "button1", "button2", "cb1", "cb2"})
        .Note("ShowThreeButtonTip", "Shows the dialog with three buttons (answers 0, 1 and 2).",
              P{"title", "content", "button1", "button2", "button3", "cb1", "cb2", "cb3"})
        .Note("HideTip", "Hides the dialog object.")
        .Note("WaitForResponse", "A frame task that ends once a button has been pressed.", {},
              "the frame task.")
        .Note("IsDone", "Whether a button has been pressed since the dialog was shown.")
        .Note("Dispose", "Destroys the dialog object.");
}

}  // namespace

// Adds text only and exports no members itself, so the names it uses have to match those given by
// RegisterUpdate and RegisterUINoticeTip.
void NoteUpdate(binding::Registry& r) {
    NoteForeground(r);
    NoteBackground(r);
    NoteSmall(r);
}
