#pragma once
// The parts of a recycling scroll list: entry data, the per-entry model, the component on every item view
// and the adapter that runs the list's frame step after all per-frame updates.
#include <cstdint>
#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_event.h"

// An entry's data as the caller gave it. Reuse of a view for the same entry compares data by value.
class ScrollListData {
  public:
    virtual ~ScrollListData() = default;
    virtual bool Equals(const ScrollListData& other) const = 0;
};
using ScrollListDataPtr = std::shared_ptr<const ScrollListData>;

bool SameData(const ScrollListDataPtr& a, const ScrollListDataPtr& b);

// The integers of SetItemCount.
class ScrollListInt : public ScrollListData {
  public:
    explicit ScrollListInt(int64_t v) : value(v) {}
    bool Equals(const ScrollListData& other) const override;
    int64_t value;
};

struct ScrollListItemModel {
    ScrollListDataPtr data;
    float height = 0;
    float width = 0;
};

class ScrollListItem : public engine::Behaviour {
  public:
    engine::Ref<engine::RectTransform> rectTransform;
    bool isFresh = false;
    int index = -1;
    ScrollListDataPtr data;

    float width() const;
    float height() const;
    // Resizes along the axis (anchors kept) only when the value differs.
    void SetWidth(float w);
    void SetHeight(float h);

    void Awake() override;
};

class ScrollListAdapter : public engine::Behaviour {
  public:
    engine::UIEvent<> onUpdate;
    void LateUpdate() override { onUpdate.Invoke(); }
};
