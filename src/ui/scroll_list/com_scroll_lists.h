#pragma once
// Components for authored screens: a list made on first GetList() from the scroll view on the same
// object, the template and the settings.
#include <memory>

#include "engine/scene/behaviour.h"
#include "ui/scroll_list/grid_scroll_list.h"
#include "ui/scroll_list/linear_scroll_list.h"

template <class List, class Settings>
class ComScrollList : public engine::Behaviour {
  public:
    engine::Ref<engine::GameObject> itemPrefab;
    std::shared_ptr<Settings> layout = std::make_shared<Settings>();

    std::shared_ptr<List> GetList() {
        if (!list_) list_ = std::make_shared<List>(GetComponent<engine::ScrollRect>(), itemPrefab, layout);
        return list_;
    }
    void OnDestroy() override {
        if (list_) list_->Destroy();
        // The list holds this object: let go of it, or the two keep each other alive.
        list_.reset();
    }

  private:
    std::shared_ptr<List> list_;
};

class ComVerticalScrollList : public ComScrollList<VerticalScrollList, VerticalLayoutSettings> {};
class ComHorizontalScrollList : public ComScrollList<HorizontalScrollList, HorizontalLayoutSettings> {};
class ComGridScrollList : public ComScrollList<GridScrollList, GridLayoutSettings> {};
