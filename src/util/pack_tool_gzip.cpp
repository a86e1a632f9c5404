// GZip packing of PackTool on zlib.
#include <zlib.h>

#include <stdexcept>

#include "core/build_settings.h"
#include "core/game_utility.h"
#include "core/logger.h"
#include "util/base64.h"
#include "util/pack_tool.h"

namespace {

constexpr size_t kChunk = 4096;

std::string ZError(const z_stream& zs, int rc) {
    return zs.msg ? std::string(zs.msg) : "zlib error " + std::to_string(rc);
}

}  // namespace

std::vector<uint8_t> PackTool::Compress(std::span<const uint8_t> data) {
    if (data.size() > UINT32_MAX / 2) throw std::runtime_error("data too large to compress");
    z_stream zs{};
    // windowBits 15 + 16: a GZip wrapper instead of the zlib one.
    if (int rc = deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
        rc != Z_OK)
        throw std::runtime_error(ZError(zs, rc));
    std::vector<uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    const size_t produced = zs.total_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) throw std::runtime_error(ZError(zs, rc));
    out.resize(produced);
    return out;
}

std::vector<uint8_t> PackTool::Decompress(std::span<const uint8_t> data) {
    const auto limit =
        static_cast<size_t>(mrv::BuildSettings::GetInt("gzip_max_inflated_bytes", 256ll << 20));
    std::vector<uint8_t> out;
    if (data.empty()) return out;
    if (data.size() > UINT32_MAX) throw std::runtime_error("data too large to decompress");
    z_stream zs{};
    if (int rc = inflateInit2(&zs, 15 + 16); rc != Z_OK) throw std::runtime_error(ZError(zs, rc));
    struct End {
        z_stream& zs;
        ~End() { inflateEnd(&zs); }
    } end{zs};
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    uint8_t chunk[kChunk];
    for (;;) {
        zs.next_out = chunk;
        zs.avail_out = kChunk;
        int rc = inflate(&zs, Z_NO_FLUSH);
        const size_t got = kChunk - zs.avail_out;
        if (out.size() + got > limit)
            throw std::runtime_error("GZip data inflates beyond " + std::to_string(limit) + " bytes");
        out.insert(out.end(), chunk, chunk + got);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) return out;
            // Another member follows.
            if (int r = inflateReset(&zs); r != Z_OK) throw std::runtime_error(ZError(zs, r));
            continue;
        }
        if (rc == Z_OK) continue;
        if (rc == Z_BUF_ERROR && zs.avail_in == 0) throw std::runtime_error("unexpected end of GZip data");
        throw std::runtime_error(ZError(zs, rc));
    }
}

std::string PackTool::CompressString(std::string_view str) {
    return mrv::Base64Encode(
        Compress(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(str.data()), str.size())));
}

std::string PackTool::DecompressString(std::string_view str) {
    auto bytes = mrv::Base64Decode(str);
    if (!bytes) throw std::runtime_error("The input is not a valid Base-64 string.");
    std::vector<uint8_t> plain = Decompress(*bytes);
    return std::string(plain.begin(), plain.end());
}

bool PackTool::CompressAllFiles(const std::string& path) {
    auto files = GameUtility::GetAllFilesInFolder(path);
    if (!files) return false;
    for (const auto& file : *files) {
        auto text = GameUtility::SafeReadAllText(file);
        if (!text || !GameUtility::SafeWriteAllText(file, CompressString(*text))) {
            Logger::LogError("CompressAllFiles failed! path = {0}", file);
            return false;
        }
    }
    return true;
}
