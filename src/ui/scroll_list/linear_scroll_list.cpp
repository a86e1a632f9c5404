#include "ui/scroll_list/linear_scroll_list.h"

#include <algorithm>
#include <limits>

#include "engine/scene/transform.h"

float LinearScrollList::ScrollOffset() const {
    auto p = ContentPosition();
    return vertical_ ? p.y : -p.x;
}

void LinearScrollList::SetScrollOffset(float v) {
    auto p = ContentPosition();
    SetContentPosition(vertical_ ? engine::Vector2{p.x, v} : engine::Vector2{-v, p.y});
}

void LinearScrollList::OnEntriesInserted(int index, int count) {
    if (index < 0 || count <= 0 || static_cast<size_t>(index) > sizes_.size()) return Dirty(0);
    auto at = static_cast<size_t>(index);
    std::vector<float> added;
    added.reserve(static_cast<size_t>(count));
    for (size_t i = at; i < at + static_cast<size_t>(count) && i < _itemModels.size(); ++i)
        added.push_back(Size(*_itemModels[i]));
    sizes_.insert(sizes_.begin() + index, added.begin(), added.end());
    Dirty(at);
}

void LinearScrollList::OnEntriesRemoved(int index, int count) {
    if (index < 0 || count <= 0 || static_cast<size_t>(index) + static_cast<size_t>(count) > sizes_.size())
        return Dirty(0);
    sizes_.erase(sizes_.begin() + index, sizes_.begin() + index + count);
    Dirty(static_cast<size_t>(index));
}

void LinearScrollList::UpdateOffsets() {
    const size_t n = _itemModels.size();
    if (sizes_.size() != n) {
        sizes_.clear();
        for (const auto& m : _itemModels) sizes_.push_back(Size(*m));
        clean_ = 0;
    }
    const double pad = PadStart(), gap = Gap();
    if (pad != padUsed_ || gap != gapUsed_) clean_ = 0;
    padUsed_ = pad;
    gapUsed_ = gap;
    clean_ = std::min(clean_, n);
    starts_.resize(n + 1);
    reach_.resize(n);
    starts_[0] = pad;
    // Running values in locals: the stores cannot feed back into the next entry's sums.
    double start = starts_[clean_];
    double reach = clean_ > 0 ? reach_[clean_ - 1] : -std::numeric_limits<double>::infinity();
    const float* size = sizes_.data();
    double* starts = starts_.data();
    double* reaches = reach_.data();
    for (size_t i = clean_; i < n; ++i) {
        reach = std::max(reach, start + size[i]);
        reaches[i] = reach;
        start += size[i] + gap;
        starts[i + 1] = start;
    }
    clean_ = n;
}

int LinearScrollList::FirstReaching(double pos) const {
    auto it = std::lower_bound(reach_.begin(), reach_.end(), pos);
    return static_cast<int>(it - reach_.begin());
}

void LinearScrollList::ResizeContent(UpdateData&) {
    UpdateOffsets();
    double total = starts_.back();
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
        SetScrollOffset(contentLen - oldLen + contentRenderStartPos);
    }
    float pos = ScrollOffset();
    if (pos < 0) pos = 0;
    if (pos > contentLen - viewLen) pos = contentLen - viewLen;
    contentRenderStartPos = pos;

    UpdateOffsets();
    int n = ItemCount();
    int first = FirstReaching(pos);
    std::vector<Placement> visible;
    for (int i = first; i < n; ++i) {
        float top = static_cast<float>(starts_[static_cast<size_t>(i)]);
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
    if (static_cast<size_t>(item.index) < sizes_.size()) sizes_[static_cast<size_t>(item.index)] = real;
    Dirty(static_cast<size_t>(item.index));
    return true;
}

void LinearScrollList::ScrollToItem(int index) {
    index = std::clamp(index, 0, std::max(ItemCount() - 1, 0));
    UpdateOffsets();
    float p = static_cast<float>(starts_[static_cast<size_t>(std::min(index, ItemCount()))]);
    ScrollToPosition(vertical_ ? engine::Vector2{0, p} : engine::Vector2{p, 0});
}
