#pragma once
// Containers made by reflection for the scripts (LuaHelper.CreateArrayInstance, CreateListInstance,
// CreateDictionaryInstance): they hold Lua values and remember their element types by name, so a wrong
// element is refused with the expected type named. Indices are 0-based, as the host's lists count.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "binding/lua_ref.h"

namespace scriptc {

// A type as reflection sees it: a registered class or primitive by name, or a made generic type.
struct TypeRef {
    std::string name;               // "Int32", "Engine.Vector3", "List<Int32>", "Action<String, Single>"
    std::string kind = "plain";     // plain, array, list, dictionary, action
    std::vector<std::string> args;  // element, key/value or parameter type names
    int arity() const { return static_cast<int>(args.size()); }
};

class ScriptArray {
  public:
    ScriptArray(std::string elementType, int length);
    const std::string& elementType() const { return elementType_; }
    int Length() const { return static_cast<int>(items_.size()); }
    binding::LuaRef Get(int index) const;
    void Set(int index, binding::LuaRef value);
    std::vector<binding::LuaRef>& items() { return items_; }

  private:
    std::string elementType_;
    std::vector<binding::LuaRef> items_;
};

class ScriptList {
  public:
    explicit ScriptList(std::string elementType) : elementType_(std::move(elementType)) {}
    const std::string& elementType() const { return elementType_; }
    int Count() const { return static_cast<int>(items_.size()); }
    binding::LuaRef Get(int index) const;
    void Set(int index, binding::LuaRef value);
    int Add(binding::LuaRef value);
    void Insert(int index, binding::LuaRef value);
    void RemoveAt(int index);
    void Clear() { items_.clear(); }
    std::vector<binding::LuaRef>& items() { return items_; }

  private:
    std::string elementType_;
    std::vector<binding::LuaRef> items_;
};

class ScriptDictionary {
  public:
    ScriptDictionary(std::string keyType, std::string valueType)
        : keyType_(std::move(keyType)), valueType_(std::move(valueType)) {}
    const std::string& keyType() const { return keyType_; }
    const std::string& valueType() const { return valueType_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    // `id` identifies the key (its text for plain values, its identity for objects).
    const binding::LuaRef* Find(const std::string& id) const;
    void Set(const std::string& id, binding::LuaRef key, binding::LuaRef value);
    bool Remove(const std::string& id);
    void Clear();
    struct Entry {
        binding::LuaRef key, value;
    };
    const std::vector<Entry>& entries() const { return entries_; }

  private:
    std::string keyType_, valueType_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace scriptc
