#include "ui/scroll_list/linear_scroll_list.h"

#include <algorithm>

#include "engine/transform.h"

float LinearScrollList::ScrollOffset() const {
    auto p = ContentPosition();
    return vertical_ ? p.y : -p.x;
}

void LinearScrollList::SetScrollOffset(float v) {
    auto p = ContentPosition();
    SetContentPosition(vertical_ ? engine::Vector2{p.x, v} : engine::Vector2{-v, p.y});
}

void LinearScrollList::ResizeContent(UpdateData&) {
    float total = 0;
    for (const auto& m : _itemModels) total += Size(*m) + Gap();
    if (!_itemModels.empty()) total -= Gap();
    total += PadStart() + PadEnd();
    if (vertical_)
        SetContentSize(viewportSize.x, total);
    else
        SetContentSize(total, viewportSize.y);
}

int LinearScrollList::Refresh(UpdateData& work) {
    float contentLen = vertical_ ? ContentHeight() : ContentWidth();
    float viewLen = vertical_ ? viewportSize.y : viewportSize.x;
    if (work.keepPaddingType == EKeepPaddingType::END) {
        float oldLen = vertical_ ? work.tempLastContentRect.height : work.tempLastContentRect.width;
        SetScrollOffset(contentLen - oldLen + contentRenderStartPos);
    }
    float pos = ScrollOffset();
    if (pos < 0) pos = 0;
    if (pos > contentLen - viewLen) pos = contentLen - viewLen;
    contentRenderStartPos = pos;

    int n = ItemCount();
    int first = n;
    float y = PadStart();
    for (int i = 0; i < n; ++i) {
        float s = Size(*_itemModels[static_cast<size_t>(i)]);
        if (y + s >= pos) {
            first = i;
            break;
        }
        y += s + Gap();
    }
    Showing last = BeginLayout();
    float top = y;
    for (int i = first; i < n; ++i) {
        if (top - pos >= viewLen) break;
        const auto& m = _itemModels[static_cast<size_t>(i)];
        auto view = CreateItem(m, i, last);
        if (auto t = view->transform())
            t->SetLocalPosition(vertical_ ? engine::Vector3{0, -top, 0} : engine::Vector3{top, 0, 0});
        top += Size(*m) + Gap();
    }
    RecycleUselessItems(last);
    return first;
}

bool LinearScrollList::AdjustmentItemSize(ScrollListItem& item) {
    if (item.index < 0 || item.index >= ItemCount()) return false;
    auto& m = *_itemModels[static_cast<size_t>(item.index)];
    float real = vertical_ ? item.height() : item.width();
    float& stored = vertical_ ? m.height : m.width;
    if (real == stored) return false;
    stored = real;
    return true;
}

void LinearScrollList::ScrollToItem(int index) {
    index = std::clamp(index, 0, std::max(ItemCount() - 1, 0));
    float p = PadStart();
    for (int i = 0; i < index && i < ItemCount(); ++i)
        p += Size(*_itemModels[static_cast<size_t>(i)]) + Gap();
    ScrollToPosition(vertical_ ? engine::Vector2{0, p} : engine::Vector2{p, 0});
}
