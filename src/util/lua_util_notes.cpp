// The reference's sentences, parameter names and examples for the data utilities.
#include "util/lua_util_notes.h"

#include "binding/binding.h"
#include "util/aes_util.h"
#include "util/async_io_task.h"
#include "util/hash_util.h"
#include "util/pack_tool.h"
#include "util/qvmod_json.h"
#include "util/qvmod_json_extensions.h"

namespace mrv {

// Every chain repeats a class name and type that RegisterUtil registers, and attaches text to
// members by the names Lua sees. Those names are plain strings, so the compiler cannot notice one
// that differs from its registration; a renamed member has to be changed in both places. P lists
// the arguments in the order a script passes them, and the sentence after it describes the result.
// The handle that Read and Write return is not covered here, because its notes stand with its
// registration in RegisterFiles.
void NoteUtil(binding::Registry& r) {
    using P = std::vector<std::string>;
    // The example waits for the write before it starts the read, since nothing else orders the two
    // operations on the same path. Its empty loops do end: every look at isDone polls the future
    // again while the worker runs on its own thread. It uses both the isDone property and the
    // IsDone method, which call the same function.
    r.Class<AsyncIOTask>("AsyncIOTask")
        .Note("new", "A file worker.")
        .Note("Read", "Reads the whole file on a worker thread.", P{"path"}, "a handle to poll.")
        .Note("Write",
              "Replaces the file's content with bytes on a worker thread; the file appears whole or not at "
              "all, the "
              "folder must exist.",
              P{"path", "bytes"}, "a handle to poll.")
        .Example(R"(local io = CS.AsyncIOTask()
local path = os.tmpname()
local w = io:Write(path, CS.Bytes("saved"))
while not w.isDone do end  -- in a game: poll once a frame
assert(w.error == "")
local rd = io:Read(path)
while not rd:IsDone() do end
assert(rd.bytes == "saved")
os.remove(path))");

    // One note serves both Get overloads, hence the neutral parameter name data. A SHA-1 digest
    // has 20 bytes and each byte takes two digits, which gives the 40. The empty text for nil in
    // ToHexString comes from the lambda in RegisterFiles, so it holds for calls from Lua.
    r.Class<HashUtil>("HashUtil")
        .Note("GetHashByFilePath", "The SHA-1 of a file; a file that cannot be read is an error.", P{"path"},
              "40 lower-case hex digits.")
        .Note("Get", "The SHA-1 of a text's UTF-8 bytes, or of bytes (CS.Bytes).", P{"data"},
              "40 lower-case hex digits.")
        .Note("ToHexString", "Bytes as lower-case hex digits.", P{"bytes"}, "\"\" for nil or no bytes.");

    // A nil from jsonDecode is ambiguous, because the text null also decodes to nil;
    // lastDecodeSuccessful tells the two apart. In the example, items has length 2 and 2 entries
    // and is written as an array, while the table around it has length 0 and becomes an object, so
    // items[1] works after decoding. The function print makes ReadJson throw, which the binding
    // turns into nil. The token and capacity notes hold the values as literal text and do not
    // follow a change of the constants.
    r.Class<QvModJSON>("QvModJSON")
        .Note(
            "jsonDecode",
            "Parses one JSON value from the start of the text (text after it is ignored); objects and arrays "
            "become tables, null nil.",
            P{"json"}, "the value, or nil on failure (see getLastErrorIndex).")
        .Note("jsonEncode",
              "Writes a Lua value as JSON: a sequence as an array, any other table as an object with text "
              "keys.",
              P{"value"}, "the text, or nil for what JSON cannot hold (a function, a cycle, NaN).")
        .Note("lastDecodeSuccessful", "Whether the last jsonDecode on this thread succeeded.")
        .Note("getLastErrorIndex", "Where the last jsonDecode failed.", {}, "the offset, -1 after a success.")
        .Note("getLastErrorSnippet", "The text around the last failure (5 characters before, 15 after).", {},
              "\"\" after a success.")
        .Note("TOKEN_NONE", "0.")
        .Note("TOKEN_CURLY_OPEN", "1.")
        .Note("TOKEN_CURLY_CLOSE", "2.")
        .Note("TOKEN_SQUARED_OPEN", "3.")
        .Note("TOKEN_SQUARED_CLOSE", "4.")
        .Note("TOKEN_COLON", "5.")
        .Note("TOKEN_COMMA", "6.")
        .Note("TOKEN_STRING", "7.")
        .Note("TOKEN_NUMBER", "8.")
        .Note("TOKEN_TRUE", "9.")
        .Note("TOKEN_FALSE", "10.")
        .Note("TOKEN_NULL", "11.")
        .Note("BUILDER_CAPACITY", "2000.")
        .Example(R"(local J = CS.QvModJSON
local v = J.jsonDecode('{"name": "hero", "hp": [10, 20.5], "guild": null}')
assert(v.name == "hero" and v.hp[2] == 20.5 and v.guild == nil)
assert(J.jsonDecode('[1, 2,') == nil and not J.lastDecodeSuccessful())
assert(J.getLastErrorIndex() >= 0)
local text = J.jsonEncode({ level = 3, items = { "sword", "shield" } })
assert(J.jsonDecode(text).items[1] == "sword")
assert(J.jsonEncode({ f = print }) == nil))");

    // The directions fail differently: toJson raises an error for a value that is not a table,
    // while the decoders return nil for JSON of the wrong kind, such as "[1]" given to
    // hashtableFromJson. An empty table is read as an object, so toJson({}) gives text that
    // arrayListFromJson answers with nil.
    r.Class<QvModJSONExtensions>("QvModJSONExtensions")
        .Summary("One-call conversions between tables and JSON text.")
        .Note("toJson", "A table as JSON text; anything else is an error.", P{"table"},
              "the text, or nil when it cannot be written.")
        .Note("arrayListFromJson", "Decodes a JSON array.", P{"json"},
              "a sequence, or nil for any other text.")
        .Note("hashtableFromJson", "Decodes a JSON object.", P{"json"},
              "a table, or nil for any other text.");

    // The scrambling example depends on the build settings: the 64 zero bytes change only if some
    // configured position is below 64 and its key byte differs from the character combined with
    // it. The second call restores the text because it applies the same two XORs again.
    r.Class<PackTool>("PackTool")
        .Note(
            "SimpleEncrypt",
            "Scrambles or unscrambles the bytes at the eight scrambler positions (its own inverse); shorter "
            "arrays stay as they are.",
            P{"bytes", "isEncrypt"}, "the changed copy.")
        .Note("GetNewByte", "Scrambles the one byte at index (unchanged outside the array).",
              P{"bytes", "index", "isEncrypt"}, "the changed copy.")
        .Note("GetNewByteKey",
              "The scrambler's key byte of a position (the default key for other positions).", P{"index"})
        .Note("EncryptAllFiles", "Scrambles every \"*.assetbundle\" under the folder in place.", P{"path"},
              "false (logged) at the first failure.")
        .Note("Compress", "GZip of the bytes.", P{"bytes"}, "the compressed bytes.")
        .Note("Decompress",
              "Inflates GZip bytes (members in a row); bad data or too much output is an error.", P{"bytes"},
              "the bytes.")
        .Note("CompressString", "Base64 of the GZip of the text's UTF-8 bytes.", P{"text"})
        .Note("DecompressString", "The reverse of CompressString; bad Base64 or GZip is an error.", P{"text"})
        .Note("CompressAllFiles", "Replaces every file under the folder by CompressString of its text.",
              P{"path"}, "false (logged) on failure.")
        .Note("AddByteToBeginning", "The bytes with one byte (0..255) put in front.", P{"bytes", "byte"})
        .Note(
            "CopyDirectory",
            "Copies a folder tree; an existing file is replaced only with overwrite; a missing source copies "
            "nothing.",
            P{"source", "destination", "overwrite"}, "false at the first failure.")
        .Note("CopyAssetBundleDirectory",
              "As CopyDirectory, only files ending \".assetbundle\", \".mp4\", channel, "
              "\"package_name.bytes\" or "
              "\"assetbundls_size.bytes\".",
              P{"source", "destination", "overwrite", "channel"}, "false at the first failure.")
        .Example(R"(local P = CS.PackTool
local packed = P.CompressString("hello hello hello")
assert(P.DecompressString(packed) == "hello hello hello")
local plain = string.rep("\0", 64)
local scrambled = P.SimpleEncrypt(CS.Bytes(plain), true)
assert(scrambled ~= plain and P.SimpleEncrypt(CS.Bytes(scrambled), false) == plain))");

    // Data has to be decrypted in the form in which it was encrypted: the Base64 text goes back as
    // a plain string, encrypted bytes go back through CS.Bytes. The functions are called with a
    // dot, having no object, which is also why pcall can take AESEncrypt directly, followed by its
    // arguments.
    r.Class<AESUtil>("AESUtil")
        .Note("AESEncrypt",
              "Encrypts text (giving Base64) or bytes (CS.Bytes, giving bytes) under a key derived from the "
              "key "
              "text; empty input or key is an error.",
              P{"data", "key"})
        .Note("AESDecrypt",
              "Decrypts what AESEncrypt gave with the same key; a wrong key or bad data is an error.",
              P{"data", "key"})
        .Example(R"(local secret = CS.AESUtil.AESEncrypt("gold=100", "my key")
assert(secret ~= "gold=100" and CS.AESUtil.AESDecrypt(secret, "my key") == "gold=100")
assert(not pcall(CS.AESUtil.AESEncrypt, "", "my key")))");
}

}  // namespace mrv
