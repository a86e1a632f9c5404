#include "update/content_check.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <atomic>
#include <cctype>
#include <fstream>
#include <memory>
#include <vector>

#include "assetbundles/download_item.h"
#include "core/build_settings.h"
#include "core/logger.h"
#include "util/base64.h"

namespace mrv {

namespace {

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

std::optional<std::vector<uint8_t>> FromHex(std::string_view s) {
    if (s.size() % 2) return std::nullopt;
    std::vector<uint8_t> out(s.size() / 2);
    for (size_t i = 0; i < s.size(); ++i) {
        int v = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                : (s[i] >= 'a' && s[i] <= 'f')                 ? s[i] - 'a' + 10
                : (s[i] >= 'A' && s[i] <= 'F')                 ? s[i] - 'A' + 10
                                                               : -1;
        if (v < 0) return std::nullopt;
        out[i / 2] = static_cast<uint8_t>(out[i / 2] << 4 | v);
    }
    return out;
}

// Raw bytes of a fixed length from a text in hex or Base64.
std::optional<std::vector<uint8_t>> DecodeFixed(std::string_view text, size_t len) {
    text = Trim(text);
    if (text.size() == len * 2)
        if (auto h = FromHex(text)) return h;
    if (auto b = Base64Decode(text); b && b->size() == len) return b;
    return std::nullopt;
}

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;

Pkey ReadPublicKey(std::string_view text) {
    text = Trim(text);
    if (text.find("-----BEGIN") != std::string_view::npos) {
        BIO* bio = BIO_new_mem_buf(text.data(), static_cast<int>(text.size()));
        if (!bio) return nullptr;
        Pkey key(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        if (key && EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
        return key;
    }
    auto raw = DecodeFixed(text, 32);
    if (!raw) return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()));
}

}  // namespace

std::string Md5Hex(std::span<const uint8_t> data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), md, &n, EVP_md5(), nullptr);
    return ToHex(md, n);
}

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
        std::streamsize got = in.gcount();
        if (got > 0) EVP_DigestUpdate(ctx, buf.data(), static_cast<size_t>(got));
        total += static_cast<uint64_t>(got);
    }
    bool ok = in.eof();
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_DigestFinal_ex(ctx, md, &n);
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::nullopt;
    if (size) *size = total;
    return ToHex(md, n);
}

static std::optional<std::string> Compare(uint64_t size, const std::string& md5, const DownloadItem& item) {
    if (item.size < 0 || size != static_cast<uint64_t>(item.size))
        return "size " + std::to_string(size) + " bytes, the resource map says " + std::to_string(item.size);
    if (item.md5.empty()) return std::string("the resource map gives no MD5");
    if (!EqualNoCase(md5, item.md5)) return "MD5 " + md5 + ", the resource map says " + item.md5;
    return std::nullopt;
}

std::optional<std::string> CheckDownloadedBytes(std::span<const uint8_t> data, const DownloadItem& item) {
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

std::string CataloguePublicKey() { return std::string(Trim(BuildSettings::GetString(kResMapPublicKeySetting))); }

void NoteCatalogueCheckMode() {
    static std::atomic<bool> noted{false};
    if (CataloguePublicKey().empty() && !noted.exchange(true))
        Logger::LogWarning("res_map_public_key is not set: catalogue signatures are not checked");
}

std::optional<std::string> VerifyCatalogue(std::span<const uint8_t> data, std::span<const uint8_t> signature,
                                           std::string_view publicKey) {
    Pkey key = ReadPublicKey(publicKey);
    if (!key) return std::string("the public key in the settings cannot be read");
    std::vector<uint8_t> sig(signature.begin(), signature.end());
    if (sig.size() != 64) {
        std::string_view text(reinterpret_cast<const char*>(signature.data()), signature.size());
        auto decoded = DecodeFixed(text, 64);
        if (!decoded) return std::string("the signature is not 64 bytes");
        sig = std::move(*decoded);
    }
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return std::string("out of memory");
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
              EVP_DigestVerify(ctx, sig.data(), sig.size(), data.data(), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok) return std::string("the signature does not match");
    return std::nullopt;
}

}  // namespace mrv
