/*
 * Puts the scene object model into Lua and runs the registration of the wider engine API.
 * RegisterEngine calls the Register functions in turn; RegisterObjects describes objects, scenes,
 * game objects, components, coroutines, behaviours and transforms. The component lookups resolve a
 * type table or a type name to a ClassInfo, walk the hierarchy, and push matches as their most
 * specific registered class. They write results onto the Lua stack themselves and return an empty
 * tuple. A destroyed or absent object gives nil or an empty list, while a wrong type raises
 * ArgumentError.
 */
#include "engine_lua/lua_engine.h"

#include "binding/binding.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv {

namespace lua_engine {
namespace {

using binding::ArgumentError;
using binding::ClassInfo;
using engine::Component;
using engine::GameObject;
using engine::Ref;
using engine::Transform;

// A class given by a type table or a type name, which must be a component type.
const ClassInfo* ComponentClass(const ClassInfo* ci, const std::string& what) {
    if (!ci) throw ArgumentError("unknown type '" + what + "'");
    // The lookups call fromObject to turn a component pointer into this class's pointer, with null
    // meaning no match. A class without it cannot be matched against components, so it is refused
    // before they start.
    if (!ci->fromObject) throw ArgumentError(ci->fullName + " is not a component type");
    return ci;
}
const ClassInfo* ComponentClass(lua_State* L, const binding::Type& t) {
    return ComponentClass(t.info, "?");
}
const ClassInfo* ComponentClass(lua_State* L, const std::string& name) {
    return ComponentClass(binding::FindClassByName(L, name), name);
}

// Pushes the component as the class asked for (or the registered class of its dynamic type below it).
void PushAs(lua_State* L, const ClassInfo* ci, const std::shared_ptr<Component>& c) {
    void* p = ci->fromObject(c.get());
    const Component& dynamic = *c;
    // typeid on the reference gives the run-time type, so a search for Engine.Behaviour that finds
    // a Camera2D can be pushed as CameraKit.Camera2D. p goes in by address so that it can be
    // adjusted along with ci.
    ci = binding::ResolveDynamic(L, ci, typeid(dynamic), &p);
    // The aliasing shared_ptr points at p but shares ownership with c, so whoever keeps it keeps
    // the component's memory too.
    binding::PushObject(L, ci, p, std::shared_ptr<void>(c, p));
}

// [-0, +1] the first live component of go that is a ci, or nil.
void PushFirst(lua_State* L, const GameObject* go, const ClassInfo* ci) {
    if (go && !go->IsDestroyed())
        for (const auto& c : go->components())
            if (!c->IsDestroyed() && ci->fromObject(c.get())) return PushAs(L, ci, c);
    lua_pushnil(L);
}

// Appends matches depth first: the object's own components in order, then each child's subtree.
// With children false only the object itself is read. out is appended to and not cleared, which
// lets the recursion share one vector.
void Collect(const GameObject* go, const ClassInfo* ci, bool children, bool includeInactive,
             std::vector<std::shared_ptr<Component>>& out) {
    // Inactivity matters only when searching children: an inactive object then drops out with its
    // whole subtree, the starting object included. GetComponents passes children as false, so it
    // still lists the components of an inactive object.
    if (!go || go->IsDestroyed() || (children && !includeInactive && !go->activeInHierarchy())) return;
    for (const auto& c : go->components())
        if (!c->IsDestroyed() && ci->fromObject(c.get())) out.push_back(c);
    if (!children) return;
    for (Transform* t : go->transformPtr()->children())
        Collect(t->gameObjectPtr(), ci, true, includeInactive, out);
}

// [-0, +1] a sequence of the components.
void PushList(lua_State* L, const ClassInfo* ci, const std::vector<std::shared_ptr<Component>>& list) {
    // An empty list gives an empty table, not nil, so scripts can take its length or loop over it
    // without a test.
    lua_createtable(L, static_cast<int>(list.size()), 0);
    for (size_t i = 0; i < list.size(); ++i) {
        PushAs(L, ci, list[i]);
        lua_rawseti(L, -2, static_cast<lua_Integer>(i) + 1);
    }
}

// Collects the full list and keeps its first entry, so it agrees with GetComponentsInChildren in
// order and in the rule for inactive objects. The object itself is searched first.
void PushInChildren(lua_State* L, const GameObject* go, const ClassInfo* ci, bool includeInactive) {
    std::vector<std::shared_ptr<Component>> found;
    Collect(go, ci, true, includeInactive, found);
    if (found.empty()) return lua_pushnil(L);
    PushAs(L, ci, found.front());
}

// Walks from the object itself towards the root and stops at the first match. For a component on
// the grandparent it takes three rounds: go, its parent, then the grandparent. Inactive objects
// are searched as well; a destroyed one ends the walk with nil.
void PushInParent(lua_State* L, const GameObject* go, const ClassInfo* ci) {
    for (const GameObject* g = go; g && !g->IsDestroyed();) {
        for (const auto& c : g->components())
            if (!c->IsDestroyed() && ci->fromObject(c.get())) return PushAs(L, ci, c);
        Transform* p = g->transformPtr()->parentPtr();
        g = p ? p->gameObjectPtr() : nullptr;
    }
    lua_pushnil(L);
}

// The component lookups, shared by GameObject and Component; `Of` gives the object searched.
template <class T, class Of>
void AddLookups(binding::ClassBuilder<T>& b, Of of) {
    using None = std::tuple<>;
    // The lambdas copy the functor, so they remain valid after AddLookups returns. type is either
    // a binding::Type or a string, which selects the matching ComponentClass overload. of(self)
    // may be null for a component without an object, and the helpers test for that. None carries
    // no value: the result is already on the Lua stack.
    auto get = [of](const T& self, lua_State* L, const auto& type) {
        PushFirst(L, of(self), ComponentClass(L, type));
        return None();
    };
    auto all = [of](const T& self, lua_State* L, const auto& type) {
        std::vector<std::shared_ptr<Component>> found;
        Collect(of(self), ComponentClass(L, type), false, true, found);
        PushList(L, ComponentClass(L, type), found);
        return None();
    };
    auto inChildren = [of](const T& self, lua_State* L, const auto& type, std::optional<bool> inactive) {
        PushInChildren(L, of(self), ComponentClass(L, type), inactive.value_or(false));
        return None();
    };
    auto allInChildren = [of](const T& self, lua_State* L, const auto& type, std::optional<bool> inactive) {
        std::vector<std::shared_ptr<Component>> found;
        Collect(of(self), ComponentClass(L, type), true, inactive.value_or(false), found);
        PushList(L, ComponentClass(L, type), found);
        return None();
    };
    auto inParent = [of](const T& self, lua_State* L, const auto& type) {
        PushInParent(L, of(self), ComponentClass(L, type));
        return None();
    };
    using TypeArg = const binding::Type&;
    using NameArg = const std::string&;
    // Each lookup is registered twice, for a type table and for a type name, and the wrappers give
    // the generic lambdas concrete parameter types. A lookup added here needs both forms, or
    // scripts lose one way of naming the type.
    b.Method("GetComponent", [get](const T& s, lua_State* L, TypeArg t) { return get(s, L, t); })
        .Method("GetComponent", [get](const T& s, lua_State* L, NameArg n) { return get(s, L, n); })
        .Method("GetComponents", [all](const T& s, lua_State* L, TypeArg t) { return all(s, L, t); })
        .Method("GetComponents", [all](const T& s, lua_State* L, NameArg n) { return all(s, L, n); })
        .Method("GetComponentInChildren",
                [inChildren](const T& s, lua_State* L, TypeArg t, std::optional<bool> i) {
                    return inChildren(s, L, t, i);
                })
        .Method("GetComponentInChildren",
                [inChildren](const T& s, lua_State* L, NameArg n, std::optional<bool> i) {
                    return inChildren(s, L, n, i);
                })
        .Method("GetComponentsInChildren",
                [allInChildren](const T& s, lua_State* L, TypeArg t, std::optional<bool> i) {
                    return allInChildren(s, L, t, i);
                })
        .Method("GetComponentsInChildren",
                [allInChildren](const T& s, lua_State* L, NameArg n, std::optional<bool> i) {
                    return allInChildren(s, L, n, i);
                })
        .Method("GetComponentInParent",
                [inParent](const T& s, lua_State* L, TypeArg t) { return inParent(s, L, t); })
        .Method("GetComponentInParent",
                [inParent](const T& s, lua_State* L, NameArg n) { return inParent(s, L, n); });
}

// go:AddComponent(CS.X): a default X attached to go, as X; nil when go is destroyed.
std::tuple<> AddComponent(GameObject& go, lua_State* L, const ClassInfo* ci) {
    ComponentClass(ci, "?");
    // A class may be a component type and still have no factory; the lookups accept it, but it
    // cannot be created from here.
    if (!ci->factory) throw ArgumentError(ci->fullName + " cannot be added as a component");
    std::shared_ptr<void> made = ci->factory();
    // made holds an untyped pointer to an X. CastTo finds the Component part inside it, whose
    // address can differ when X has several bases, so a plain cast of made.get() could point at
    // the wrong place.
    void* p = binding::CastTo(ci, made.get(), typeid(Component));
    if (!p) throw ArgumentError(ci->fullName + " is not a component type");
    std::shared_ptr<Component> c(made, static_cast<Component*>(p));
    // The attach result is empty for a destroyed object. The script gets nil, and made and c let
    // go of the unused component on return.
    if (!go.AttachComponent(c).get()) {
        lua_pushnil(L);
        return {};
    }
    PushAs(L, ci, c);
    return {};
}

}  // namespace

// Describes the scene classes, a base ahead of the classes that name it: Object before GameObject
// and Component, Component before Behaviour and Transform. Destroy without a delay passes 0. The
// statics take a Ref rather than the object itself, which lets IsNull answer for a reference whose
// object is gone.
void RegisterObjects(binding::Registry& r) {
    r.Class<engine::Object>("Engine.Object")
        .Summary(
            "Base of every engine object. A destroyed object reads as null (obj:IsNull()) and ignores calls.")
        .Property("name", &engine::Object::name,
                  [](engine::Object& o, const std::string& n) { o.SetName(n); })
        .Method("GetInstanceID", &engine::Object::GetInstanceID)
        .Method("ToString", &engine::Object::ToString)
        .Static("Destroy", [](const Ref<engine::Object>& o,
                              std::optional<float> delay) { engine::Object::Destroy(o, delay.value_or(0)); })
        .Static("DestroyImmediate", [](const Ref<engine::Object>& o) { engine::Object::DestroyImmediate(o); })
        .Static("DontDestroyOnLoad",
                [](const Ref<engine::Object>& o) { engine::Object::DontDestroyOnLoad(o); })
        .Static("IsNull", [](const Ref<engine::Object>& o) { return o.IsNull(); });

    // Lua compares two userdata by identity unless __eq is given, so the same scene read twice
    // through go.scene could compare as unequal without it.
    r.Value<engine::Scene>("Engine.Scene")
        .ReadOnlyField("name", &engine::Scene::name)
        .ReadOnlyField("buildIndex", &engine::Scene::buildIndex)
        .ReadOnlyField("handle", &engine::Scene::handle)
        .Method("IsValid", &engine::Scene::IsValid)
        .Meta("__eq", [](const engine::Scene& a, const engine::Scene& b) { return a == b; })
        .Summary("A loaded scene; each load gives a new handle, and scenes compare equal by handle.")
        .Note("name", "The scene's name (\"DontDestroyOnLoad\" for the objects kept across loads).")
        .Note("buildIndex", "The scene's build index (-1 for none).")
        .Note("handle", "A number unique to this load of the scene (0: no scene).")
        .Note("IsValid", "Whether this is a scene at all (handle not 0).");

    // The builder is kept in a variable because AddLookups adds more methods to it after this
    // chain. gameObject gives the object itself, so a script can read x.gameObject from a
    // GameObject and a Component alike.
    auto go = r.Class<GameObject>("Engine.GameObject");
    go.Base<engine::Object>()
        .Summary("A scene object: CS.Engine.GameObject(name) makes one in the active scene.")
        .Factory([](const std::optional<std::string>& name) {
            // Only a missing name gets the default; an empty string is passed on as the name.
            return GameObject::Create(name.value_or("New Game Object"));
        })
        .Static("Find", [](const std::string& name) { return GameObject::Find(name); })
        .Property("gameObject", [](GameObject& g) { return g.SelfRef<GameObject>(); })
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Property("layer", &GameObject::layer, &GameObject::SetLayer)
        .Property("tag", &GameObject::tag, [](GameObject& g, const std::string& t) { g.SetTag(t); })
        .Property("scene", &GameObject::scene)
        .Method("SetActive", &GameObject::SetActive)
        .Method("CompareTag", [](const GameObject& g, const std::string& t) { return g.tag() == t; })
        .Method("SendMessage",
                [](GameObject& g, const std::string& m, const std::optional<std::string>& arg) {
                    return g.SendMessage(m, arg.value_or(""));
                })
        .Method("AddComponent", [](GameObject& g, lua_State* L,
                                   const binding::Type& t) { return AddComponent(g, L, t.info); })
        .Method("AddComponent", [](GameObject& g, lua_State* L, const std::string& name) {
            return AddComponent(g, L, ComponentClass(L, name));
        });
    AddLookups(go, [](const GameObject& g) { return &g; });

    auto comp = r.Class<Component>("Engine.Component");
    comp.Base<engine::Object>()
        .Summary("A part attached to one scene object; it lives and dies with that object.")
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("name", &Component::objectName,
                  [](Component& c, const std::string& n) {
                      // Setting name on a component renames the object it is attached to. Without
                      // an object the assignment is dropped.
                      if (auto* g = c.gameObjectPtr()) g->SetName(n);
                  })
        .Property("tag", [](const Component& c) {
            return c.gameObjectPtr() ? c.gameObjectPtr()->tag() : std::string();
        });
    AddLookups(comp, [](const Component& c) -> const GameObject* { return c.gameObjectPtr(); });

    r.Class<engine::Coroutine>("Engine.Coroutine")
        .Summary("A running frame task; isDone turns true when it ends or is stopped.")
        .Property("isDone", &engine::Coroutine::isDone)
        .Method("IsDone", &engine::Coroutine::IsDone)
        .Method("Stop", &engine::Coroutine::Stop)
        .Note("isDone", "Whether the task has ended or been stopped.")
        .Note("IsDone", "The same as isDone.")
        .Note(
            "Stop",
            "Ends the task without resuming it again (from inside the task, once its current step returns).");

    // Delayed calls go by name: Invoke and InvokeRepeating take a name beside the function, and
    // CancelInvoke and IsInvoking use it. delay and rate are required here, unlike the delay of
    // Object.Destroy.
    r.Class<engine::Behaviour>("Engine.Behaviour")
        .Base<Component>()
        .Summary(
            "A component with a switch that takes the frame calls (Update and the rest) and owns frame tasks "
            "and delayed calls.")
        .Property("enabled", &engine::Behaviour::enabled, &engine::Behaviour::SetEnabled)
        .Property("isActiveAndEnabled", &engine::Behaviour::isActiveAndEnabled)
        .Method("StartCoroutine",
                [](engine::Behaviour& b, engine::Task t) { return b.StartCoroutine(std::move(t)); })
        .Method("StopCoroutine", &engine::Behaviour::StopCoroutine)
        .Method("StopAllCoroutines", &engine::Behaviour::StopAllCoroutines)
        .Method("Invoke", [](engine::Behaviour& b, const std::string& name, std::function<void()> fn,
                             float delay) { b.Invoke(name, std::move(fn), delay); })
        .Method("InvokeRepeating",
                [](engine::Behaviour& b, const std::string& name, std::function<void()> fn, float delay,
                   float rate) { b.InvokeRepeating(name, std::move(fn), delay, rate); })
        .Method("CancelInvoke",
                [](engine::Behaviour& b, std::optional<std::string> name) {
                    // A missing name selects the form without arguments; an empty string is still
                    // taken as a name.
                    name ? b.CancelInvoke(*name) : b.CancelInvoke();
                })
        .Method("IsInvoking",
                [](const engine::Behaviour& b, const std::string& name) { return b.IsInvoking(name); });

    using V3 = engine::Vector3;
    // TransformPoint, Translate and Rotate accept a vector or three numbers; the other conversions
    // take a vector only. The SetParent method passes true for a missing second argument.
    // IsChildOf tests the reference before using it, so a null one gives false. GetChild and the
    // sibling index methods are bound directly, so nothing here shifts their index to Lua's
    // counting from 1.
    r.Class<Transform>("Engine.Transform")
        .Base<Component>()
        .Summary("An object's place in the hierarchy: its parent, children, position, rotation and scale.")
        .Property("parent", &Transform::parent, [](Transform& t, const Ref<Transform>& p) { t.SetParent(p); })
        .Property("root", &Transform::root)
        .Property("childCount", &Transform::childCount)
        .Property("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
        .Property("localRotation", &Transform::localRotation, &Transform::SetLocalRotation)
        .Property("localScale", &Transform::localScale, &Transform::SetLocalScale)
        .Property("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
        .Property("position", &Transform::position, &Transform::SetPosition)
        .Property("rotation", &Transform::rotation, &Transform::SetRotation)
        .Property("eulerAngles", &Transform::eulerAngles, &Transform::SetEulerAngles)
        .Property("lossyScale", &Transform::lossyScale)
        .Property("right", &Transform::right)
        .Property("up", &Transform::up)
        .Property("forward", &Transform::forward)
        .Method("SetParent", [](Transform& t, const Ref<Transform>& p,
                                std::optional<bool> stays) { t.SetParent(p, stays.value_or(true)); })
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Method("IsChildOf",
                [](const Transform& t, const Ref<Transform>& a) { return a && t.IsChildOf(a.get()); })
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("DetachChildren", &Transform::DetachChildren)
        .Method("TransformPoint", [](const Transform& t, V3 p) { return t.TransformPoint(p); })
        .Method("TransformPoint",
                [](const Transform& t, float x, float y, float z) {
                    return t.TransformPoint({x, y, z});
                })
        .Method("InverseTransformPoint", [](const Transform& t, V3 p) { return t.InverseTransformPoint(p); })
        .Method("TransformDirection", [](const Transform& t, V3 d) { return t.TransformDirection(d); })
        .Method("InverseTransformDirection",
                [](const Transform& t, V3 d) { return t.InverseTransformDirection(d); })
        .Method("TransformVector", [](const Transform& t, V3 v) { return t.TransformVector(v); })
        .Method("Translate", [](Transform& t, V3 d) { t.Translate(d); })
        .Method("Translate",
                [](Transform& t, float x, float y, float z) {
                    t.Translate({x, y, z});
                })
        .Method("Rotate", [](Transform& t, V3 e) { t.Rotate(e); })
        .Method("Rotate", [](Transform& t, float x, float y, float z) {
            t.Rotate({x, y, z});
        });
}

}  // namespace lua_engine

// Fills the registry with the engine's Lua API, group by group. RegisterObjects runs before
// RegisterCameraKit, whose component classes name engine::Behaviour as their base; a new group
// that extends a class from another group belongs after it.
void RegisterEngine(binding::Registry& r) {
    lua_engine::RegisterValues(r);
    lua_engine::RegisterObjects(r);
    lua_engine::RegisterStatics(r);
    lua_engine::RegisterAssets(r);
    lua_engine::RegisterUi(r);
    lua_engine::RegisterCamera(r);
    lua_engine::RegisterPhysics2D(r);
    lua_engine::RegisterPhysics(r);
    lua_engine::RegisterInputAndEvents(r);
    lua_engine::RegisterSkeletonParts(r);
    lua_engine::RegisterRender(r);
    lua_engine::RegisterWeb(r);
    lua_engine::RegisterKinds(r);
    lua_engine::RegisterAudioAnimation(r);
    lua_engine::RegisterUiToolkit(r);
    lua_engine::RegisterTweening(r);
    lua_engine::RegisterCameraKit(r);
    lua_engine::RegisterHighlight(r);
}

}  // namespace mrv
