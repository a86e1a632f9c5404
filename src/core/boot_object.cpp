/*
 * Looks "Boot" up by name at each call instead of keeping a pointer, so a destroyed one is simply
 * built again.
 */
#include "core/boot_object.h"

#include "core/fps_print.h"

namespace mrv {

engine::Ref<engine::GameObject> FindOrCreateBoot() {
    auto boot = engine::GameObject::Find("Boot");
    if (boot) return boot;
    boot = engine::GameObject::Create("Boot");
    boot->AddComponent<fpsPrint>();
    engine::Object::DontDestroyOnLoad(boot);
    return boot;
}

}  // namespace mrv
