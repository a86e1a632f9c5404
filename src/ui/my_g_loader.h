#pragma once
// The project's loader class for the UI toolkit: web images (addresses beginning with "http", any case)
// through a web request, every other address as a texture asset from the asset bundles; optionally drawn
// with a scale-9 grid.
#include <memory>
#include <optional>
#include <string>

#include "engine/frame/frame_task.h"
#include "engine/math/rect.h"
#include "kit/ui_toolkit/loader.h"

class MyGLoader : public kit::ui::Loader {
  public:
    std::optional<engine::Rect> scale9GridConfig;

    void SetScale9GridConfig(float x, float y, float w, float h) {
        scale9GridConfig = engine::Rect(x, y, w, h);
    }

  protected:
    void LoadExternal() override;
    void FreeExternal(const std::shared_ptr<kit::ui::TextureObject>& texture) override;

  private:
    static engine::Task LoadImage(std::weak_ptr<MyGLoader> self, std::string url);
    void LoadFromBundles(const std::string& address);
    void Fail(const std::string& address);
    std::weak_ptr<MyGLoader> Weak();
};
