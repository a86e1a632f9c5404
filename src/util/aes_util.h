#pragma once
// AES-256-CBC with PKCS#7 padding under a key derived from a key text (PasswordDeriveBytes: SHA-1, 100
// iterations, the "aes_salt_base64" setting as salt), with the "aes_iv_base64" setting as the vector.
// Bad arguments throw std::invalid_argument with the messages "明文不得为空" (empty plaintext),
// "密文不得为空" (empty ciphertext) and "密钥不得为空" (empty key); cipher failures (wrong key, damaged
// ciphertext) throw std::runtime_error.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class AESUtil {
  public:
    static std::vector<uint8_t> AESEncrypt(std::span<const uint8_t> EncryptByte, std::string_view EncryptKey);
    static std::vector<uint8_t> AESDecrypt(std::span<const uint8_t> DecryptByte, std::string_view DecryptKey);
    // Text forms: the ciphertext travels as Base64.
    static std::string AESEncrypt(std::string_view EncryptString, std::string_view EncryptKey);
    static std::string AESDecrypt(std::string_view DecryptString, std::string_view DecryptKey);
};

namespace mrv {

// PasswordDeriveBytes output of `count` bytes (SHA-1, `iterations` >= 2), as defined for AESUtil.
std::vector<uint8_t> PasswordDeriveBytes(std::string_view password, std::span<const uint8_t> salt,
                                         int iterations, size_t count);
// Raw AES-256-CBC with PKCS#7 padding. Throw std::runtime_error on failure.
std::vector<uint8_t> Aes256CbcEncrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t, 16> iv,
                                      std::span<const uint8_t> data);
std::vector<uint8_t> Aes256CbcDecrypt(std::span<const uint8_t, 32> key, std::span<const uint8_t, 16> iv,
                                      std::span<const uint8_t> data);

}  // namespace mrv
