#include "util/signature.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/base64.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) {
    return {s.begin(), s.end()};
}

TEST(Signature, SignedBytesVerifyAndAnyChangeFails) {
    auto pair = mrv::GenerateSigningKeyPair();
    ASSERT_TRUE(pair);
    EXPECT_NE(pair->privateKeyPem.find("-----BEGIN PRIVATE KEY-----"), std::string::npos);
    EXPECT_EQ(mrv::PublicKeyOf(pair->privateKeyPem), pair->publicKey);
    auto raw = mrv::Base64Decode(pair->publicKey);
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->size(), 32u);

    auto data = Bytes("a.assetbundle,0123,10,0\nb.assetbundle,4567,20,1\n");
    auto text = mrv::SignToText(pair->privateKeyPem, data);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->back(), '\n');
    auto sigText = Bytes(*text);
    EXPECT_TRUE(mrv::VerifyBytes(pair->publicKey, data, sigText));
    auto sigRaw = mrv::SignBytes(pair->privateKeyPem, data);
    ASSERT_TRUE(sigRaw);
    EXPECT_TRUE(mrv::VerifyBytes(pair->publicKey, data, *sigRaw));

    std::string error;
    auto changed = data;
    changed[5] ^= 1;
    EXPECT_FALSE(mrv::VerifyBytes(pair->publicKey, changed, sigText, &error));
    EXPECT_EQ(error, "the signature does not match");
    auto truncated = std::vector<uint8_t>(data.begin(), data.end() - 1);
    EXPECT_FALSE(mrv::VerifyBytes(pair->publicKey, truncated, *sigRaw));
    auto badSig = *sigRaw;
    badSig[0] ^= 0x80;
    EXPECT_FALSE(mrv::VerifyBytes(pair->publicKey, data, badSig));

    auto other = mrv::GenerateSigningKeyPair();
    ASSERT_TRUE(other);
    EXPECT_FALSE(mrv::VerifyBytes(other->publicKey, data, sigText));
}

TEST(Signature, MalformedKeysAndSignaturesAreErrors) {
    auto pair = mrv::GenerateSigningKeyPair();
    ASSERT_TRUE(pair);
    auto data = Bytes("x");
    auto sig = *mrv::SignBytes(pair->privateKeyPem, data);
    std::string error;
    for (std::string key :
         {"", "not base64 !!", "AAAA", "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----"}) {
        EXPECT_FALSE(mrv::VerifyBytes(key, data, sig, &error)) << key;
        EXPECT_EQ(error.rfind("the public key cannot be read", 0), 0u) << error;
    }
    EXPECT_FALSE(mrv::VerifyBytes(pair->publicKey, data, Bytes("short"), &error));
    EXPECT_EQ(error, "the signature is not 64 bytes");
    EXPECT_FALSE(mrv::VerifyBytes(pair->publicKey, data, {}, &error));
    EXPECT_FALSE(mrv::SignBytes("garbage", data, &error));
    EXPECT_FALSE(mrv::PublicKeyOf(pair->publicKey));
}

}  // namespace
