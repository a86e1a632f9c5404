/*
 * Decides whether downloaded content may be accepted and, if not, gives the reason as text.
 * Downloads held in memory, on disk or measured in transit all end in one comparison of size and
 * MD5 with the item's resource-map values. Catalogues are checked by signature instead, with a key
 * read from the build settings. Most checks here return nothing when content passes and a message
 * when it doesn't, so a filled optional means refusal.
 */
#include "update/content_check.h"

#include <openssl/evp.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

#include "assetbundles/download_item.h"
#include "core/build_settings.h"
#include "core/logger.h"
#include "util/signature.h"

namespace mrv {

namespace {

// Writes two digits per byte, high half first: the byte 0xaf gives "af", and 0x05 keeps its
// leading zero as "05".
std::string ToHex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s(n * 2, '0');
    for (size_t i = 0; i < n; ++i) {
        s[2 * i] = digits[p[i] >> 4];
        s[2 * i + 1] = digits[p[i] & 15];
    }
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string Md5Hex(std::span<const uint8_t> data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), md, &n, EVP_md5(), nullptr);
    return ToHex(md, n);
}

// Reads in 64 KiB blocks, so memory use does not grow with the file. `size` is written only on
// success and may be null.
std::optional<std::string> Md5HexOfFile(const std::string& path, uint64_t* size) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return std::nullopt;
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<char> buf(1 << 16);
    uint64_t total = 0;
    while (in) {
        in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
        // The last block is usually short, which puts the stream in a failed state although bytes
        // arrived. Counting by gcount() keeps that tail in both the digest and the total.
        std::streamsize got = in.gcount();
        if (got > 0) EVP_DigestUpdate(ctx, buf.data(), static_cast<size_t>(got));
        total += static_cast<uint64_t>(got);
    }
    // The loop ends on a read error as well as at the end of the file; only eof() tells a complete
    // digest from a partial one.
    bool ok = in.eof();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::nullopt;
    if (size) *size = total;
    return ToHex(md, n);
}

// The size comes first, then the map's missing digest, then the digest itself, so the message
// names the first mismatch in that order.
static std::optional<std::string> Compare(uint64_t size, const std::string& md5, const DownloadItem& item) {
    if (item.size < 0 || size != static_cast<uint64_t>(item.size))
        return "size " + std::to_string(size) + " bytes, the resource map says " + std::to_string(item.size);
    if (item.md5.empty()) return std::string("the resource map gives no MD5");
    if (!EqualNoCase(md5, item.md5)) return "MD5 " + md5 + ", the resource map says " + item.md5;
    return std::nullopt;
}

std::optional<std::string> CheckDownloadedBytes(std::span<const uint8_t> data, const DownloadItem& item) {
    // A wrong size already decides the result, so the hashing is skipped. The empty MD5 passed
    // here is never looked at, because Compare returns on the size.
    if (item.size < 0 || data.size() != static_cast<uint64_t>(item.size))
        return Compare(data.size(), {}, item);
    return Compare(data.size(), Md5Hex(data), item);
}

std::optional<std::string> CheckDownloadedFile(const std::string& path, const DownloadItem& item) {
    uint64_t size = 0;
    auto md5 = Md5HexOfFile(path, &size);
    if (!md5) return std::string("the downloaded file cannot be read");
    return Compare(size, *md5, item);
}

std::optional<std::string> CheckDownloadedDigest(uint64_t size, const std::string& md5,
                                                 const DownloadItem& item) {
    return Compare(size, md5, item);
}

// Trimming makes a setting of blanks alone count as no key.
std::string CataloguePublicKey() {
    return std::string(Trim(BuildSettings::GetString(kResMapPublicKeySetting)));
}

bool AllowUnsignedContent() {
    return BuildSettings::GetBool(kAllowUnsignedSetting, false);
}

std::string UnsignedContentRefusal() {
    if (!CataloguePublicKey().empty() || AllowUnsignedContent()) return {};
    return "res_map_public_key is not set: downloaded content is refused unless it is signed (set the key, "
           "or "
           "allow_unsigned_content for development)";
}

void NoteCatalogueCheckMode() {
    static std::atomic<bool> noted{false};
    // exchange() stands last so that the flag is used up only when the warning is really due; of
    // several threads arriving together, one logs.
    if (CataloguePublicKey().empty() && AllowUnsignedContent() && !noted.exchange(true))
        Logger::LogWarning(
            "res_map_public_key is not set and allow_unsigned_content is on: catalogue signatures are not "
            "checked");
}

std::optional<std::string> VerifyCatalogue(std::span<const uint8_t> data, std::span<const uint8_t> signature,
                                           std::string_view publicKey) {
    std::string error;
    if (VerifyBytes(Trim(publicKey), data, signature, &error)) return std::nullopt;
    return error.empty() ? std::string("the signature does not match") : error;
}

}  // namespace mrv
