// Template objects carrying LuaScript and LuaScriptParms start their scripts when instantiated.
#include "lua/lua_components.h"

#include <gtest/gtest.h>

#include "engine/scene/component_registry.h"
#include "lua/lua_script.h"
#include "lua/lua_script_parms.h"
#include "lua_fixture.h"

namespace {

using engine::FieldValue;
using LuaComponentsTest = luatest::LuaHostTest;

// Describes an object with one child in the form the component registry instantiates. Nodes refer
// to each other by their index in p.nodes: the root is 0 and OkButton is 1, so Object(1) in the
// injections means the child and its parent is 0. Bad entries are mixed in on purpose to show that
// they are dropped.
engine::PrefabData Template() {
    engine::PrefabData p;
    engine::PrefabNode root;
    root.name = "Panel";
    root.components.push_back(
        {"LuaScript",
         {{"LuaPath", FieldValue::String("Ui.Panel")},
          {"root", FieldValue::Bool(true)},
          {"injections",
           FieldValue::List({FieldValue::List({FieldValue::String("button"), FieldValue::Object(1)}),
                             FieldValue::List({FieldValue::Int(3)}),  // malformed: skipped
                             FieldValue::String("stray")})}}});
    root.components.push_back(
        {"LuaScriptParms",
         {{"parms",
           FieldValue::List({FieldValue::List({FieldValue::String("speed"), FieldValue::Float(2.5)}),
                             FieldValue::List({FieldValue::String("boss"), FieldValue::Bool(true)}),
                             FieldValue::List({FieldValue::String("title"), FieldValue::String("Hi")}),
                             FieldValue::Int(7)})}}});
    engine::PrefabNode child;
    child.name = "OkButton";
    child.parent = 0;
    p.nodes = {root, child};
    return p;
}

TEST_F(LuaComponentsTest, TemplateObjectStartsItsScriptWithInjectionsAndParameters) {
    AddScript("Ui.Panel",
              "function LuaAwake() _G.awoke = button.name end\n"
              "function LuaStart() _G.started = true end");
    engine::ComponentRegistry registry;
    // The component types have to be registered before Instantiate, which finds them by the names
    // in the template.
    mrv::RegisterLuaComponents(registry);
    // The template refers to no assets, so the resolver can return an empty reference for any
    // path.
    auto go =
        registry.Instantiate(Template(), [](const std::string&) { return engine::Ref<engine::Object>(); });
    ASSERT_TRUE(go);
    auto script = go->GetComponent<LuaScript>();
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->root);
    // After loading, the field holds the rewritten file name and no longer the module name from
    // the template.
    EXPECT_EQ(script->LuaPath, "Ui/Panel.lua");
    ASSERT_EQ(script->injections.size(), 1u);
    // LuaAwake has already run inside Instantiate with the injected button in reach, while
    // LuaStart waits for the first world step.
    EXPECT_EQ(Eval<std::string>("awoke"), "OkButton");
    world.Step();
    EXPECT_TRUE(Eval<bool>("started"));

    auto parms = go->GetComponent<LuaScriptParms>();
    ASSERT_TRUE(parms);
    EXPECT_DOUBLE_EQ(parms->getNumberParm("speed"), 2.5);
    EXPECT_TRUE(parms->getBoolParm("boss"));
    EXPECT_EQ(parms->getStringParm("title"), "Hi");
    // Three of the four entries remain; the bare number 7 is not a name and value pair.
    EXPECT_EQ(parms->parms.size(), 3u);
}

}  // namespace
