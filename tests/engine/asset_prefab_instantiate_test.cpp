// Prefab data built into scene objects through the component registry: tree, transforms, flags, stored
// field values with asset and object references, all set before Awake; unknown types skipped.
#include <gtest/gtest.h>

#include "engine/assets/prefab.h"
#include "engine/assets/text_asset.h"
#include "engine/base/debug.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/world.h"

using namespace engine;

namespace {

// Records in Awake whether its stored values had already arrived, which is the order these tests
// are about. The expected count of 7 matches the sample data.
struct Holder : Behaviour {
    int count = 0;
    std::string label;
    Ref<Object> asset;
    Ref<GameObject> target;
    Ref<Holder> peer;  // a component of another object of the prefab
    bool fieldsAtAwake = false;
    void Awake() override { fieldsAtAwake = count == 7 && target; }
    // References between objects of the prefab would keep each other alive.
    void OnDestroy() override {
        target = {};
        peer = {};
    }
};

// Three nodes form a chain through their parent indexes: Leaf (2) is below Off (1), which is below
// Root (0). Object fields hold node indexes too, so Root points at Leaf and Leaf points back at
// Root. Off is inactive, which makes Leaf inactive in the hierarchy although its own flag is not
// touched.
PrefabData Sample() {
    PrefabData p;
    p.nodes.resize(3);
    p.nodes[0].name = "Root";
    p.nodes[0].layer = 5;
    p.nodes[0].components.push_back({"Holder",
                                     {{"count", FieldValue::Int(7)},
                                      {"label", FieldValue::String("hi")},
                                      {"asset", FieldValue::Asset("Assets/AssetsPackage/a.bytes")},
                                      {"target", FieldValue::Object(2)}}});
    // This type is not registered below. It has to be skipped with a warning, while the rest of
    // the object is still built.
    p.nodes[0].components.push_back({"NoSuchType", {}});
    p.nodes[1].name = "Off";
    p.nodes[1].parent = 0;
    p.nodes[1].active = false;
    p.nodes[1].localPosition = {1, 2, 3};
    p.nodes[2].name = "Leaf";
    p.nodes[2].parent = 1;
    p.nodes[2].tag = "Player";
    p.nodes[2].components.push_back(
        {"Holder", {{"count", FieldValue::Int(7)}, {"target", FieldValue::Object(0)}}});
    return p;
}

ComponentRegistry Registry() {
    ComponentRegistry r;
    // The setter looks each field up by name and leaves the default where the data has none, as
    // with the label of Leaf. Paths and node indexes are turned into objects by the two resolvers
    // that come with the fields. Taking the peer from the target works only if the components of
    // all nodes exist before the first setter runs.
    r.Register<Holder>("Holder", [](Holder& h, const ComponentFields& f) {
        if (auto* v = f.Find("count")) h.count = static_cast<int>(v->integer);
        if (auto* v = f.Find("label")) h.label = v->text;
        if (auto* v = f.Find("asset")) h.asset = f.asset(v->text);
        if (auto* v = f.Find("target")) {
            h.target = f.object(v->node);
            if (h.target) h.peer = h.target->GetComponent<Holder>();
        }
    });
    return r;
}

TEST(PrefabInstantiate, BuildsTheTreeWithFieldsBeforeAwake) {
    World world;
    // This switch is global, so each test turns the output on again when it is done.
    Debug::SetConsoleOutput(false);
    std::vector<std::string> log;
    auto listener =
        Debug::AddLogListener([&](const std::string& c, const std::string&, LogType) { log.push_back(c); });
    auto text = Ref<TextAsset>(std::make_shared<TextAsset>(std::vector<uint8_t>{'x'}));
    std::vector<std::string> asked;
    auto registry = Registry();
    // The resolver notes each path it is asked for and gives back the same asset every time. Only
    // Root has an asset field, so exactly one path is expected.
    auto root = registry.Instantiate(Sample(), [&](const std::string& path) -> Ref<Object> {
        asked.push_back(path);
        return text;
    });
    // The listener writes to a local of this test, so it is removed before the first ASSERT that
    // could leave the function early.
    Debug::RemoveLogListener(listener);
    Debug::SetConsoleOutput(true);
    ASSERT_TRUE(root);
    EXPECT_EQ(root->name(), "Root");
    EXPECT_EQ(root->layer(), 5);
    EXPECT_TRUE(root->activeInHierarchy());
    auto holder = root->GetComponent<Holder>();
    ASSERT_TRUE(holder);
    EXPECT_TRUE(holder->fieldsAtAwake);
    EXPECT_EQ(holder->label, "hi");
    EXPECT_EQ(holder->asset, text);
    EXPECT_EQ(asked, std::vector<std::string>{"Assets/AssetsPackage/a.bytes"});
    ASSERT_TRUE(holder->target);
    EXPECT_EQ(holder->target->name(), "Leaf");
    EXPECT_EQ(holder->target->tag(), "Player");
    EXPECT_TRUE(holder->peer);  // made before any field was set
    EXPECT_FALSE(holder->target->activeInHierarchy());
    EXPECT_EQ(holder->target->transform()->parent()->localPosition(), (Vector3{1, 2, 3}));
    auto leaf = holder->target->GetComponent<Holder>();
    ASSERT_TRUE(leaf);
    // The reference back to Root closes the circle that Holder breaks in OnDestroy.
    EXPECT_EQ(leaf->target, root);
    EXPECT_FALSE(leaf->fieldsAtAwake);  // inactive: no Awake yet
    bool warned = false;
    for (const auto& l : log) warned = warned || l.find("NoSuchType") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(PrefabInstantiate, BrokenOrDestroyedPrefabsGiveNull) {
    World world;
    Debug::SetConsoleOutput(false);
    auto registry = Registry();
    PrefabData bad = Sample();
    // A node that is its own parent can never be reached from the root, so the whole prefab is
    // refused and nothing partial is returned.
    bad.nodes[2].parent = 2;
    EXPECT_FALSE(registry.Instantiate(bad, {}));
    // With no nodes there is no root to return.
    EXPECT_FALSE(registry.Instantiate(PrefabData{}, {}));
    auto prefab = Ref<Prefab>(std::make_shared<Prefab>(Sample()));
    prefab->SetName("Panel");
    auto clone = registry.Instantiate(prefab, {});
    ASSERT_TRUE(clone);
    // The name comes from the prefab asset and not from its first node, which is called "Root".
    EXPECT_EQ(clone->name(), "Panel(Clone)");
    EXPECT_FALSE(clone->GetComponent<Holder>()->asset);  // no resolver: unresolved reference
    // The variable still holds the prefab, but a destroyed one counts as null and gives no clone.
    Object::DestroyImmediate(prefab);
    EXPECT_FALSE(registry.Instantiate(prefab, {}));
    Debug::SetConsoleOutput(true);
}

}  // namespace
