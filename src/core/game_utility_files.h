#pragma once
// Whole-file primitives shared by the file utilities and the data utilities. Writes never tear the target:
// the bytes go to a temporary file beside it, are flushed to disk, and the temporary file is renamed over
// the target, so a reader (or a crash) sees either the old file or the new one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

// Replaces `target` with `data`. On failure the target is untouched, the temporary file is removed, `err`
// (when given) receives the reason and false is returned. The parent folder must exist.
bool AtomicWriteFile(const std::string& target, std::span<const uint8_t> data, std::string* err = nullptr);
bool AtomicWriteFile(const std::string& target, std::string_view data, std::string* err = nullptr);

// Copies `from` over `to` the same way (the copy appears whole or not at all).
bool AtomicCopyFile(const std::string& from, const std::string& to, std::string* err = nullptr);

// Reads a regular file whole. False with the reason on any error (missing, a folder, unreadable).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string* err = nullptr);

// Adds write permission for the owner (the "read-only attribute" of the file). Errors are ignored: the
// operation that follows reports them.
void ClearReadOnly(const std::string& path);

}  // namespace mrv
