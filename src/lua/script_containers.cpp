/*
 * Stores the Lua values behind the script arrays, lists and dictionaries. Arrays and lists are
 * vectors whose indexed access goes through one shared bounds check that throws std::out_of_range.
 * The dictionary keeps its entries in insertion order and maps each key's id to a position in that
 * vector, so both must change together. Element type names are only kept here; values are not
 * checked against them.
 */
#include "lua/script_containers.h"

#include <stdexcept>

namespace scriptc {

namespace {
void CheckIndex(int index, size_t size) {
    // The negative test must come first: cast to size_t, -1 would become a huge number.
    if (index < 0 || static_cast<size_t>(index) >= size)
        throw std::out_of_range("index " + std::to_string(index) + " is out of range (count " +
                                std::to_string(size) + ")");
}
}  // namespace

ScriptArray::ScriptArray(std::string elementType, int length) : elementType_(std::move(elementType)) {
    if (length < 0) throw std::invalid_argument("an array length cannot be negative");
    // The new slots are default-constructed LuaRefs, not zeros of the element type.
    items_.resize(static_cast<size_t>(length));
}

binding::LuaRef ScriptArray::Get(int index) const {
    CheckIndex(index, items_.size());
    return items_[static_cast<size_t>(index)];
}

void ScriptArray::Set(int index, binding::LuaRef value) {
    CheckIndex(index, items_.size());
    items_[static_cast<size_t>(index)] = std::move(value);
}

binding::LuaRef ScriptList::Get(int index) const {
    CheckIndex(index, items_.size());
    return items_[static_cast<size_t>(index)];
}

void ScriptList::Set(int index, binding::LuaRef value) {
    CheckIndex(index, items_.size());
    items_[static_cast<size_t>(index)] = std::move(value);
}

int ScriptList::Add(binding::LuaRef value) {
    items_.push_back(std::move(value));
    return Count() - 1;
}

void ScriptList::Insert(int index, binding::LuaRef value) {
    // Count() is let through as the append position; CheckIndex alone would refuse it.
    if (index != Count()) CheckIndex(index, items_.size());
    items_.insert(items_.begin() + index, std::move(value));
}

void ScriptList::RemoveAt(int index) {
    CheckIndex(index, items_.size());
    items_.erase(items_.begin() + index);
}

const binding::LuaRef* ScriptDictionary::Find(const std::string& id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

void ScriptDictionary::Set(const std::string& id, binding::LuaRef key, binding::LuaRef value) {
    auto it = index_.find(id);
    // A replaced value keeps its entry's place in the order, and the key stored first stays.
    if (it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    index_[id] = entries_.size();
    entries_.push_back({std::move(key), std::move(value)});
}

bool ScriptDictionary::Remove(const std::string& id) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    size_t at = it->second;
    entries_.erase(entries_.begin() + static_cast<long>(at));
    index_.erase(it);
    // Entries behind the erased one moved down by one, so their positions must follow: with a, b,
    // c at 0, 1, 2, removing a leaves b at 0 and c at 1.
    for (auto& [k, i] : index_)
        if (i > at) --i;
    return true;
}

void ScriptDictionary::Clear() {
    entries_.clear();
    index_.clear();
}

}  // namespace scriptc
