// Size and MD5 of downloads against the resource map; the catalogue signature.
#include "update/content_check.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <filesystem>
#include <fstream>

#include "assetbundles/download_item.h"
#include "util/base64.h"
#include "util/signature.h"

namespace {

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

// The checks return something truthy for a refusal, so EXPECT_FALSE means the bytes were accepted.
// "hello" is five bytes and the literal is its MD5; each refusal below spoils one of size, digest
// or content and keeps the rest right.
TEST(ContentCheck, SizeAndMd5) {
    auto data = Bytes("hello");
    const std::string md5 = "5d41402abc4b2a76b9719d911017c592";
    EXPECT_EQ(mrv::Md5Hex(data), md5);
    EXPECT_FALSE(mrv::CheckDownloadedBytes(data, DownloadItem("f", md5, 5, 0)));
    // Digests compare without regard to letter case, so a map written with upper-case hex still
    // matches.
    EXPECT_FALSE(
        mrv::CheckDownloadedBytes(data, DownloadItem("f", "5D41402ABC4B2A76B9719D911017C592", 5, 0)));
    EXPECT_TRUE(mrv::CheckDownloadedBytes(data, DownloadItem("f", md5, 4, 0)));  // truncated or longer
    EXPECT_TRUE(mrv::CheckDownloadedBytes(Bytes("hellp"), DownloadItem("f", md5, 5, 0)));  // changed
    EXPECT_TRUE(mrv::CheckDownloadedBytes(data, DownloadItem("f", "", 5, 0)));  // no digest: never trusted
    // A negative size is refused even though its absolute value and the digest both fit.
    EXPECT_TRUE(mrv::CheckDownloadedBytes(data, DownloadItem("f", md5, -5, 0)));

    auto path = (std::filesystem::temp_directory_path() / "mrv_content_check.bin").string();
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the check below reads it.
    std::ofstream(path, std::ios::binary) << "hello";
    EXPECT_FALSE(mrv::CheckDownloadedFile(path, DownloadItem("f", md5, 5, 0)));
    EXPECT_TRUE(mrv::CheckDownloadedFile(path, DownloadItem("f", md5, 6, 0)));
    std::filesystem::remove(path);
    // With the file gone the check reports an error, so a missing download can't pass for a good
    // one.
    EXPECT_TRUE(mrv::CheckDownloadedFile(path, DownloadItem("f", md5, 5, 0)));
}

// A fresh Ed25519 key pair for each instance. The struct owns the key and frees it in its
// destructor, so instances are used in place and not copied: two copies would free the same
// pointer.
struct KeyPair {
    EVP_PKEY* key = nullptr;
    KeyPair() {
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        EVP_PKEY_keygen_init(ctx);
        EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~KeyPair() { EVP_PKEY_free(key); }
    // Ed25519 hashes internally, so no digest is named and the whole message goes through the
    // one-shot EVP_DigestSign call. Its signatures are 64 bytes long, which is why the buffer has
    // that fixed size.
    std::vector<uint8_t> Sign(const std::vector<uint8_t>& data) const {
        std::vector<uint8_t> sig(64);
        size_t n = sig.size();
        EVP_MD_CTX* c = EVP_MD_CTX_new();
        EVP_DigestSignInit(c, nullptr, nullptr, nullptr, key);
        EVP_DigestSign(c, sig.data(), &n, data.data(), data.size());
        EVP_MD_CTX_free(c);
        return sig;
    }
    std::vector<uint8_t> RawPublic() const {
        std::vector<uint8_t> raw(32);
        size_t n = raw.size();
        EVP_PKEY_get_raw_public_key(key, raw.data(), &n);
        return raw;
    }
    // BIO_get_mem_data hands out a pointer into the BIO's own buffer, so the text is copied into
    // the string before BIO_free releases it.
    std::string Pem() const {
        BIO* bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, key);
        char* p = nullptr;
        long n = BIO_get_mem_data(bio, &p);
        std::string s(p, static_cast<size_t>(n));
        BIO_free(bio);
        return s;
    }
};

TEST(CatalogueSignature, AcceptsOnlyTheRightKeyAndBytes) {
    KeyPair mine, other;
    auto map = Bytes("a,00112233445566778899aabbccddeeff,10,0\n");
    auto sig = mine.Sign(map);
    std::string b64 = mrv::Base64Encode(mine.RawPublic());
    // One public key in three spellings: base64 of the 32 raw bytes, a PEM block, and base64 with
    // white space around it. All must verify the same raw signature.
    for (const std::string& key : {b64, mine.Pem(), "  " + b64 + "\n"})
        EXPECT_FALSE(mrv::VerifyCatalogue(map, sig, key)) << key;
    // The signature may also come as base64 text with a line end, not only as 64 raw bytes.
    auto sigText = mrv::Base64Encode(sig) + "\n";
    EXPECT_FALSE(mrv::VerifyCatalogue(map, Bytes(sigText), b64));

    EXPECT_TRUE(mrv::VerifyCatalogue(map, other.Sign(map), b64));  // signed with another key
    auto changed = map;
    changed[0] = 'b';
    EXPECT_TRUE(mrv::VerifyCatalogue(changed, sig, b64));  // changed after signing
    EXPECT_TRUE(mrv::VerifyCatalogue(map, {}, b64));       // no signature
    EXPECT_TRUE(mrv::VerifyCatalogue(map, Bytes("garbage"), b64));
    EXPECT_TRUE(mrv::VerifyCatalogue(map, sig, "not a key"));
}

}  // namespace

namespace {

// What `mrv keygen` and `mrv pack --sign-key` write is what the updater accepts.
TEST(CatalogueSignature, AcceptsTheSigningToolsForms) {
    auto pair = mrv::GenerateSigningKeyPair();
    ASSERT_TRUE(pair);
    auto map = Bytes("a,00112233445566778899aabbccddeeff,10,0\n");
    auto text = mrv::SignToText(pair->privateKeyPem, map);
    ASSERT_TRUE(text);
    EXPECT_FALSE(mrv::VerifyCatalogue(map, Bytes(*text), pair->publicKey + "\n"));
    // Turns the final newline into a space, so the length stays the same and only the last byte
    // differs. The signature covers the line end too.
    map.back() = ' ';
    EXPECT_TRUE(mrv::VerifyCatalogue(map, Bytes(*text), pair->publicKey));
}

}  // namespace
