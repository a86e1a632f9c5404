/*
 * Reads and writes whole files or streams on a separate thread per call. Failures are thrown on
 * that thread and come out of the future's get(), and `finish` runs there too, not on the caller's
 * thread. The future must be kept: one returned by std::async waits in its destructor, so
 * discarding it makes the call block.
 */
#include "util/async_io_task.h"

#include <stdexcept>

#include "core/game_utility_files.h"

namespace {

std::vector<uint8_t> ReadPath(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::string err;
    if (!mrv::ReadWholeFile(path, bytes, &err)) throw std::runtime_error("cannot read " + path + ": " + err);
    return bytes;
}

std::vector<uint8_t> ReadStream(std::istream& in) {
    // A fail state left by earlier reading would make the seeks fail. The stream is read from its
    // start, wherever it stood.
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (!in || size < 0) throw std::runtime_error("cannot seek the stream");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), size);
    if (in.gcount() != size) throw std::runtime_error("cannot read the stream");
    return bytes;
}

}  // namespace

std::future<std::vector<uint8_t>> AsyncIOTask::Read(const std::string& path) {
    return std::async(std::launch::async, [path] { return ReadPath(path); });
}

std::future<void> AsyncIOTask::Read(const std::string& path, Finish finish) {
    // The path is copied because the caller's string may be gone before the thread runs. An
    // exception from `finish` also ends up in the future.
    return std::async(std::launch::async, [path, finish = std::move(finish)] {
        std::vector<uint8_t> bytes = ReadPath(path);
        if (finish) finish(std::move(bytes));
    });
}

std::future<void> AsyncIOTask::TaskRunRead(const std::string& path, Finish finish) {
    return Read(path, std::move(finish));
}

std::future<std::vector<uint8_t>> AsyncIOTask::Read(std::istream& stream) {
    // The stream is captured by reference: it must stay alive and unused elsewhere until the
    // future is ready.
    return std::async(std::launch::async, [&stream] { return ReadStream(stream); });
}

std::future<void> AsyncIOTask::Read(std::istream& stream, Finish finish) {
    return std::async(std::launch::async, [&stream, finish = std::move(finish)] {
        std::vector<uint8_t> bytes = ReadStream(stream);
        if (finish) finish(std::move(bytes));
    });
}

std::future<void> AsyncIOTask::Write(const std::string& path, std::vector<uint8_t> buffer) {
    return std::async(std::launch::async, [path, buffer = std::move(buffer)] {
        std::string err;
        if (!mrv::AtomicWriteFile(path, buffer, &err))
            throw std::runtime_error("cannot write " + path + ": " + err);
    });
}
