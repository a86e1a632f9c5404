// The reference's sentences for the containers made by reflection and for the made types.
#include "binding/binding.h"
#include "lua/lua_lua_helper_calls.h"
#include "lua/script_containers.h"

namespace luahelper {

// Supplies the script reference's wording for the reflection types and containers; it runs none of
// their code. Each chain picks a type under its Sys name, then passes a member name, its sentence
// and, where needed, parameter names and the result's description. An empty {} keeps the parameter
// slot when only a result follows. The sentences state rules scripts rely on, such as index bases,
// argument order and which misuse raises an error, so a change in a container's behaviour needs
// its sentence changed here too.
void NoteReflection(binding::Registry& r) {
    using P = std::vector<std::string>;
    using scriptc::ScriptArray;
    using scriptc::ScriptDictionary;
    using scriptc::ScriptList;
    r.Value<scriptc::TypeRef>("Sys.Type")
        .Note("Name", "The type's name, such as \"Int32\", \"List<String>\" or \"Action<String, Single>\".")
        .Note("kind", "\"plain\", \"list\", \"dictionary\" or \"action\".")
        .Note("GenericArguments",
              "The names of the element type, of the key and value types, or of the callback's parameters.")
        .Note("ToString", "The type's Name.");

    // Indices here count from 0 while ToTable's sequence counts from 1. In the example the items
    // go from 0, 0, 0 to 0, 7, 9, so the 9 stored at index 2 is read back as t[3].
    r.Class<ScriptArray>("Sys.Array")
        .Note("Length", "The fixed number of items.")
        .Note("ElementType", "The name of the type every item must have (\"Object\": any).")
        .Note("GetValue", "The item at index (from 0); an index out of range raises an error.", P{"index"})
        .Note(
            "SetValue",
            "Stores value at index (from 0); a value not of the element type or an index out of range raises "
            "an error.",
            P{"value", "index"})
        .Note("ToTable", "Copies the items into a Lua sequence.", {}, "the sequence (from 1).")
        .Example(R"(local H = CS.LuaHelper
local scores = H.CreateArrayInstance(CS.Sys.Int32, 3)  -- 0, 0, 0
scores[1] = 7
scores:SetValue(9, 2)  -- value first, then index
assert(scores.Length == 3 and scores:GetValue(1) == 7 and scores[2] == 9)
assert(not pcall(function() scores[0] = "seven" end))  -- not an Int32
local t = scores:ToTable()
assert(#t == 3 and t[1] == 0 and t[3] == 9))");

    // Insert takes the index first, the reverse of the array's SetValue. With three items Insert
    // accepts 0 to 3, where 3 appends, but RemoveAt accepts only 0 to 2. An index from IndexOf is
    // one less than the item's place in ToTable's sequence.
    r.Class<ScriptList>("Sys.List")
        .Note("Count", "The number of items.")
        .Note("ElementType", "The name of the type every item must have (\"Object\": any).")
        .Note("Add", "Appends value (checked against the element type).", P{"value"}, "its index.")
        .Note("Insert", "Inserts value before index (Count appends); other indices raise an error.",
              P{"index", "value"})
        .Note("RemoveAt", "Removes the item at index (from 0); an index out of range raises an error.",
              P{"index"})
        .Note("IndexOf",
              "The index of the first item equal to value (the same object, or an equal number or text).",
              P{"value"}, "the index, or -1.")
        .Note("Contains", "Whether an item equals value (as IndexOf compares).", P{"value"})
        .Note("Remove", "Removes the first item equal to value.", P{"value"}, "whether there was one.")
        .Note("Clear", "Removes every item.")
        .Note("ToTable", "Copies the items into a Lua sequence.", {}, "the sequence (from 1).");

    // Add refuses a key that is present, while the indexer replaces its value. Keys and Values
    // share one order, so equal positions belong to the same entry. In the example, reading "none"
    // gives nil rather than an error, and removing "gold" moves "gems" to Keys()[1].
    r.Class<ScriptDictionary>("Sys.Dictionary")
        .Note("Count", "The number of entries.")
        .Note("KeyType", "The name of the type every key must have (\"Object\": any).")
        .Note("ValueType", "The name of the type every value must have (\"Object\": any).")
        .Note("Add",
              "Adds an entry; a key already there, a nil key or a key or value of the wrong type raises an "
              "error.",
              P{"key", "value"})
        .Note("ContainsKey",
              "Whether there is an entry for key (numbers and texts by value, objects by identity).",
              P{"key"})
        .Note("TryGetValue", "Looks key up.", P{"key"}, "whether it was found, and its value (nil when not).")
        .Note("Remove", "Removes the entry for key.", P{"key"}, "whether there was one.")
        .Note("Clear", "Removes every entry.")
        .Note("Keys", "Copies the keys into a Lua sequence, in the order they were added.", {},
              "the sequence.")
        .Note("Values", "Copies the values into a Lua sequence, in the order their keys were added.", {},
              "the sequence.")
        .Example(R"(local d = CS.LuaHelper.CreateDictionaryInstance(CS.Sys.String, CS.Sys.Int32)
d:Add("gold", 100)
d["gems"] = 5             -- the indexer adds or replaces
assert(d.Count == 2 and d["gold"] == 100 and d["none"] == nil)
local found, gems = d:TryGetValue("gems")
assert(found and gems == 5)
assert(not pcall(d.Add, d, "gold", 1))  -- the key is there already
assert(d:Remove("gold") and d:Keys()[1] == "gems"))");
}

}  // namespace luahelper
