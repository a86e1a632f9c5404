#pragma once
// Settings of the toolkit and its fonts.
#include <map>
#include <memory>
#include <string>

namespace kit::ui {

struct UIConfig {
    // Name of the font of text widgets that do not name one.
    static std::string defaultFont;
    // "ui://Package/Item" shown by a loader whose content failed (empty: none).
    static std::string loaderErrorSign;
};

class Font {
  public:
    explicit Font(std::string name) : name_(std::move(name)) {}
    virtual ~Font() = default;
    const std::string& name() const { return name_; }

  private:
    std::string name_;
};

class FontManager {
  public:
    // Registers `font` under `alias` (its own name when the alias is empty); a second registration under
    // the same alias replaces the first.
    static void RegisterFont(std::shared_ptr<Font> font, const std::string& alias = {});
    static void UnregisterFont(const std::string& alias);
    // The font registered under the name; otherwise a font of that name is made and registered.
    static std::shared_ptr<Font> GetFont(const std::string& name);
    static bool IsRegistered(const std::string& alias);
    static void Clear();
};

}  // namespace kit::ui
