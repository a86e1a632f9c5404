#pragma once
// File and folder operations of the host and the scripts. The "Safe" operations never throw: they check
// their arguments, make a read-only file writable before touching it, create missing parent folders before
// writing, log one error line on failure and return an empty result (std::nullopt / false). Every write
// replaces its target atomically (temporary file beside it, then rename): a failed or interrupted write
// leaves the old file whole.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GameUtility {
  public:
    static constexpr const char* AssetsFolderName = "Assets";

    // Path text.
    static std::string FormatToEnginePath(std::string_view path);   // "\\" -> "/"
    static std::string FormatToSysFilePath(std::string_view path);  // "/" -> "\\"
    // "Assets" + the part after the application's data folder; nullopt for a path outside it.
    static std::optional<std::string> FullPathToAssetPath(std::string_view full_path);
    // The extension with its dot, ASCII lower-cased; empty when there is none.
    static std::string GetFileExtension(std::string_view path);

    // Listings walk every subfolder; results are sorted. nullopt for an empty path; nullopt with a logged
    // error when the folder cannot be listed (missing, not a folder, unreadable).
    // `extensions` holds lower-case extensions with their dot; nullopt keeps every file.
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(
        std::string_view path, const std::optional<std::vector<std::string>>& extensions = std::nullopt,
        bool exclude = false);
    // Wildcards "*" and "?" matched against the file name ("*.*" matches every name).
    static std::optional<std::vector<std::string>> GetSpecifyFilesInFolder(std::string_view path,
                                                                           std::string_view pattern);
    static std::optional<std::vector<std::string>> GetAllFilesInFolder(std::string_view path);
    static std::optional<std::vector<std::string>> GetAllDirsInFolder(std::string_view path);

    // Folders.
    static void CheckFileAndCreateDirWhenNeeded(std::string_view filePath);
    static void CheckDirAndCreateWhenNeeded(std::string_view folderPath);
    // Deletes files (made writable first), then subfolders by the same rule, then the folder. A symbolic
    // link is removed as a link, never followed. Throws std::filesystem::filesystem_error on failure.
    static void DeleteDirectory(std::string_view dirPath);
    static bool SafeClearDir(std::string_view folderPath);
    static bool SafeDeleteDir(std::string_view folderPath);

    // Reads: nullopt for an empty path or a missing file (a folder counts as missing), without a log line.
    static std::optional<std::vector<uint8_t>> SafeReadAllBytes(std::string_view inFile);
    static std::optional<std::vector<std::string>> SafeReadAllLines(std::string_view inFile);
    // Byte-order marks of UTF-8, UTF-16 and UTF-32 are recognised; the text comes back as UTF-8.
    static std::optional<std::string> SafeReadAllText(std::string_view inFile);

    // Writes, copies, moves, deletes.
    static bool SafeWriteAllBytes(std::string_view outFile, std::span<const uint8_t> outBytes);
    static bool SafeWriteAllLines(std::string_view outFile, const std::vector<std::string>& outLines);
    static bool SafeWriteAllText(std::string_view outFile, std::string_view text);
    // Writes on a background thread; returns at once. Errors are not reported.
    static bool UnSafeWriteAllBytesAsync(std::string_view outFile, std::span<const uint8_t> outBytes);
    static bool SafeCopyFile(std::string_view fromFile, std::string_view toFile);
    // Fails (logged) when the destination already exists.
    static bool SafeRenameFile(std::string_view sourceFileName, std::string_view destFileName);
    static bool SafeDeleteFile(std::string_view filePath);
};

namespace mrv {
// Blocks until every write started by UnSafeWriteAllBytesAsync has ended (shutdown, tests).
void WaitForBackgroundWrites();
}  // namespace mrv
