/*
 * Binds the project's image loader widget to Lua: scripts can create one, set its address, watch
 * its state and dispose it. Reads and writes go through small lambdas onto the C++ object, so an
 * address set from Lua runs the same SetUrl as in C++. One static call reaches past the single
 * widget and changes which loader class the toolkit's factory makes.
 */
#include "ui/lua_ui.h"

#include "binding/binding.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/object_factory.h"
#include "ui/my_g_loader.h"

namespace mrv {

// Adds the class to r in one chain: base, constructor, members, then the reference texts. A Note
// finds its member by the name string, with "new" standing for the constructor, so a renamed
// member needs its Note renamed too; the compiler does not compare them.
void RegisterUi(binding::Registry& r) {
    using P = std::vector<std::string>;
    // errorSignShown, hasTexture and disposed are given a getter alone, because they report the
    // loader's state. showErrorSign writes the plain member and starts no load.
    r.Class<MyGLoader>("MyGLoader")
        .Base<kit::ui::Loader>()
        .Summary(
            "Loader widget for web images and texture assets from the bundles, with an optional scale-9 "
            "grid.")
        .Constructor<>()
        .Property(
            "url", [](const MyGLoader& l) { return l.url(); },
            [](MyGLoader& l, const std::string& u) { l.SetUrl(u); })
        .Property(
            "showErrorSign", [](const MyGLoader& l) { return l.showErrorSign; },
            [](MyGLoader& l, bool on) { l.showErrorSign = on; })
        .Property("errorSignShown", [](const MyGLoader& l) { return l.errorSignShown(); })
        .Property("hasTexture", [](const MyGLoader& l) { return l.texture() != nullptr; })
        .Property("disposed", [](const MyGLoader& l) { return l.disposed(); })
        .Method("SetScale9GridConfig", &MyGLoader::SetScale9GridConfig)
        .Method("Dispose", [](MyGLoader& l) { l.Dispose(); })
        // What the boot does: every loader made afterwards is a MyGLoader.
        .Static("RegisterAsLoaderExtension", [] { kit::ui::ObjectFactory::SetLoaderExtension<MyGLoader>(); })
        .Note("new", "A loader with no address, not yet shown anywhere.")
        .Note(
            "url",
            "The image's address; setting another one drops the current image and loads the new one: "
            "\"ui://\" from the UI packages, \"http...\" (any case) from the web, anything else as a texture "
            "asset from the bundles by its package path.")
        .Note("showErrorSign", "Show the toolkit's error sign where loading fails (true at first).")
        .Note("errorSignShown",
              "True while the error sign is shown (a failed load with showErrorSign and an error sign set in "
              "the toolkit's configuration).")
        .Note("hasTexture", "True when an image is shown.")
        .Note("disposed", "True after Dispose; loads that arrive later are ignored.")
        .Note(
            "SetScale9GridConfig",
            "Sets the scale-9 grid rectangle (x, y, width, height) handed along with every later successful "
            "load.",
            P{"x", "y", "w", "h"})
        .Note("Dispose", "Lets go of the image and disposes the loader; loads that arrive later are ignored.")
        .Note("RegisterAsLoaderExtension",
              "Makes every loader the toolkit creates from now on a MyGLoader (what the boot does).");
}

}  // namespace mrv
