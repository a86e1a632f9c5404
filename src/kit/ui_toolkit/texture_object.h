#pragma once
// The toolkit's texture: an engine texture with a reference count kept by the widgets that show it.
#include <memory>

#include "engine/scene/object.h"

namespace kit::ui {

class TextureObject {
  public:
    explicit TextureObject(engine::Ref<engine::Object> nativeTexture, int width = 0, int height = 0)
        : native_(std::move(nativeTexture)), width_(width), height_(height) {}

    const engine::Ref<engine::Object>& nativeTexture() const { return native_; }
    template <class T>
    engine::Ref<T> As() const {
        return native_.As<T>();
    }
    int width() const { return width_; }
    int height() const { return height_; }

    int refCount() const { return refCount_; }
    void AddRef() { ++refCount_; }
    // Never below zero: a widget releasing twice does not take another widget's reference.
    void ReleaseRef() {
        if (refCount_ > 0) --refCount_;
    }

  private:
    engine::Ref<engine::Object> native_;
    int width_, height_;
    int refCount_ = 0;
};

}  // namespace kit::ui
