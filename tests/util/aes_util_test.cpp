#include "util/aes_util.h"

#include <gtest/gtest.h>

#include "util/base64.h"

namespace {

std::vector<uint8_t> Hex(const std::string& h) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> B(const std::string& s) {
    return {s.begin(), s.end()};
}

// Expected values computed once, outside this code, from the definition of the derivation:
//
//   import hashlib, base64
//   def pdb(pw, salt, it, n):
//       base = hashlib.sha1(pw.encode('utf-8') + salt).digest()
//       for _ in range(it - 2):
//           base = hashlib.sha1(base).digest()
//       out = b''; k = 0
//       while len(out) < n:
//           out += hashlib.sha1(base).digest() if k == 0 else hashlib.sha1(str(k).encode() + base).digest()
//           k += 1
//       return out[:n]
//   salt = base64.b64decode("rLRh9VdNloAsa0gia3wE+Q==")      # the "aes_salt_base64" setting
//   print(pdb("mrv-key", salt, 100, 32).hex())
//   print(pdb("pässwörd", bytes(range(16)), 100, 64).hex())
//
// and the ciphertexts with the openssl program from that key and the "aes_iv_base64" setting:
//   printf 'hello, 世界' | openssl enc -aes-256-cbc -K <key> -iv <iv> | base64
constexpr const char* kMrvKey = "e60d73b375d427bfc68f9a7666cb9ff4c0ce45dfa3fe62d56a9ee7c71e7dfd56";
constexpr const char* kLongOutput =
    "7d76134724facbe440e7fc612a26aed081e59beb54298acee6e419b51a3468f831c2e5f57afbc266dac3ef0ca1a7a853"
    "0db6698aea0973b669b6e9576ac90091";

TEST(PasswordDeriveBytes, MatchesIndependentVectors) {
    const auto salt = mrv::Base64Decode("rLRh9VdNloAsa0gia3wE+Q==");
    ASSERT_TRUE(salt);
    EXPECT_EQ(mrv::PasswordDeriveBytes("mrv-key", *salt, 100, 32), Hex(kMrvKey));
    std::vector<uint8_t> counting(16);
    for (int i = 0; i < 16; ++i) counting[i] = static_cast<uint8_t>(i);
    // Three output blocks: "1" and "2" prefixes after block 0.
    EXPECT_EQ(mrv::PasswordDeriveBytes("p\xC3\xA4ssw\xC3\xB6rd", counting, 100, 64), Hex(kLongOutput));
    EXPECT_THROW(mrv::PasswordDeriveBytes("x", counting, 1, 32), std::invalid_argument);
}

// NIST SP 800-38A F.2.5 (CBC-AES256.Encrypt); PKCS#7 adds one block of padding after the four.
TEST(Aes256Cbc, NistVector) {
    const auto key = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto iv = Hex("000102030405060708090a0b0c0d0e0f");
    const auto plain =
        Hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
            "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    const auto expected =
        Hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
            "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
    const auto cipher = mrv::Aes256CbcEncrypt(std::span<const uint8_t, 32>(key.data(), 32),
                                              std::span<const uint8_t, 16>(iv.data(), 16), plain);
    ASSERT_EQ(cipher.size(), 80u);
    EXPECT_EQ(std::vector<uint8_t>(cipher.begin(), cipher.begin() + 64), expected);
    EXPECT_EQ(mrv::Aes256CbcDecrypt(std::span<const uint8_t, 32>(key.data(), 32),
                                    std::span<const uint8_t, 16>(iv.data(), 16), cipher),
              plain);
}

TEST(AESUtil, KnownCiphertexts) {
    EXPECT_EQ(AESUtil::AESEncrypt(std::string_view("hello, \xE4\xB8\x96\xE7\x95\x8C"), "mrv-key"),
              "An746dbm1RH7mfUMtZlMgg==");
    EXPECT_EQ(AESUtil::AESEncrypt(std::string_view("xxxxxxxxxxxxxxxx"), "mrv-key"),
              "aCUBsvfPnaNNmJ7OVYlijUOKm6pR+JtZxDLlrIpmZpg=");
    EXPECT_EQ(AESUtil::AESDecrypt(std::string_view("An746dbm1RH7mfUMtZlMgg=="), "mrv-key"),
              "hello, \xE4\xB8\x96\xE7\x95\x8C");
}

TEST(AESUtil, RoundTrips) {
    for (const std::string& s :
         {std::string("a"), std::string(15, 'b'), std::string(16, 'c'), std::string(1000, 'd'),
          std::string("\0\x01\x02", 3), std::string("密码 😀")}) {
        EXPECT_EQ(AESUtil::AESDecrypt(AESUtil::AESEncrypt(std::string_view(s), "k"), "k"), s);
        const auto cipher = AESUtil::AESEncrypt(B(s), "another key");
        EXPECT_EQ(cipher.size() % 16, 0u);
        EXPECT_GT(cipher.size(), s.size());
        EXPECT_EQ(AESUtil::AESDecrypt(cipher, "another key"), B(s));
    }
}

TEST(AESUtil, ArgumentErrorsCarryTheirMessages) {
    auto message = [](auto f) -> std::string {
        try {
            f();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return "(no error)";
    };
    EXPECT_EQ(message([] { AESUtil::AESEncrypt(std::string_view(""), "k"); }), "明文不得为空");
    EXPECT_EQ(message([] { AESUtil::AESEncrypt(std::vector<uint8_t>{}, "k"); }), "明文不得为空");
    EXPECT_EQ(message([] { AESUtil::AESDecrypt(std::vector<uint8_t>{}, "k"); }), "密文不得为空");
    EXPECT_EQ(message([] { AESUtil::AESDecrypt(std::string_view(""), "k"); }), "密文不得为空");
    EXPECT_EQ(message([] { AESUtil::AESEncrypt(std::string_view("x"), ""); }), "密钥不得为空");
    EXPECT_EQ(message([] { AESUtil::AESDecrypt(B("0123456789abcdef"), ""); }), "密钥不得为空");
    // Empty input is reported before an empty key.
    EXPECT_EQ(message([] { AESUtil::AESEncrypt(std::string_view(""), ""); }), "明文不得为空");
}

TEST(AESUtil, WrongKeyOrDamagedCiphertextFails) {
    const auto cipher = AESUtil::AESEncrypt(B("some secret text"), "right");
    // A wrong key almost always breaks the padding; when it happens not to, the text still differs.
    try {
        EXPECT_NE(AESUtil::AESDecrypt(cipher, "wrong"), B("some secret text"));
    } catch (const std::runtime_error&) {
    }
    auto cut = cipher;
    cut.pop_back();
    EXPECT_THROW(AESUtil::AESDecrypt(cut, "right"), std::runtime_error);
    EXPECT_THROW(AESUtil::AESDecrypt(std::string_view("***"), "right"), std::runtime_error);
}

TEST(Base64, RoundTripAndRejects) {
    EXPECT_EQ(mrv::Base64Encode(B("")), "");
    EXPECT_EQ(mrv::Base64Encode(B("f")), "Zg==");
    EXPECT_EQ(mrv::Base64Encode(B("fo")), "Zm8=");
    EXPECT_EQ(mrv::Base64Encode(B("foobar")), "Zm9vYmFy");
    EXPECT_EQ(mrv::Base64Decode("Zm9v\nYmE="), B("fooba"));
    for (const char* bad : {"Zg=", "Z===", "Zm=v", "Zg==Zg==", "Zm9*"})
        EXPECT_EQ(mrv::Base64Decode(bad), std::nullopt) << bad;
}

}  // namespace
