#pragma once
// Ed25519 signatures on OpenSSL for content catalogues.
//
// Text forms: a private key is PKCS#8 PEM ("-----BEGIN PRIVATE KEY-----"); a public key is the Base64 of
// its 32 raw bytes (one line; PEM "-----BEGIN PUBLIC KEY-----" and 64 hex digits are read too); a
// signature is the Base64 of its 64 raw bytes (raw bytes and 128 hex digits are read too).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mrv {

struct SigningKeyPair {
    std::string privateKeyPem;
    std::string publicKey;  // Base64 of the raw key
};

// A fresh key pair; nullopt (with the reason) only when OpenSSL fails.
std::optional<SigningKeyPair> GenerateSigningKeyPair(std::string* error = nullptr);
// The public key text of a private key PEM; nullopt when the PEM is not an Ed25519 private key.
std::optional<std::string> PublicKeyOf(std::string_view privateKeyPem, std::string* error = nullptr);

// The 64-byte signature of `data`; nullopt when the key does not read.
std::optional<std::vector<uint8_t>> SignBytes(std::string_view privateKeyPem, std::span<const uint8_t> data,
                                              std::string* error = nullptr);
// SignBytes as Base64 text followed by "\n", the form of a ".sig" file.
std::optional<std::string> SignToText(std::string_view privateKeyPem, std::span<const uint8_t> data,
                                      std::string* error = nullptr);

// True when `signature` (any form above) is a valid signature of `data` under `publicKey` (any form above).
bool VerifyBytes(std::string_view publicKey, std::span<const uint8_t> data,
                 std::span<const uint8_t> signature, std::string* error = nullptr);

}  // namespace mrv
