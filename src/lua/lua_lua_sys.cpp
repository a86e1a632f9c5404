// CS.Sys.*: the rest of the language's library the scripts use: a memory stream with little-endian byte
// readers and writers, a list of 32-bit integers, enumerators (also runnable as frame tasks), a list and
// a dictionary of any values, and the binding flags of reflection calls.
#include "binding/binding.h"
#include "engine/base/debug.h"
#include "lua/lua_lua_helper_calls.h"
#include "lua/script_containers.h"
#include "lua/script_enumerator.h"
#include "lua/sys_streams.h"

namespace luahelper {

namespace {

using binding::Bytes;
using binding::LuaRef;
using scriptc::ScriptEnumerator;
using P = std::vector<std::string>;
using Stream = std::shared_ptr<sys::MemoryStream>;

// A list and a dictionary that take any value.
struct ObjectList : scriptc::ScriptList {
    // The constructor fixes the element type as "Object", so a script creates the list with no
    // arguments; the registration below offers just that form.
    ObjectList() : ScriptList("Object") {}
};
// Adds no state or methods to the base. It is a C++ type of its own so that the registry can list
// it under its own Lua name, while code that takes a ScriptDictionary still accepts it.
struct ObjectTable : scriptc::ScriptDictionary {
    ObjectTable() : ScriptDictionary("Object", "Object") {}
};

// Apart from Default, each value is a single bit, so flags combine by or: Instance and Public
// together make 4 + 16 = 20. The numbers are written out because they don't simply double from row
// to row: FlattenHierarchy is 64 and InvokeMethod is 256, with 128 left out. A new flag needs a
// free bit of its own and a row in kFlags.
enum class BindingFlags {
    Default = 0,
    IgnoreCase = 1,
    DeclaredOnly = 2,
    Instance = 4,
    Static = 8,
    Public = 16,
    NonPublic = 32,
    FlattenHierarchy = 64,
    InvokeMethod = 256,
    CreateInstance = 512,
    GetField = 1024,
    SetField = 2048,
    GetProperty = 4096,
    SetProperty = 8192,
};
// Pairs each flag with the name Lua sees. The compiler doesn't check this table against the enum,
// so a flag added there without a row here has no name in scripts.
constexpr binding::EnumName<BindingFlags> kFlags[] = {
    {"Default", BindingFlags::Default},
    {"IgnoreCase", BindingFlags::IgnoreCase},
    {"DeclaredOnly", BindingFlags::DeclaredOnly},
    {"Instance", BindingFlags::Instance},
    {"Static", BindingFlags::Static},
    {"Public", BindingFlags::Public},
    {"NonPublic", BindingFlags::NonPublic},
    {"FlattenHierarchy", BindingFlags::FlattenHierarchy},
    {"InvokeMethod", BindingFlags::InvokeMethod},
    {"CreateInstance", BindingFlags::CreateInstance},
    {"GetField", BindingFlags::GetField},
    {"SetField", BindingFlags::SetField},
    {"GetProperty", BindingFlags::GetProperty},
    {"SetProperty", BindingFlags::SetProperty},
};
// The origins that MemoryStream.Seek measures from. In a stream of 10 bytes with the position at
// 4, an offset of 2 leads to 2 from Begin and to 6 from Current, and an offset of -3 from End
// leads to 7.
constexpr binding::EnumName<sys::SeekOrigin> kOrigins[] = {
    {"Begin", sys::SeekOrigin::Begin}, {"Current", sys::SeekOrigin::Current}, {"End", sys::SeekOrigin::End}};

// Takes the vector by value, so the enumerator owns its own items: a caller's temporary list is
// moved in, and a container's items are copied. Adding to or removing from the container during a
// walk therefore doesn't disturb it. The copy is shallow: a Lua table among the items is still the
// same table.
std::shared_ptr<ScriptEnumerator> Over(std::vector<LuaRef> items) {
    return std::make_shared<ScriptEnumerator>(std::move(items));
}

// Registers the stream and then the reader and writer that work on it. Each Note finds its member
// by the name string, so renaming a member for Lua means changing both strings. Where a class has
// several ways to construct it, the one note on "new" describes them all.
void RegisterStreams(binding::Registry& r) {
    r.Enum<sys::SeekOrigin>("Sys.SeekOrigin", kOrigins);
    // Most members are bound directly. Write goes through a lambda that returns nothing, so
    // scripts get no result from it.
    r.Class<sys::MemoryStream>("Sys.MemoryStream")
        .Summary("Bytes in memory with a position; reads stop at the end, writes grow it.")
        .Constructor<>()
        .Factory([](const Bytes& b) { return std::make_shared<sys::MemoryStream>(b); })
        .Note("new", "An empty stream, or one over a copy of bytes; the position starts at 0.", P{"bytes"})
        .Property("Length", &sys::MemoryStream::Length)
        .Note("Length", "The number of bytes.")
        .Property("Position", &sys::MemoryStream::Position, &sys::MemoryStream::SetPosition)
        .Note(
            "Position",
            "Where the next read or write happens (0..2147483647; outside that an error that moves nothing).")
        .Method("Seek", &sys::MemoryStream::Seek)
        .Note("Seek",
              "Moves the position by offset from the origin (the result must lie in 0..2147483647); returns "
              "the new position.",
              P{"offset", "origin"})
        .Method("SetLength", &sys::MemoryStream::SetLength)
        .Note("SetLength", "Cuts or zero-extends the bytes (0..2147483647).", P{"length"})
        .Method("Read", &sys::MemoryStream::Read)
        .Note("Read", "Returns up to count bytes from the position (fewer at the end) and moves past them.",
              P{"count"})
        .Method("ReadByte", &sys::MemoryStream::ReadByte)
        .Note("ReadByte", "Returns the next byte, or -1 at the end.")
        .Method("Write", [](sys::MemoryStream& s, const Bytes& b) { s.Write(b); })
        .Note(
            "Write",
            "Writes the bytes at the position, growing the stream as needed; past 2147483647 bytes it is an "
            "error that writes nothing.",
            P{"bytes"})
        .Method("WriteByte", &sys::MemoryStream::WriteByte)
        .Note("WriteByte", "Writes one byte.", P{"value"})
        .Method("ToArray", &sys::MemoryStream::ToArray)
        .Note("ToArray", "Returns every byte of the stream, whatever the position.");

    // Signed and unsigned reads take the same bytes and differ in how they read the top bit: the
    // bytes 255, 255 are -1 to ReadInt16 and 65535 to ReadUInt16. The values carry no type mark,
    // so a script must read them in the order and widths in which they were written. ReadBytes is
    // the exception to the rule on reading past the end: it returns what is left.
    r.Class<sys::ByteReader>("Sys.ByteReader")
        .Summary(
            "Reads little-endian values from a memory stream; a read past the end is an error that "
            "moves nothing.")
        .Factory([](const Stream& s) {
            // Checked before the reader exists, so a nil stream fails at the call that passed it,
            // with a message naming the class, and not at some later read.
            if (!s) throw binding::ArgumentError("ByteReader: the stream is nil");
            return std::make_shared<sys::ByteReader>(s);
        })
        .Factory([](const Bytes& b) {
            // The stream made here belongs to the new reader; a script can still reach it through
            // BaseStream, for example to move the position.
            return std::make_shared<sys::ByteReader>(std::make_shared<sys::MemoryStream>(b));
        })
        .Note("new",
              "A reader of a memory stream from its position on (nil is an error), or of a new stream over a "
              "copy "
              "of bytes.",
              P{"source"})
        .Property("BaseStream", &sys::ByteReader::stream)
        .Note("BaseStream", "The stream read from.")
        .Method("ReadByte", &sys::ByteReader::ReadByte)
        .Method("ReadSByte", &sys::ByteReader::ReadSByte)
        .Method("ReadBoolean", &sys::ByteReader::ReadBoolean)
        .Method("ReadInt16", &sys::ByteReader::ReadInt16)
        .Method("ReadUInt16", &sys::ByteReader::ReadUInt16)
        .Method("ReadInt32", &sys::ByteReader::ReadInt32)
        .Method("ReadUInt32", &sys::ByteReader::ReadUInt32)
        .Method("ReadInt64", &sys::ByteReader::ReadInt64)
        .Method("ReadSingle", &sys::ByteReader::ReadSingle)
        .Method("ReadDouble", &sys::ByteReader::ReadDouble)
        .Method("ReadBytes", &sys::ByteReader::ReadBytes)
        .Method("ReadString", &sys::ByteReader::ReadString)
        .Note("ReadByte", "Returns the next byte (0..255).")
        .Note("ReadSByte", "Returns the next byte as -128..127.")
        .Note("ReadBoolean", "Returns whether the next byte is not 0.")
        .Note("ReadInt16", "Returns the next 2 bytes as a signed integer.")
        .Note("ReadUInt16", "Returns the next 2 bytes as an unsigned integer.")
        .Note("ReadInt32", "Returns the next 4 bytes as a signed integer.")
        .Note("ReadUInt32", "Returns the next 4 bytes as an unsigned integer.")
        .Note("ReadInt64", "Returns the next 8 bytes as a signed integer.")
        .Note("ReadSingle", "Returns the next 4 bytes as a 32-bit float.")
        .Note("ReadDouble", "Returns the next 8 bytes as a 64-bit float.")
        .Note("ReadBytes", "Returns up to count bytes (fewer at the end).", P{"count"})
        .Note("ReadString",
              "Returns a text written by ByteWriter.WriteString (its byte length, then UTF-8).");

    // The low byte goes first: WriteInt32 of 258 stores 2, 1, 0, 0. WriteString's length prefix
    // grows with the text: up to 127 bytes it takes one byte, and a text of 300 bytes takes two.
    // ToArray asks the stream and not the writer, so it also returns bytes that were there before
    // the writer was made. A writer started at position 4 of a 10-byte stream that writes one
    // Int16 still yields 10 bytes, with those at 4 and 5 replaced.
    r.Class<sys::ByteWriter>("Sys.ByteWriter")
        .Summary("Writes little-endian values to a memory stream (a new one when none is given).")
        .Factory([] { return std::make_shared<sys::ByteWriter>(std::make_shared<sys::MemoryStream>()); })
        .Factory([](const Stream& s) {
            // Leaving the argument out and passing a nil stream are different cases: the first
            // gets a new empty stream from the factory above, the second stops here. Output meant
            // for an existing stream thus can't end up unnoticed in a fresh one.
            if (!s) throw binding::ArgumentError("ByteWriter: the stream is nil");
            return std::make_shared<sys::ByteWriter>(s);
        })
        .Note("new", "A writer to a memory stream at its position (nil is an error), or to a new empty one.",
              P{"stream"})
        .Property("BaseStream", &sys::ByteWriter::stream)
        .Note("BaseStream", "The stream written to.")
        .Method("WriteByte", &sys::ByteWriter::WriteByte)
        .Method("WriteBoolean", &sys::ByteWriter::WriteBoolean)
        .Method("WriteInt16", &sys::ByteWriter::WriteInt16)
        .Method("WriteUInt16", &sys::ByteWriter::WriteUInt16)
        .Method("WriteInt32", &sys::ByteWriter::WriteInt32)
        .Method("WriteUInt32", &sys::ByteWriter::WriteUInt32)
        .Method("WriteInt64", &sys::ByteWriter::WriteInt64)
        .Method("WriteSingle", &sys::ByteWriter::WriteSingle)
        .Method("WriteDouble", &sys::ByteWriter::WriteDouble)
        .Method("WriteBytes", &sys::ByteWriter::WriteBytes)
        .Method("WriteString", &sys::ByteWriter::WriteString)
        .Method("ToArray", [](const sys::ByteWriter& w) { return w.stream()->ToArray(); })
        .Note("WriteByte", "Writes one byte (0..255).", P{"value"})
        .Note("WriteBoolean", "Writes 1 or 0.", P{"value"})
        .Note("WriteInt16", "Writes 2 bytes.", P{"value"})
        .Note("WriteUInt16", "Writes 2 bytes.", P{"value"})
        .Note("WriteInt32", "Writes 4 bytes.", P{"value"})
        .Note("WriteUInt32", "Writes 4 bytes.", P{"value"})
        .Note("WriteInt64", "Writes 8 bytes.", P{"value"})
        .Note("WriteSingle", "Writes a 32-bit float.", P{"value"})
        .Note("WriteDouble", "Writes a 64-bit float.", P{"value"})
        .Note("WriteBytes", "Writes the bytes as they are.", P{"bytes"})
        .Note("WriteString", "Writes the text's byte length (seven bits a byte), then its UTF-8 bytes.",
              P{"text"})
        .Note("ToArray", "Returns every byte of the stream.");
}

// Registers the containers and gives each kind a GetEnumerator built on Over. IntList stores plain
// integers and must turn them into Lua values first; the other containers already hold LuaRef
// values and hand those on.
void RegisterLists(binding::Registry& r) {
    // Indexes differ on the two sides: built from the Lua sequence {7, 8}, the list has l[0] = 7
    // and l[1] = 8, while ToArray returns a sequence that starts at 1 again. Count, and the length
    // operator through __len, give 2 here, so a loop by index runs from 0 to Count - 1.
    r.Class<sys::IntList>("Sys.IntList")
        .Summary("A list of 32-bit integers; l[i] counts from 0 and a value out of range is an error.")
        .Constructor<>()
        .Factory([](const std::vector<int32_t>& v) {
            // Fills the list in sequence order, so the element at Lua index 1 lands at index 0. An
            // empty sequence gives an empty list.
            auto l = std::make_shared<sys::IntList>();
            for (int32_t x : v) l->Add(x);
            return l;
        })
        .Note("new", "An empty list, or one holding the integers of a Lua sequence.", P{"values"})
        .Property("Count", &sys::IntList::Count)
        .Note("Count", "The number of integers.")
        .Indexer([](const sys::IntList& l, int i) { return l.Get(i); },
                 [](sys::IntList& l, int i, int32_t v) { l.Set(i, v); })
        .Method("Add", &sys::IntList::Add)
        .Note("Add", "Appends an integer.", P{"value"})
        .Method("Insert", &sys::IntList::Insert)
        .Note("Insert", "Inserts an integer before index (Count appends).", P{"index", "value"})
        .Method("RemoveAt", &sys::IntList::RemoveAt)
        .Note("RemoveAt", "Removes the integer at index.", P{"index"})
        .Method("Remove", &sys::IntList::Remove)
        .Note("Remove", "Removes the first equal integer; returns whether there was one.", P{"value"})
        .Method("IndexOf", &sys::IntList::IndexOf)
        .Note("IndexOf", "Returns the index of the first equal integer, or -1.", P{"value"})
        .Method("Contains", &sys::IntList::Contains)
        .Note("Contains", "Returns whether the list holds the integer.", P{"value"})
        .Method("Clear", &sys::IntList::Clear)
        .Note("Clear", "Removes every integer.")
        .Method("Sort", &sys::IntList::Sort)
        .Note("Sort", "Sorts the integers from the smallest.")
        .Method("Reverse", &sys::IntList::Reverse)
        .Note("Reverse", "Reverses the order.")
        .Method("ToArray", [](const sys::IntList& l) { return l.items(); })
        .Note("ToArray", "Returns the integers as a Lua sequence.")
        .Method("GetEnumerator",
                [](const sys::IntList& l, lua_State* L) {
                    // The enumerator holds LuaRef values, so each integer has to become a Lua
                    // value, and the way there is over the Lua stack. That is why this lambda also
                    // asks for the lua_State.
                    std::vector<LuaRef> items;
                    for (int32_t x : l.items()) {
                        lua_pushinteger(L, x);
                        items.push_back(LuaRef::FromStack(L, -1));
                        // FromStack leaves the value on the stack, so it is popped on each pass.
                        // Without this the stack would grow by one slot per integer, and a long
                        // list would overrun it.
                        lua_pop(L, 1);
                    }
                    return Over(std::move(items));
                })
        .Note("GetEnumerator", "Returns an enumerator over a copy of the integers.")
        .Meta("__len", [](const sys::IntList& l) { return l.Count(); });

    // Just the constructor is registered here; the list's other members come from the ScriptList
    // base.
    r.Class<ObjectList>("Sys.ObjectList")
        .Summary("A list of any values (the non-generic list).")
        .Base<scriptc::ScriptList>()
        .Constructor<>()
        .Note("new", "An empty list that takes any value.");
    r.Class<ObjectTable>("Sys.ObjectTable")
        .Summary("A dictionary of any keys and values (the non-generic dictionary).")
        .Base<scriptc::ScriptDictionary>()
        .Constructor<>()
        .Note("new", "An empty dictionary that takes any key but nil and any value.");
    // The copy is taken at the call, so a script may add or remove items inside the loop; the walk
    // still gives the items as they were when it began.
    r.Class<scriptc::ScriptList>("Sys.List")
        .Method("GetEnumerator", [](scriptc::ScriptList& l) { return Over(l.items()); })
        .Note("GetEnumerator", "Returns an enumerator over a copy of the items.");
    r.Class<scriptc::ScriptArray>("Sys.Array")
        .Method("GetEnumerator", [](scriptc::ScriptArray& a) { return Over(a.items()); })
        .Note("GetEnumerator", "Returns an enumerator over a copy of the items.");
    // The enumerator gives keys, not pairs; the script looks each value up in the dictionary
    // itself. Since the keys are copied first, entries may be removed during the loop, but a
    // removed key still comes up later and then has no value to find.
    r.Class<scriptc::ScriptDictionary>("Sys.Dictionary")
        .Method("GetEnumerator",
                [](const scriptc::ScriptDictionary& d) {
                    std::vector<LuaRef> keys;
                    for (const auto& e : d.entries()) keys.push_back(e.key);
                    return Over(std::move(keys));
                })
        .Note("GetEnumerator", "Returns an enumerator over a copy of the keys.");
}

void RegisterEnumerator(binding::Registry& r) {
    using E = ScriptEnumerator;
    // MoveNext, a call through __call and a task from ToTask all step the same object, so mixing
    // them shares out the values between them. A for loop calls the enumerator once a round and
    // passes arguments that are ignored; a nil result ends the loop. A nil among the items
    // therefore stops a for loop there, while MoveNext can go on past it.
    r.Class<E>("Sys.Enumerator")
        .Summary(
            "Steps through values: for v in e do ... end, or MoveNext and Current; ToTask runs it as a "
            "frame task, one value a frame.")
        .Factory([](lua_State* L, const LuaRef& src) {
            // A function is kept, not run through here: its values are made step by step, so it
            // may have no end. This is also why Reset can't work for it, as there is no stored
            // list to go back to.
            if (src.Type() == LUA_TFUNCTION) return std::make_shared<E>(src);
            // The test looks at the value's own type. A table with a __call metamethod thus counts
            // as a sequence, and its values are copied instead of the table being called.
            if (src.Type() != LUA_TTABLE)
                throw binding::ArgumentError("Enumerator: a function or a sequence table expected");
            std::vector<LuaRef> items;
            // The table stays on the stack for the whole loop. Each pass pops what it pushed, so
            // index -1 means the table again when the next pass begins.
            src.Push(L);
            // luaL_len and lua_geti respect the __len and __index metamethods, so a table that
            // stands in for another one can be copied too. For {10, 20, 30} n is 3 and the loop
            // reads indexes 1 to 3; for an empty table n is 0 and the enumerator ends at its first
            // step.
            lua_Integer n = luaL_len(L, -1);
            for (lua_Integer i = 1; i <= n; ++i) {
                lua_geti(L, -1, i);
                items.push_back(LuaRef::FromStack(L, -1));
                lua_pop(L, 1);
            }
            // Removes the table itself, which leaves the stack as high as it was before the Push.
            lua_pop(L, 1);
            return Over(std::move(items));
        })
        .Note("new",
              "An enumerator over a copy of a sequence table's values, or over a function's results, one "
              "call a "
              "step until it returns nil.",
              P{"source"})
        .Method("MoveNext", &E::MoveNext)
        .Note("MoveNext", "Steps to the next value; returns false at the end.")
        .Property("Current", [](const E& e) { return e.Current(); })
        .Note("Current", "The value stepped to (nil before the first and after the last).")
        .Method("Reset", &E::Reset)
        .Note("Reset", "Starts again before the first value (an error for a function's values).")
        .Method("ToTask",
                [](const std::shared_ptr<E>& e) {
                    // The step returns true when the task is finished, hence the negated MoveNext.
                    // Over three values, the first three steps return false and the fourth returns
                    // true. The lambda holds a shared pointer, so the enumerator lives as long as
                    // the task even if the script drops it. The task carries on from wherever the
                    // enumerator stands, and a script that kept it can read Current between steps.
                    return engine::Task::FromStep([e] {
                        // MoveNext may run a script's function, and an error in it would otherwise
                        // leave the step and reach whatever runs the tasks.
                        try {
                            return !e->MoveNext();
                        } catch (const std::exception& ex) {
                            engine::Debug::LogError(std::string("enumerator task failed: ") + ex.what());
                            // Counts as finished after an error. Returning false would step the
                            // failed enumerator again on the next frame and could log the same
                            // error frame after frame.
                            return true;
                        }
                    });
                })
        .Note("ToTask", "Returns a frame task that steps the enumerator once a frame until it ends.")
        .Meta("__call",
              [](E& e, const binding::Params<LuaRef>&) { return e.MoveNext() ? e.Current() : LuaRef(); });
}

}  // namespace

// The entry point for the types above, which are otherwise private to this namespace block. The
// lists' GetEnumerator returns the type that RegisterEnumerator describes to Lua, so scripts need
// both registrations before they can walk a list.
void RegisterSys(binding::Registry& r) {
    r.Enum<BindingFlags>("Sys.BindingFlags", kFlags);
    RegisterStreams(r);
    RegisterLists(r);
    RegisterEnumerator(r);
    NoteReflection(r);
}

}  // namespace luahelper
