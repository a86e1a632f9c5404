#pragma once
// Whole-file reads and byte-array writes off the calling thread. Each operation runs on a worker thread of
// its own and returns a std::future; a failure (missing file, read or write error, an exception from
// `finish`) is stored in the future and rethrown by get(). `finish` always runs on the worker thread: hand
// the bytes to the main thread yourself before touching main-thread state. Destroying a returned future
// waits for its operation to end.
#include <cstdint>
#include <functional>
#include <future>
#include <istream>
#include <string>
#include <vector>

class AsyncIOTask {
  public:
    using Finish = std::function<void(std::vector<uint8_t>)>;

    std::future<std::vector<uint8_t>> Read(const std::string& path);
    std::future<void> Read(const std::string& path, Finish finish);
    std::future<void> TaskRunRead(const std::string& path, Finish finish);
    // The whole stream from its start, whatever its position; the stream stays open and must outlive the
    // future.
    std::future<std::vector<uint8_t>> Read(std::istream& stream);
    std::future<void> Read(std::istream& stream, Finish finish);
    // Replaces the file's content with `buffer` (a longer old content does not survive); the file appears
    // whole or not at all. The folder must exist.
    std::future<void> Write(const std::string& path, std::vector<uint8_t> buffer);
};
