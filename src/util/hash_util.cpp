/*
 * Computes SHA-1 digests through OpenSSL for files, streams and memory, each as hexadecimal text.
 * Every entry point builds a local Sha1, feeds it bytes in one or more pieces and ends with
 * HexDigest, so calls share no state. Failures of OpenSSL or of reading surface as
 * std::runtime_error.
 */
#include "util/hash_util.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Owns one OpenSSL digest context, freed on exceptions too. HexDigest finalises the context, so it
// must be the last call on an object.
struct Sha1 {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    Sha1() {
        if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1)
            throw std::runtime_error("SHA-1 unavailable");
    }
    void Update(const void* p, size_t n) {
        if (n && EVP_DigestUpdate(ctx.get(), p, n) != 1) throw std::runtime_error("SHA-1 update failed");
    }
    std::string HexDigest() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) throw std::runtime_error("SHA-1 final failed");
        return HashUtil::ToHexString(std::span<const uint8_t>(md, len));
    }
};

std::string HashStream(std::istream& in) {
    Sha1 sha;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the fail state, yet gcount still tells how
        // many bytes arrived; they must be hashed before the loop condition ends the loop.
        sha.Update(buf, static_cast<size_t>(in.gcount()));
    }
    if (in.bad()) throw std::runtime_error("read error while hashing");
    return sha.HexDigest();
}

}  // namespace

std::string HashUtil::GetHashByFilePath(const std::string& path) {
    // POSIX reads: a folder or a read error must fail, not hash as an empty file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    // Closes the descriptor on every way out, including the throws below.
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } close{fd};
    Sha1 sha;
    char buf[65536];
    for (;;) {
        ssize_t r = ::read(fd, buf, sizeof buf);
        // A signal interrupted the read before any data came; that is no error, so try again.
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
        if (r == 0) break;
        sha.Update(buf, static_cast<size_t>(r));
    }
    return sha.HexDigest();
}

std::string HashUtil::Get(std::ifstream& fs) {
    // Declared ahead of the check and the hashing so that the stream is closed even when one of
    // them throws.
    struct Closer {
        std::ifstream& f;
        ~Closer() { f.close(); }
    } closer{fs};
    if (!fs.is_open()) throw std::runtime_error("the stream is not open");
    return HashStream(fs);
}

std::string HashUtil::Get(std::string_view s) {
    Sha1 sha;
    sha.Update(s.data(), s.size());
    return sha.HexDigest();
}

std::string HashUtil::Get(std::span<const uint8_t> data) {
    Sha1 sha;
    sha.Update(data.data(), data.size());
    return sha.HexDigest();
}

std::string HashUtil::ToHexString(std::span<const uint8_t> bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out;
}
