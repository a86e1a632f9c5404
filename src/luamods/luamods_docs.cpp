// The hand-written part of docs/lua-api.md: the native modules. Keep it beside the modules it describes.
#include "luamods/luamods.h"

namespace luamods {

namespace {

// The raw literal keeps line breaks, quotes and backslashes as typed, so the Markdown needs no
// escapes; the text itself must not contain a closing parenthesis directly followed by a double
// quote, which would end it early. It starts with a level-two heading because it is one section of
// a larger page. Limits quoted here are typed by hand and have to follow the code: the message
// depth of 64 is kMaxDepth in pb.cpp, and the pack items and sizes are those NextItem accepts in
// pack.cpp.
const char kModules[] = R"(## Native modules

Three native modules are built into every environment; scripts reach them with `require`. Bad arguments
are Lua errors with a message; bad outside data (JSON text, message bytes) fails cleanly, never crashes.

### require "pack"

Binary packing of numbers and strings for protocol code.

- `pack.pack(fmt, ...) -> string`
- `pack.unpack(fmt, data [, pos]) -> values..., next position` (`pos` starts at 1)
- `pack.size(fmt) -> integer`: byte size of a format without strings

Format items (spaces are ignored): `<` little endian (the default) and `>` big endian for what follows;
`i1 i2 i4 i8` signed and `u1 u2 u4 u8` unsigned integers; `f` 32-bit float, `d` 64-bit double;
`s1 s2 s4` a string preceded by its length as an unsigned integer of 1, 2 or 4 bytes. A value that does not
fit its item, and data too short for the format, are errors. `u8` keeps the bit pattern (values above the
signed range read back negative).

### require "rapidjson"

JSON text to and from Lua values.

- `rapidjson.encode(value [, {pretty = true}]) -> text`: an error for values JSON cannot hold (functions,
  non-finite numbers, non-text keys, cycles and nesting deeper than 128)
- `rapidjson.decode(text) -> value` or `nil, message` for text that is not JSON (the message gives the byte
  offset) or nests deeper than 128
- `rapidjson.null`: the JSON null (decoded nulls are this value, so arrays keep their length)
- `rapidjson.object([t])`, `rapidjson.array([t])`: mark `t` (or a new table) as a JSON object or array

A table is an array when its keys are exactly 1..n, an object otherwise; an unmarked empty table is an
object. Decoded objects and arrays carry the marks, so they encode back to the same kind. Integers stay
integers.

### require "pb"

Protocol buffer messages to and from Lua tables, on dynamic messages.

- `pb.load(descriptorSetBytes) -> true` or `false, message`: adds the files of a serialized
  `FileDescriptorSet` (as `protoc --descriptor_set_out --include_imports` writes it); files already loaded
  are skipped
- `pb.encode(typeName, table) -> bytes`
- `pb.decode(typeName, bytes) -> table`
- `pb.type(typeName) -> boolean`: whether the message type is known

Tables use the field names. Integers of every width are Lua integers (`uint64` keeps its bit pattern),
enums are numbers (a value name is accepted when encoding), `bytes` and `string` are Lua strings, nested
messages are tables, repeated fields are sequences and map fields are tables. Decoding gives every singular
scalar field (its default when absent), repeated fields as sequences (empty when absent) and the sub-messages
that are present. Unknown types, values of the wrong type, messages nested deeper than 64 and malformed bytes
are Lua errors.
)";

}  // namespace

// The view points straight at the static array, so it stays valid for the whole run and the caller
// has nothing to free. Its length is found by scanning to the terminating zero, so a zero byte
// inside the text would cut it short.
std::string_view ModulesMarkdown() {
    return kModules;
}

}  // namespace luamods
