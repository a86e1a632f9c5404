#include "ui/lua_ui.h"

#include "binding/binding.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/object_factory.h"
#include "ui/my_g_loader.h"

namespace mrv {

void RegisterUi(binding::Registry& r) {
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
        .Static("RegisterAsLoaderExtension", [] { kit::ui::ObjectFactory::SetLoaderExtension<MyGLoader>(); });
}

}  // namespace mrv
