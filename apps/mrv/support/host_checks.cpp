/*
 * Gives the content build two checks answered by the host's own code, so a package is judged by
 * the same channel and type tables the host uses. AddHostChecks installs them as callbacks in the
 * pack options.
 */
#include "apps/mrv/support/host_checks.h"

#include <memory>
#include <stdexcept>
#include <typeindex>

#include "binding/class_info.h"
#include "binding/registry.h"
#include "engine/scene/component.h"
#include "host/lua_exports.h"
#include "platform/channel_manager.h"

namespace mrv::app {

namespace {

// The exported types once per run: building them is not free and the answer never changes.
const binding::Registry& Exports() {
    static const std::unique_ptr<binding::Registry> r = [] {
        auto reg = std::make_unique<binding::Registry>();
        RegisterAllExports(*reg);
        return reg;
    }();
    return *r;
}

// Climbs the chain of first bases until it meets Component; other bases are not followed. A null
// class, as from a failed lookup, gives false, and the depth limit ends the walk even if the chain
// loops.
bool DerivesFromComponent(const binding::Registry& r, const binding::ClassInfo* c) {
    const std::type_index component(typeid(engine::Component));
    for (int depth = 0; c && depth < 32; ++depth) {
        if (c->type == component) return true;
        if (c->bases.empty()) return false;
        c = r.Find(c->bases.front().base);
    }
    return false;
}

}  // namespace

bool IsChannelKind(const std::string& packageName, std::string& why) {
    try {
        // The test is a trial creation on a throwaway manager: an exception means the name is
        // refused, and its text becomes the reason.
        platform::ChannelManager probe;
        probe.CreateChannel(packageName);
        return true;
    } catch (const std::exception& e) {
        why = std::string("the host takes the package name as a channel kind (\"Test\" in this build): ") +
              e.what();
        return false;
    }
}

bool IsComponentType(const std::string& typeName) {
    const auto& r = Exports();
    const binding::ClassInfo* c = r.FindByName(typeName);
    // A short name gets a second try, so "Foo" is looked up as "Foo" and then as "Engine.Foo".
    if (!c) c = r.FindByName("Engine." + typeName);
    return DerivesFromComponent(r, c);
}

void AddHostChecks(pack::PackOptions& options) {
    options.checkPackageName = IsChannelKind;
    options.isComponentType = IsComponentType;
}

}  // namespace mrv::app
