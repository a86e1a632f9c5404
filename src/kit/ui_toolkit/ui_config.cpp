/*
 * Holds the toolkit's settings and one shared table of fonts by name, created on first use.
 * Looking up an unknown name registers it, so IsRegistered answers true from then on.
 */
#include "kit/ui_toolkit/ui_config.h"

namespace kit::ui {
namespace {
std::map<std::string, std::shared_ptr<Font>>& Fonts() {
    static std::map<std::string, std::shared_ptr<Font>> fonts;
    return fonts;
}
}  // namespace

std::string UIConfig::defaultFont;
std::string UIConfig::loaderErrorSign;

void FontManager::RegisterFont(std::shared_ptr<Font> font, const std::string& alias) {
    if (!font) return;
    Fonts()[alias.empty() ? font->name() : alias] = std::move(font);
}

void FontManager::UnregisterFont(const std::string& alias) {
    Fonts().erase(alias);
}

std::shared_ptr<Font> FontManager::GetFont(const std::string& name) {
    // An unknown name gets an empty slot here and a font below, so later callers share it.
    auto& f = Fonts()[name];
    if (!f) f = std::make_shared<Font>(name);
    return f;
}

bool FontManager::IsRegistered(const std::string& alias) {
    return Fonts().count(alias) != 0;
}

void FontManager::Clear() {
    Fonts().clear();
}

}  // namespace kit::ui
