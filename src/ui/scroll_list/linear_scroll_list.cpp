/*
 * Lays out entries of differing sizes along one axis. The insert and remove hooks and
 * AdjustmentItemSize keep offsets_ in step with the models; UpdateOffsets rebuilds it when the
 * counts differ. ResizeContent takes the content length from it, and Refresh finds the first
 * visible entry and walks on to the viewport's far edge.
 */
#include "ui/scroll_list/linear_scroll_list.h"

#include <algorithm>
#include <limits>

#include "engine/scene/transform.h"

float LinearScrollList::ScrollOffset() const {
    auto p = ContentPosition();
    // Both axes give an offset that grows while scrolling forward: content at x = -200 is at
    // offset 200.
    return vertical_ ? p.y : -p.x;
}

void LinearScrollList::SetScrollOffset(float v) {
    auto p = ContentPosition();
    SetContentPosition(vertical_ ? engine::Vector2{p.x, v} : engine::Vector2{-v, p.y});
}

void LinearScrollList::OnEntriesInserted(int index, int count) {
    // An index that doesn't fit means the offsets are out of step; clearing them makes
    // UpdateOffsets read all the models again.
    if (index < 0 || count <= 0 || static_cast<size_t>(index) > offsets_.size()) return offsets_.Clear();
    std::vector<float> added;
    added.reserve(static_cast<size_t>(count));
    const auto at = static_cast<size_t>(index);
    // The sizes are read from _itemModels, so the new models must already be in it.
    for (size_t i = at; i < at + static_cast<size_t>(count) && i < _itemModels.size(); ++i)
        added.push_back(Size(*_itemModels[i]));
    offsets_.Insert(at, added);
}

void LinearScrollList::OnEntriesRemoved(int index, int count) {
    if (index < 0 || count <= 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > offsets_.size())
        return offsets_.Clear();
    offsets_.Erase(static_cast<size_t>(index), static_cast<size_t>(count));
}

void LinearScrollList::UpdateOffsets() {
    if (offsets_.size() != _itemModels.size()) {
        std::vector<float> sizes;
        sizes.reserve(_itemModels.size());
        _itemModels.ForEach([&](const auto& m) { sizes.push_back(Size(*m)); });
        offsets_.Clear();
        offsets_.Insert(0, sizes);
    }
    offsets_.SetSpacing(PadStart(), Gap());
}

void LinearScrollList::ResizeContent(UpdateData&) {
    UpdateOffsets();
    double total = offsets_.Start(offsets_.size());
    // Start(size()) includes a gap after the last entry. Paddings 3 and 4, sizes 10 and 20, gap 5:
    // 43 - 5 + 4 = 42.
    if (!_itemModels.empty()) total -= Gap();
    total += PadEnd();
    if (vertical_)
        SetContentSize(viewportSize.x, static_cast<float>(total));
    else
        SetContentSize(static_cast<float>(total), viewportSize.y);
}

int LinearScrollList::Refresh(UpdateData& work) {
    float contentLen = vertical_ ? ContentHeight() : ContentWidth();
    float viewLen = vertical_ ? viewportSize.y : viewportSize.x;
    if (work.keepPaddingType == EKeepPaddingType::END) {
        float oldLen = vertical_ ? work.tempLastContentRect.height : work.tempLastContentRect.width;
        // Keeps the distance to the end: content growing from 1000 to 1200 moves the last layout's
        // offset 300 to 500.
        SetScrollOffset(contentLen - oldLen + contentRenderStartPos);
    }
    float pos = ScrollOffset();
    if (pos < 0) pos = 0;
    // Content shorter than the viewport makes pos negative: 300 in 400 gives -100. The clamps
    // affect only which entries are shown; the content itself isn't moved.
    if (pos > contentLen - viewLen) pos = contentLen - viewLen;
    contentRenderStartPos = pos;

    UpdateOffsets();
    int n = ItemCount();
    int first = static_cast<int>(offsets_.FirstReaching(pos));
    std::vector<Placement> visible;
    for (int i = first; i < n; ++i) {
        float top = static_cast<float>(offsets_.Start(static_cast<size_t>(i)));
        if (top - pos >= viewLen) break;
        visible.push_back({i, vertical_ ? engine::Vector3{0, -top, 0} : engine::Vector3{top, 0, 0}});
    }
    LayoutVisible(visible);
    return first;
}

bool LinearScrollList::AdjustmentItemSize(ScrollListItem& item) {
    if (item.index < 0 || item.index >= ItemCount()) return false;
    auto& m = *_itemModels[static_cast<size_t>(item.index)];
    float real = vertical_ ? item.height() : item.width();
    float& stored = vertical_ ? m.height : m.width;
    if (real == stored) return false;
    stored = real;
    // The model and its copy change together, because UpdateOffsets compares only counts and would
    // miss a new size.
    offsets_.Set(static_cast<size_t>(item.index), real);
    return true;
}

void LinearScrollList::ScrollToItem(int index) {
    // An empty list ends up at index 0, whose start is the leading padding.
    index = std::clamp(index, 0, std::max(ItemCount() - 1, 0));
    UpdateOffsets();
    float p = static_cast<float>(offsets_.Start(static_cast<size_t>(std::min(index, ItemCount()))));
    ScrollToPosition(vertical_ ? engine::Vector2{0, p} : engine::Vector2{p, 0});
}
