/*
 * Fills one binding registry with the types that scripts reach, by calling each subsystem's
 * registration function in turn. The first group of calls adds the types and the second attaches
 * text to them, so a new subsystem needs its Register call above the first Note call.
 */
#include "host/lua_exports.h"

#include "assetbundles/lua_assetbundles.h"
#include "assetbundles/lua_assetbundles_notes.h"
#include "audio/lua_audio.h"
#include "audio/lua_audio_notes.h"
#include "binding/registry.h"
#include "characters/lua_characters.h"
#include "characters/lua_characters_notes.h"
#include "core/lua_core.h"
#include "core/lua_core_notes.h"
#include "engine_lua/lua_engine.h"
#include "engine_lua/lua_engine_notes.h"
#include "host/lua_boot.h"
#include "lua/lua_lua.h"
#include "lua/lua_lua_notes.h"
#include "net/lua_net.h"
#include "net/lua_net_notes.h"
#include "platform/lua_platform.h"
#include "platform/lua_platform_notes.h"
#include "ui/lua_ui.h"
#include "ui/lua_ui_widgets.h"
#include "update/lua_ui_notice_tip.h"
#include "update/lua_update.h"
#include "update/lua_update_notes.h"
#include "util/lua_util.h"
#include "util/lua_util_notes.h"
#include "world_map/lua_layered_animations.h"
#include "world_map/lua_world_map.h"
#include "world_map/lua_world_map_notes.h"

// One include and one call per subsystem, in dependency order.

namespace mrv {

// Nothing is kept here; all results go into r. The qualifiers matter: a leading :: picks the
// global namespace, and mrv and MRV are two different namespaces because C++ names are
// case-sensitive.
void RegisterAllExports(binding::Registry& r) {
    (void)r;
    RegisterEngine(r);
    mrv::RegisterCore(r);  // qualified: binding::RegisterCore is found by argument lookup too
    RegisterUtil(r);
    RegisterNet(r);
    ::RegisterAssetbundles(r);
    ::RegisterLua(r);
    platform::RegisterPlatform(r);
    // The two UI calls, like the notice tip, the layered animations and the boot exports, have no
    // matching Note call below.
    RegisterUi(r);
    RegisterUiWidgets(r);
    audio::RegisterAudio(r);
    ::RegisterUINoticeTip(r);
    MRV::RegisterWorldMap(r);
    MRV::RegisterLayeredAnimations(r);
    characters::RegisterCharacters(r);
    ::RegisterUpdate(r);
    RegisterBoot(r);
    // The reference's sentences, after every type is registered.
    NoteNet(r);
    ::NoteAssetbundles(r);
    ::NoteLua(r);
    MRV::NoteWorldMap(r);
    ::NoteUpdate(r);
    audio::NoteAudio(r);
    NoteUtil(r);
    NoteCore(r);
    platform::NotePlatform(r);
    characters::NoteCharacters(r);
    NoteEngine(r);
}

}  // namespace mrv
