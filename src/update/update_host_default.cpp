// The updaters' default services: the UI toolkit and the first scene from here; the Lua launcher, bundle
// manager and channel are wired in as those services are connected to the updaters.
#include "core/logger.h"
#include "engine/scene_manager.h"
#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/ui_object.h"
#include "update/update_host.h"

namespace mrv {

namespace {

// The two resource maps the updaters share while no bundle manager provides them.
struct SharedMaps {
    ResMap host, local;
};
SharedMaps& Maps() {
    static SharedMaps maps;
    return maps;
}

}  // namespace

UpdateHost MakeDefaultUpdateHost() {
    UpdateHost h;
    h.hostResMap = []() -> ResMap& { return Maps().host; };
    h.localResMap = []() -> ResMap& { return Maps().local; };
    h.restart = [] {
        kit::ui::Root::inst().RemoveChildren(0, -1, true);
        kit::ui::Package::RemoveAllPackages();
        engine::SceneManager::LoadSceneAsync(0);
    };
    return h;
}

}  // namespace mrv
