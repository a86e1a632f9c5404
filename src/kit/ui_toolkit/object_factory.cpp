/*
 * Keeps one shared creator function for loaders: NewLoader calls it when one is set and otherwise
 * makes a plain Loader.
 */
#include "kit/ui_toolkit/object_factory.h"

namespace kit::ui {
namespace {
ObjectFactory::LoaderCreator& Creator() {
    static ObjectFactory::LoaderCreator c;
    return c;
}
}  // namespace

void ObjectFactory::SetLoaderCreator(LoaderCreator creator) {
    Creator() = std::move(creator);
}
void ObjectFactory::Clear() {
    Creator() = nullptr;
}

std::shared_ptr<Loader> ObjectFactory::NewLoader() {
    if (auto& c = Creator()) return c();
    return std::make_shared<Loader>();
}

}  // namespace kit::ui
