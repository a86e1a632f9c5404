/*
 * Turns the stored fields of a prefab into the members of Lua components. The registry is given
 * one apply function per component that has fields; each looks its fields up by name, checks the
 * stored kind and leaves the member as it was when the field is absent or of another kind. Lists
 * of pairs go through one shared shape check.
 */
#include "lua/lua_components.h"

#include "engine/scene/component_registry.h"
#include "lua/lua_script.h"
#include "lua/lua_script_parms.h"
#include "lua/lua_updater.h"

namespace mrv {
namespace {

using engine::ComponentFields;
using engine::FieldValue;

// A stored [first, second] pair; null when the entry has another shape.
const FieldValue* Second(const FieldValue& entry) {
    // The result points into `entry`, so it lives no longer than the fields. After a non-null
    // result, callers may read `entry.list[0].text` unchecked.
    if (entry.kind != FieldValue::Kind::List || entry.list.size() != 2) return nullptr;
    if (entry.list[0].kind != FieldValue::Kind::String) return nullptr;
    return &entry.list[1];
}

// Scalars stored for a text field read as their text.
std::string Text(const FieldValue& v) {
    switch (v.kind) {
        case FieldValue::Kind::String:
            return v.text;
        case FieldValue::Kind::Bool:
            return v.boolean ? "True" : "False";
        case FieldValue::Kind::Int:
            return std::to_string(v.integer);
        case FieldValue::Kind::Float: {
            char buf[32];
            // Seventeen significant digits let a double be read back exactly; 0.5 still gives
            // "0.5", but 0.1 gives "0.10000000000000001".
            std::snprintf(buf, sizeof buf, "%.17g", v.number);
            return buf;
        }
        default:
            // Lists, object references and other kinds give an empty text, so the parameter keeps
            // its name.
            return {};
    }
}

void ApplyScript(LuaScript& s, const ComponentFields& f) {
    if (const FieldValue* v = f.Find("LuaPath"); v && v->kind == FieldValue::Kind::String)
        s.LuaPath = v->text;
    if (const FieldValue* v = f.Find("root"); v && v->kind == FieldValue::Kind::Bool) s.root = v->boolean;
    if (const FieldValue* v = f.Find("injections"); v && v->kind == FieldValue::Kind::List) {
        for (const FieldValue& entry : v->list) {
            const FieldValue* target = Second(entry);
            if (!target) continue;
            Injection inj;
            inj.name = entry.list[0].text;
            // An entry whose second half is no object reference, or fields without a resolver,
            // still adds the name, with the value left at its default.
            if (target->kind == FieldValue::Kind::ObjectRef && f.object) inj.value = f.object(target->node);
            s.injections.push_back(std::move(inj));
        }
    }
}

void ApplyParms(LuaScriptParms& p, const ComponentFields& f) {
    const FieldValue* v = f.Find("parms");
    if (!v || v->kind != FieldValue::Kind::List) return;
    // Pairs are appended in stored order and a repeated name is kept twice.
    for (const FieldValue& entry : v->list)
        if (const FieldValue* value = Second(entry)) p.parms.push_back({entry.list[0].text, Text(*value)});
}

}  // namespace

void RegisterLuaComponents(engine::ComponentRegistry& registry) {
    registry.Register<LuaScript>("LuaScript",
                                 std::function<void(LuaScript&, const ComponentFields&)>(ApplyScript));
    registry.Register<LuaScriptParms>(
        "LuaScriptParms", std::function<void(LuaScriptParms&, const ComponentFields&)>(ApplyParms));
    // No apply function: this component takes nothing from the stored fields.
    registry.Register<LuaUpdater>("LuaUpdater");
}

}  // namespace mrv
