/*
 * Encrypts and decrypts bytes or text with a key derived from a key text. The text forms convert
 * to and from Base64 around the byte forms, which reject empty input, derive the key and hand over
 * to RunCipher for both directions. Salt and vector are read from the build settings on each call,
 * so both sides need identical settings, and changing either one keeps existing ciphertext from
 * decrypting correctly. Key material and intermediate plaintext are wiped from the working
 * buffers, and OpenSSL failures surface as exceptions.
 */
#include "util/aes_util.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>
#include <stdexcept>

#include "core/build_settings.h"
#include "util/base64.h"

namespace {

// Part of the data format: another count derives another key, and existing ciphertext can no
// longer be read.
constexpr int kIterations = 100;

std::string OpenSslError(const char* what) {
    unsigned long e = ERR_get_error();
    // OpenSSL queues errors per thread; dropping the rest keeps them from being blamed for a
    // later, unrelated failure.
    ERR_clear_error();
    if (e == 0) return what;
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    return std::string(what) + ": " + buf;
}

// Hashes `a` followed by `b` as one message, which spares callers from joining secret bytes in a
// further buffer.
std::array<uint8_t, 20> Sha1(std::span<const uint8_t> a, std::span<const uint8_t> b = {}) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    std::array<uint8_t, 20> md{};
    unsigned int len = 0;
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha1(), nullptr) != 1 ||
        EVP_DigestUpdate(ctx.get(), a.data(), a.size()) != 1 ||
        EVP_DigestUpdate(ctx.get(), b.data(), b.size()) != 1 ||
        EVP_DigestFinal_ex(ctx.get(), md.data(), &len) != 1)
        throw std::runtime_error(OpenSslError("SHA-1 failed"));
    return md;
}

// A 16-byte value from a Base64 setting.
std::array<uint8_t, 16> Setting16(const char* key) {
    auto bytes = mrv::Base64Decode(mrv::BuildSettings::GetString(key));
    if (!bytes || bytes->size() != 16)
        throw std::runtime_error(std::string("the setting ") + key + " must be the Base64 text of 16 bytes");
    std::array<uint8_t, 16> out{};
    std::copy(bytes->begin(), bytes->end(), out.begin());
    return out;
}

// Wipes itself on destruction, also when the cipher throws. DeriveKey fills it through a
// reference, so no second copy is left behind by returning it.
struct Key {
    std::array<uint8_t, 32> bytes{};
    ~Key() { OPENSSL_cleanse(bytes.data(), bytes.size()); }
};

void DeriveKey(std::string_view text, Key& key) {
    const auto salt = Setting16("aes_salt_base64");
    std::vector<uint8_t> k = mrv::PasswordDeriveBytes(text, salt, kIterations, 32);
    std::copy(k.begin(), k.end(), key.bytes.begin());
    OPENSSL_cleanse(k.data(), k.size());
}

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::vector<uint8_t> RunCipher(bool encrypt, std::span<const uint8_t, 32> key,
                               std::span<const uint8_t, 16> iv, std::span<const uint8_t> data) {
    // OpenSSL takes and returns lengths as int; the margin of 32 leaves room for the padding
    // block.
    if (data.size() > static_cast<size_t>(INT32_MAX) - 32) throw std::runtime_error("data too large for AES");
    // The context is freed (and wiped) on every path.
    CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
        throw std::runtime_error(OpenSslError("AES init failed"));
    // One block more than the input covers the padding. Encrypting 20 bytes, the update writes 16
    // and the final step another 16, so 32 of the 36 bytes are kept.
    std::vector<uint8_t> out(data.size() + 16);
    int n1 = 0, n2 = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &n1, data.data(), static_cast<int>(data.size())) != 1)
        throw std::runtime_error(OpenSslError("AES update failed"));
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + n1, &n2) != 1) {
        // When decrypting, the update has already written plaintext here before the padding check
        // fails.
        OPENSSL_cleanse(out.data(), out.size());
        throw std::runtime_error(encrypt ? OpenSslError("AES encrypt failed")
                                         : OpenSslError("Padding is invalid and cannot be removed"));
    }
    out.resize(static_cast<size_t>(n1) + static_cast<size_t>(n2));
    return out;
}

}  // namespace

namespace mrv {

// With 100 iterations, `base` is the result of 99 hashes and the hash per output block is the
// hundredth. Block 0 is SHA-1 of `base`, block n is SHA-1 of n in decimal digits followed by
// `base`. For 32 bytes, block 0 supplies 20 and block 1, hashed with "1" in front, the first 12 of
// its 20.
std::vector<uint8_t> PasswordDeriveBytes(std::string_view password, std::span<const uint8_t> salt,
                                         int iterations, size_t count) {
    if (iterations < 2) throw std::invalid_argument("PasswordDeriveBytes needs at least 2 iterations");
    const std::span<const uint8_t> pw(reinterpret_cast<const uint8_t*>(password.data()), password.size());
    std::array<uint8_t, 20> base = Sha1(pw, salt);
    for (int i = 0; i < iterations - 2; ++i) base = Sha1(base);
    std::vector<uint8_t> out;
    // The last block overshoots by at most 19 bytes, so the vector does not reallocate and leave
    // unwiped key bytes in freed memory.
    out.reserve(count + 20);
    for (size_t block = 0; out.size() < count; ++block) {
        std::array<uint8_t, 20> h;
        if (block == 0) {
            h = Sha1(base);
        } else {
            const std::string digits = std::to_string(block);
            h = Sha1(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(digits.data()), digits.size()),
                     base);
        }
        out.insert(out.end(), h.begin(), h.end());
    }
    out.resize(count);
    // The whole output can be recomputed from `base`, so it is wiped like a key.
    OPENSSL_cleanse(base.data(), base.size());
    return out;
}

std::vector<uint8_t> Aes256CbcEncrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t, 16> iv,
                                      std::span<const uint8_t> data) {
    return RunCipher(true, key, iv, data);
}

std::vector<uint8_t> Aes256CbcDecrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t, 16> iv,
                                      std::span<const uint8_t> data) {
    return RunCipher(false, key, iv, data);
}

}  // namespace mrv

std::vector<uint8_t> AESUtil::AESEncrypt(std::span<const uint8_t> EncryptByte, std::string_view EncryptKey) {
    // Both checks run before the settings are read; the text form lands here too, so empty strings
    // throw the same errors.
    if (EncryptByte.empty()) throw std::invalid_argument("明文不得为空");
    if (EncryptKey.empty()) throw std::invalid_argument("密钥不得为空");
    Key key;
    DeriveKey(EncryptKey, key);
    return mrv::Aes256CbcEncrypt(key.bytes, Setting16("aes_iv_base64"), EncryptByte);
}

std::vector<uint8_t> AESUtil::AESDecrypt(std::span<const uint8_t> DecryptByte, std::string_view DecryptKey) {
    if (DecryptByte.empty()) throw std::invalid_argument("密文不得为空");
    if (DecryptKey.empty()) throw std::invalid_argument("密钥不得为空");
    Key key;
    DeriveKey(DecryptKey, key);
    return mrv::Aes256CbcDecrypt(key.bytes, Setting16("aes_iv_base64"), DecryptByte);
}

std::string AESUtil::AESEncrypt(std::string_view EncryptString, std::string_view EncryptKey) {
    const std::span<const uint8_t> plain(reinterpret_cast<const uint8_t*>(EncryptString.data()),
                                         EncryptString.size());
    // Passing a span selects the byte overload; two string views would call this function again.
    return mrv::Base64Encode(AESEncrypt(plain, EncryptKey));
}

std::string AESUtil::AESDecrypt(std::string_view DecryptString, std::string_view DecryptKey) {
    auto cipher = mrv::Base64Decode(DecryptString);
    if (!cipher) throw std::runtime_error("The input is not a valid Base-64 string.");
    std::vector<uint8_t> plain = AESDecrypt(*cipher, DecryptKey);
    std::string text(plain.begin(), plain.end());
    // Wipes the intermediate copy; the returned string is the caller's to look after.
    OPENSSL_cleanse(plain.data(), plain.size());
    return text;
}
