#pragma once
// Loader widget: shows the image at its address. Package addresses ("ui://Package/Item") come from the
// UI packages; any other address is external and loaded by LoadExternal(), which the project's loader
// class overrides (the base has no way to fetch one and fails). A failed load shows the error sign
// (UIConfig::loaderErrorSign) when showErrorSign is set.
#include <memory>
#include <optional>
#include <string>

#include "engine/math/rect.h"
#include "kit/ui_toolkit/ui_object.h"

namespace kit::ui {

class TextureObject;

enum class FillType {
    None = 0,
    Scale = 1,
    ScaleMatchHeight = 2,
    ScaleMatchWidth = 3,
    ScaleFree = 4,
    ScaleNoBorder = 5
};

class Loader : public UIObject {
  public:
    ~Loader() override;
    // Where the image sits when it does not fill the loader: 0 left/top, 1 centre/middle, 2 right/bottom.
    int align = 0, verticalAlign = 0;
    // The image's rectangle inside the loader by fill and alignment (empty without an image).
    engine::Rect contentRect() const;

    const std::string& url() const { return url_; }
    // Changing the address clears the current content and loads the new one.
    void SetUrl(const std::string& url);
    FillType fill = FillType::None;
    bool showErrorSign = true;
    // The texture shown, and the scale-9 grid it is drawn with.
    const std::shared_ptr<TextureObject>& texture() const { return texture_; }
    const std::optional<engine::Rect>& scale9Grid() const { return scale9Grid_; }
    bool errorSignShown() const { return errorSignShown_; }
    bool disposed() const { return isDisposed(); }
    void Dispose() override;

  protected:
    // Called for an external address; reports through OnExternalLoadSuccess / OnExternalLoadFailed.
    virtual void LoadExternal();
    // Called when an external texture is let go (address change, dispose).
    virtual void FreeExternal(const std::shared_ptr<TextureObject>& texture);
    void OnExternalLoadSuccess(const std::shared_ptr<TextureObject>& texture,
                               std::optional<engine::Rect> scale9Grid = std::nullopt);
    void OnExternalLoadFailed();

  private:
    void LoadContent();
    void ClearContent();
    void SetErrorState();

    std::string url_;
    std::shared_ptr<TextureObject> texture_;
    std::optional<engine::Rect> scale9Grid_;
    bool external_ = false;
    bool errorSignShown_ = false;
};

}  // namespace kit::ui
