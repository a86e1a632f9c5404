// The data utilities as the scripts use them.
#include "util/lua_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "binding/binding.h"
#include "support/lua_env_test.h"
#include "util/hash_util.h"

namespace {

class UtilExports : public mrv::test::LuaEnvTest {
  protected:
    // Registers the utilities on the fixture's registry and then installs it; the scripts below
    // reach them through the CS table.
    UtilExports() {
        mrv::RegisterUtil(reg);
        Install();
    }
};

TEST_F(UtilExports, JsonHashAesAndPacking) {
    // The raw string passes backslashes to Lua untouched, so '\0\1' is two bytes by Lua's own
    // escapes. Results stay in globals for the expressions evaluated below.
    env.DoString(R"(
        v = CS.QvModJSON.jsonDecode('{"a":[1,2.5,"x"],"b":{"c":true},"n":null}')
        text = CS.QvModJSON.jsonEncode({list = {1, 2}, name = 'é'})
        bad = CS.QvModJSON.jsonDecode('{"a":')
        cipher = CS.AESUtil.AESEncrypt('secret text', 'key')
        plain = CS.AESUtil.AESDecrypt(cipher, 'key')
        rawCipher = CS.AESUtil.AESEncrypt(CS.Bytes('\0\1'), 'key')
        rawPlain = CS.AESUtil.AESDecrypt(CS.Bytes(rawCipher), 'key')
        packed = CS.PackTool.CompressString('hello hello hello')
        scrambled = CS.PackTool.SimpleEncrypt(string.rep('\0', 64), true)
    )");
    // Results are compared as text, so nil and booleans appear as words. Order matters: the two
    // rows on the error state describe the failed decode of `bad`, so they must stay above the
    // hashtableFromJson row, which decodes another text. rawCipher is 16 bytes long because two
    // bytes of input are padded to one AES block.
    const struct {
        const char* expr;
        const char* expected;
    } cases[] = {
        {"v.a[1] + v.a[2]", "3.5"},
        {"v.a[3]", "x"},
        {"v.b.c", "true"},
        {"v.n", "nil"},
        {"text", R"({"list":[1,2],"name":"\u00e9"})"},
        {"bad", "nil"},
        {"CS.QvModJSON.lastDecodeSuccessful()", "false"},
        {"CS.QvModJSON.getLastErrorIndex() > 0", "true"},
        {"CS.QvModJSONExtensions.hashtableFromJson('[1]')", "nil"},
        {"#CS.QvModJSONExtensions.arrayListFromJson('[1,2,3]')", "3"},
        {"CS.HashUtil.Get('')", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"CS.HashUtil.ToHexString('\\10\\255')", "0aff"},
        {"plain", "secret text"},
        {"rawPlain == '\\0\\1'", "true"},
        {"#rawCipher", "16"},
        {"CS.PackTool.DecompressString(packed)", "hello hello hello"},
        {"CS.PackTool.SimpleEncrypt(scrambled, false) == string.rep('\\0', 64)", "true"},
        {"#CS.PackTool.AddByteToBeginning('ab', 7)", "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(Eval(c.expr), c.expected);
    }
    // Searching for the message instead of comparing the whole error allows for text that the
    // script layer puts around it.
    EXPECT_NE(ErrorOf("CS.AESUtil.AESEncrypt('', 'key')").find("明文不得为空"), std::string::npos);
    EXPECT_NE(ErrorOf("CS.AESUtil.AESEncrypt('x', '')").find("密钥不得为空"), std::string::npos);
    EXPECT_NE(ErrorOf("CS.AESUtil.AESDecrypt(cipher, 'other key')"), "(no error)");
    EXPECT_NE(ErrorOf("CS.PackTool.DecompressString('not base64!')"), "(no error)");
    // A value JSON cannot hold encodes to none rather than raising.
    EXPECT_EQ(ErrorOf("t = {} t.t = t assert(CS.QvModJSON.jsonEncode(t) == nil)"), "(no error)");
}

TEST_F(UtilExports, AsyncReadsArePolledOnTheMainThread) {
    // The process id in the name keeps test runs going on at the same time from sharing this file.
    auto file = std::filesystem::temp_directory_path() / ("mrv_lua_util_" + std::to_string(::getpid()));
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the script starts reading it.
    std::ofstream(file, std::ios::binary) << "content";
    env.Global().Set("path", file.string());
    env.DoString("io = CS.AsyncIOTask() h = io:Read(path) missing = io:Read(path .. '.none')");
    // Waits for at most 500 rounds of 2 ms, about a second, and leaves early once both reads are
    // done. A read that never ends thus shows up as failed checks below, not as a hang.
    for (int i = 0; i < 500 && (Eval("h.isDone") != "true" || Eval("missing.isDone") != "true"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(Eval("h.bytes"), "content");
    EXPECT_EQ(Eval("h.error"), "");
    // A failed read still becomes done, with no bytes and a non-empty error, so a script has to
    // look at the error after isDone.
    EXPECT_EQ(Eval("missing.bytes"), "nil");
    EXPECT_NE(Eval("missing.error"), "");
    EXPECT_EQ(Eval("CS.HashUtil.GetHashByFilePath(path)"), HashUtil::Get(std::string_view("content")));
    std::filesystem::remove(file);
}

}  // namespace
