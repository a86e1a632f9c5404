/*
 * Reads and writes whole files for the build, and makes two texts: the hex digest of a block of
 * bytes and the size list. The read and write functions return false with a message naming the
 * file, and the target of a write is not touched until the final rename. The other two only
 * compute strings.
 */
#include "assetbundles/pack/pack_files.h"

#include <openssl/evp.h>

#include <cstdio>
#include <fstream>

namespace fs = std::filesystem;

namespace mrv::pack {

bool ReadFileBytes(const fs::path& p, std::vector<uint8_t>& out, std::string& error) {
    // Opening at the end makes tellg give the size, so the buffer is sized once before seekg goes
    // back.
    std::ifstream in(p, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot read " + p.string();
        return false;
    }
    std::streamoff n = in.tellg();
    if (n < 0) {
        error = "cannot read " + p.string();
        return false;
    }
    out.resize(static_cast<std::size_t>(n));
    in.seekg(0);
    if (n > 0 && !in.read(reinterpret_cast<char*>(out.data()), n)) {
        error = "cannot read " + p.string();
        return false;
    }
    return true;
}

bool WriteFileBytes(const fs::path& p, const void* data, std::size_t size, std::string& error) {
    std::error_code ec;
    if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
    fs::path tmp = p;
    tmp += ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out ||
            (size && !out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)))) {
            error = "cannot write " + p.string();
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, p, ec);
    if (ec) {
        // The message is built before remove overwrites ec.
        error = "cannot write " + p.string() + ": " + ec.message();
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

std::string Md5Hex(const void* data, std::size_t size) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data, size, digest, &len, EVP_md5(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string s;
    for (unsigned int i = 0; i < len; ++i) {
        s.push_back(hex[digest[i] >> 4]);
        s.push_back(hex[digest[i] & 15]);
    }
    return s;
}

std::string WriteSizeList(const std::vector<std::pair<std::string, uint64_t>>& files) {
    std::string out;
    // Adding 1023 rounds up: 1 byte gives 1, 1024 give 1, 1025 give 2, and an empty file gives 0.
    for (const auto& [name, size] : files) out += name + "," + std::to_string((size + 1023) / 1024) + "\n";
    return out;
}

}  // namespace mrv::pack
