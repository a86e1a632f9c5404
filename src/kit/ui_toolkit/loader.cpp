/*
 * Turns an address into a texture and works out where that texture sits. SetUrl drops the old
 * content, then LoadContent either looks a package address up at once or marks the load external
 * and hands over to LoadExternal, whose result comes back through the OnExternalLoad methods. The
 * external_ flag decides whether ClearContent passes the old texture to FreeExternal.
 */
#include "kit/ui_toolkit/loader.h"

#include <algorithm>

#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/ui_config.h"

namespace kit::ui {

// Subclass hooks cannot run from a destructor; the content was released by Dispose() when it ran.
Loader::~Loader() = default;

void Loader::SetUrl(const std::string& url) {
    if (disposed_ || url == url_) return;
    ClearContent();
    url_ = url;
    LoadContent();
}

void Loader::LoadContent() {
    if (url_.empty()) return;
    if (url_.rfind(Package::kUrlPrefix, 0) == 0) {
        auto tex = Package::GetTextureByURL(url_);
        if (!tex) {
            SetErrorState();
            return;
        }
        texture_ = tex;
        return;
    }
    external_ = true;
    LoadExternal();
}

void Loader::ClearContent() {
    errorSignShown_ = false;
    // Moved out first, so an override of FreeExternal already finds texture() null.
    auto tex = std::move(texture_);
    texture_ = nullptr;
    scale9Grid_.reset();
    if (external_ && tex) FreeExternal(tex);
    external_ = false;
}

void Loader::LoadExternal() {
    OnExternalLoadFailed();
}

void Loader::FreeExternal(const std::shared_ptr<TextureObject>& texture) {}

void Loader::OnExternalLoadSuccess(const std::shared_ptr<TextureObject>& texture,
                                   std::optional<engine::Rect> grid) {
    if (disposed_) return;
    if (texture_ && texture_ != texture) FreeExternal(texture_);  // a late success replaces an earlier one
    texture_ = texture;
    scale9Grid_ = grid;
    errorSignShown_ = false;
}

void Loader::OnExternalLoadFailed() {
    if (disposed_) return;
    SetErrorState();
}

void Loader::SetErrorState() {
    errorSignShown_ = showErrorSign && !UIConfig::loaderErrorSign.empty();
}

engine::Rect Loader::contentRect() const {
    // Also keeps a zero image size out of the divisions below.
    if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return engine::Rect(0, 0, 0, 0);
    float tw = static_cast<float>(texture_->width()), th = static_cast<float>(texture_->height());
    float w = tw, h = th;
    // Scale factors that would fit each axis. A 200x200 image in a 100x50 loader gives sx 0.5 and
    // sy 0.25: Scale takes the smaller and yields 50x50, ScaleNoBorder takes the larger and yields
    // 100x100.
    float sx = width() / tw, sy = height() / th;
    switch (fill) {
        case FillType::None:
            break;
        case FillType::Scale:
            w = tw * std::min(sx, sy), h = th * std::min(sx, sy);
            break;
        case FillType::ScaleMatchHeight:
            w = tw * sy, h = height();
            break;
        case FillType::ScaleMatchWidth:
            w = width(), h = th * sx;
            break;
        case FillType::ScaleFree:
            w = width(), h = height();
            break;
        case FillType::ScaleNoBorder:
            w = tw * std::max(sx, sy), h = th * std::max(sx, sy);
            break;
    }
    // Half the spare space per alignment step; an image larger than the loader gets a negative
    // offset, so 100 high in 50 with middle alignment starts at -25.
    float x = (width() - w) * align / 2.0f, y = (height() - h) * verticalAlign / 2.0f;
    return engine::Rect(x, y, w, h);
}

void Loader::Dispose() {
    if (disposed_) return;
    ClearContent();
    UIObject::Dispose();
}

}  // namespace kit::ui
