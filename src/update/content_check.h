#pragma once
// Checks of what the updaters download: every file against its resource-map line (size and MD5), and the
// resource map itself against an Ed25519 signature when the settings hold a public key.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class DownloadItem;

namespace mrv {

// 32 lower-case hex digits.
std::string Md5Hex(std::span<const uint8_t> data);
// None for a missing or unreadable file.
std::optional<std::string> Md5HexOfFile(const std::string& path, uint64_t* size = nullptr);

// None when `data` matches the map line (size in bytes, MD5 compared without regard to case); otherwise the
// reason. A line without a digest never matches.
std::optional<std::string> CheckDownloadedBytes(std::span<const uint8_t> data, const DownloadItem& item);
std::optional<std::string> CheckDownloadedFile(const std::string& path, const DownloadItem& item);
// The same for a body measured while it arrived: its size and MD5 hex text ("" when not hashed).
std::optional<std::string> CheckDownloadedDigest(uint64_t size, const std::string& md5,
                                                 const DownloadItem& item);

// The setting that holds the catalogue's public key ("" = signatures not checked).
inline constexpr const char* kResMapPublicKeySetting = "res_map_public_key";
inline constexpr const char* kResMapSignatureName = "res_map.txt.sig";

// The public key of the settings, or "" when none is set.
std::string CataloguePublicKey();
inline constexpr const char* kAllowUnsignedSetting = "allow_unsigned_content";
// Whether a downloaded resource map is taken without a signature when no public key is set (the setting
// allow_unsigned_content; mrv script, test, run --src and play --src turn it on).
bool AllowUnsignedContent();
// Why a downloaded resource map is refused before it is fetched: no key and unsigned content not allowed;
// "" when it may be fetched.
std::string UnsignedContentRefusal();
// Logs once per process that catalogue signatures are not checked when no key is set.
void NoteCatalogueCheckMode();

// None when `signature` is a valid Ed25519 signature of `data` under `publicKey`; otherwise the reason.
// Key and signature in any of the text forms of util/signature.h (as `mrv keygen` and `mrv pack --sign-key`
// write them: Base64 public key, Base64 signature line).
std::optional<std::string> VerifyCatalogue(std::span<const uint8_t> data, std::span<const uint8_t> signature,
                                           std::string_view publicKey);

}  // namespace mrv
