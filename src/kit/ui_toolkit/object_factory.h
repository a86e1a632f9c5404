#pragma once
// Makes the toolkit's widgets. The loader extension replaces the loader class: every loader made after
// SetLoaderExtension<T>() is a T.
#include <functional>
#include <memory>

#include "kit/ui_toolkit/loader.h"

namespace kit::ui {

class ObjectFactory {
  public:
    using LoaderCreator = std::function<std::shared_ptr<Loader>()>;

    template <class T>
    static void SetLoaderExtension() {
        static_assert(std::is_base_of_v<Loader, T>, "a loader extension derives from Loader");
        SetLoaderCreator([] { return std::make_shared<T>(); });
    }
    static void SetLoaderCreator(LoaderCreator creator);
    // Back to the plain loader.
    static void Clear();
    static std::shared_ptr<Loader> NewLoader();
};

}  // namespace kit::ui
