/*
 * Gives engine objects their ids, names and readable type names, and routes requests to destroy
 * them. With a current world, Destroy schedules the object there and DestroyImmediate has the
 * world destroy it at once; without one, both end in DestroyNow.
 */
#include "engine/scene/object.h"

#include <cxxabi.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {
namespace {
// Atomic, so objects constructed on different threads get different ids.
std::atomic<int> g_nextId{1};
}

Object::Object() : instanceId_(g_nextId.fetch_add(1)) {}
Object::~Object() = default;

const std::string& Object::name() const {
    return name_;
}
void Object::SetName(std::string n) {
    if (!destroyed_) name_ = std::move(n);
}

std::string ShortTypeName(const std::type_info& t) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : t.name();
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts null.
    std::free(d);
    // Drop template arguments, then namespaces.
    if (size_t lt = full.find('<'); lt != std::string::npos) full.resize(lt);
    // Template arguments must be gone by now: "a::Box<b::Item>" gives "Box", while searching the
    // full text would find the "::" inside the brackets.
    if (size_t c = full.rfind("::"); c != std::string::npos) full = full.substr(c + 2);
    return full;
}

const std::string& Object::GetTypeName() const {
    static std::mutex m;
    static std::unordered_map<std::type_index, std::string> cache;
    std::lock_guard lock(m);
    auto [it, inserted] = cache.try_emplace(std::type_index(typeid(*this)));
    if (inserted) it->second = ShortTypeName(typeid(*this));
    // The reference stays valid after the lock is released, since the map does not move its
    // elements when it grows.
    return it->second;
}

std::string Object::ToString() const {
    return name_ + " (" + GetTypeName() + ")";
}

void Object::Destroy(const Ref<Object>& obj, float delay) {
    if (obj.IsNull()) return;
    if (World* w = World::current()) {
        w->ScheduleDestroy(obj, delay);
    } else {
        // With no world there is no clock to wait on, so the delay is ignored.
        DestroyImmediate(obj);
    }
}

void Object::DestroyImmediate(const Ref<Object>& obj) {
    if (obj.IsNull()) return;
    if (World* w = World::current()) {
        w->DestroyObjectNow(obj);
    } else {
        obj->DestroyNow();
    }
}

void Object::DontDestroyOnLoad(const Ref<Object>& obj) {
    if (obj.IsNull()) return;
    Ref<GameObject> go = obj.As<GameObject>();
    if (!go) {
        if (auto c = obj.As<Component>()) go = c->gameObject();
    }
    if (go) go->MarkDontDestroyOnLoad();
}

}  // namespace engine
