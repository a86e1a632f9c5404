#include "util/signature.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

#include "util/base64.h"

namespace mrv {
namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
struct CtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using MdCtx = std::unique_ptr<EVP_MD_CTX, CtxFree>;

void SetError(std::string* error, std::string why) {
    unsigned long e = ERR_get_error();
    if (e) {
        char buf[256];
        ERR_error_string_n(e, buf, sizeof buf);
        why += std::string(" (") + buf + ")";
    }
    ERR_clear_error();
    if (error) *error = std::move(why);
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::optional<std::vector<uint8_t>> FromHex(std::string_view s) {
    if (s.size() % 2) return std::nullopt;
    auto val = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::vector<uint8_t> out(s.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = val(s[2 * i]), lo = val(s[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

// Hex of exactly `len` bytes, or Base64 of exactly `len` bytes.
std::optional<std::vector<uint8_t>> DecodeFixed(std::string_view text, size_t len) {
    text = Trim(text);
    if (text.size() == len * 2)
        if (auto h = FromHex(text)) return h;
    if (auto b = Base64Decode(text); b && b->size() == len) return b;
    return std::nullopt;
}

Pkey ReadPrivate(std::string_view pem) {
    Bio bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    if (!bio) return nullptr;
    Pkey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (key && EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

Pkey ReadPublic(std::string_view text) {
    text = Trim(text);
    if (text.find("-----BEGIN") != std::string_view::npos) {
        Bio bio(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
        if (!bio) return nullptr;
        Pkey key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
        if (key && EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
        return key;
    }
    auto raw = DecodeFixed(text, 32);
    if (!raw) return nullptr;
    return Pkey(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, raw->data(), raw->size()));
}

std::optional<std::string> PublicText(EVP_PKEY* key) {
    uint8_t raw[32];
    size_t len = sizeof raw;
    if (EVP_PKEY_get_raw_public_key(key, raw, &len) != 1 || len != 32) return std::nullopt;
    return Base64Encode(std::span<const uint8_t>(raw, len));
}

}  // namespace

std::optional<SigningKeyPair> GenerateSigningKeyPair(std::string* error) {
    EVP_PKEY* raw = nullptr;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    bool ok = ctx && EVP_PKEY_keygen_init(ctx) == 1 && EVP_PKEY_keygen(ctx, &raw) == 1;
    EVP_PKEY_CTX_free(ctx);
    Pkey key(raw);
    if (!ok || !key) {
        SetError(error, "key generation failed");
        return std::nullopt;
    }
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PrivateKey(bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        SetError(error, "cannot write the private key");
        return std::nullopt;
    }
    char* data = nullptr;
    long n = BIO_get_mem_data(bio.get(), &data);
    SigningKeyPair pair;
    pair.privateKeyPem.assign(data, static_cast<size_t>(n));
    auto pub = PublicText(key.get());
    if (!pub) {
        SetError(error, "cannot read the public key");
        return std::nullopt;
    }
    pair.publicKey = std::move(*pub);
    return pair;
}

std::optional<std::string> PublicKeyOf(std::string_view privateKeyPem, std::string* error) {
    Pkey key = ReadPrivate(privateKeyPem);
    if (!key) {
        SetError(error, "not an Ed25519 private key in PEM form");
        return std::nullopt;
    }
    return PublicText(key.get());
}

std::optional<std::vector<uint8_t>> SignBytes(std::string_view privateKeyPem, std::span<const uint8_t> data,
                                              std::string* error) {
    Pkey key = ReadPrivate(privateKeyPem);
    if (!key) {
        SetError(error, "not an Ed25519 private key in PEM form");
        return std::nullopt;
    }
    MdCtx ctx(EVP_MD_CTX_new());
    std::vector<uint8_t> sig(64);
    size_t len = sig.size();
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), sig.data(), &len, data.data(), data.size()) != 1 || len != 64) {
        SetError(error, "signing failed");
        return std::nullopt;
    }
    return sig;
}

std::optional<std::string> SignToText(std::string_view privateKeyPem, std::span<const uint8_t> data,
                                      std::string* error) {
    auto sig = SignBytes(privateKeyPem, data, error);
    if (!sig) return std::nullopt;
    return Base64Encode(*sig) + "\n";
}

bool VerifyBytes(std::string_view publicKey, std::span<const uint8_t> data,
                 std::span<const uint8_t> signature, std::string* error) {
    Pkey key = ReadPublic(publicKey);
    if (!key) {
        SetError(error, "the public key cannot be read");
        return false;
    }
    std::vector<uint8_t> sig(signature.begin(), signature.end());
    if (sig.size() != 64) {
        auto decoded = DecodeFixed(
            std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()), 64);
        if (!decoded) {
            if (error) *error = "the signature is not 64 bytes";
            return false;
        }
        sig = std::move(*decoded);
    }
    MdCtx ctx(EVP_MD_CTX_new());
    bool ok = ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
              EVP_DigestVerify(ctx.get(), sig.data(), sig.size(), data.data(), data.size()) == 1;
    if (!ok) {
        ERR_clear_error();
        if (error) *error = "the signature does not match";
    }
    return ok;
}

}  // namespace mrv
