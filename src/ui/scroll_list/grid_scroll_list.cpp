/*
 * Places equal cells by arithmetic on the pitch, which is cell size plus gap. ResizeContent
 * derives the pitch, the row and column counts and the content size; Refresh and ScrollToItem rely
 * on those, so it has to run first after entries or settings change. Indices run along rows,
 * except with FIXED_ROW_COUNT, where they run down columns.
 */
#include "ui/scroll_list/grid_scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"

GridScrollList::GridScrollList(const engine::Ref<engine::ScrollRect>& sr,
                               const engine::Ref<engine::GameObject>& prefab,
                               const std::shared_ptr<GridLayoutSettings>& settings)
    : BaseScrollList(sr, prefab),
      layoutSettings(settings ? settings : std::make_shared<GridLayoutSettings>()) {
    _bigW = itemDefaultfSize.x + layoutSettings->gapX;
    _bigH = itemDefaultfSize.y + layoutSettings->gapY;
}

void GridScrollList::ResizeContent(UpdateData&) {
    auto& s = *layoutSettings;
    // The settings object is shared and can change after construction, so the pitch is worked out
    // again on each resize.
    _bigW = itemDefaultfSize.x + s.gapX;
    _bigH = itemDefaultfSize.y + s.gapY;
    int n = ItemCount();
    float width = 0, height = 0;
    switch (s.constraint) {
        case EGridConstraint::FIXED_ROW_COUNT:
            rowCount = std::min(n, std::max(s.constraintCount, 1));
            // Seven entries with constraintCount 3 give 3 rows and 6 / 3 + 1 = 3 columns. With no
            // entries rowCount is 0, and the test on n avoids dividing by it.
            colCount = n > 0 ? (n - 1) / rowCount + 1 : 0;
            height = std::max(0.0f, _bigH * rowCount - s.gapY);
            width = _bigW * colCount - s.gapX;
            break;
        case EGridConstraint::FIXED_COLUMN_COUNT:
            colCount = std::min(n, std::max(s.constraintCount, 1));
            rowCount = n > 0 ? (n - 1) / colCount + 1 : 0;
            width = _bigW * colCount - s.gapX;
            height = _bigH * rowCount - s.gapY;
            break;
        case EGridConstraint::FLEXIBLE:
            width = viewportSize.x - s.paddingLeft - s.paddingRight;
            // At least one column, so the count can divide the entries.
            colCount = _bigW > 0 ? std::max(1, static_cast<int>(std::floor((s.gapX + width) / _bigW))) : 1;
            // The last column needs no gap after it, hence gapX + width above: width 320, cell 100
            // and gap 10 give 330 / 110 = 3 columns, not 2. The result overwrites constraintCount
            // in the shared settings.
            s.constraintCount = colCount;
            rowCount = n > 0 ? (n - 1) / colCount + 1 : 0;
            height = _bigH * rowCount - s.gapY;
            break;
    }
    // With no rows or columns, taking off the trailing gap goes below zero.
    if (width < 0) width = 0;
    if (height < 0) height = 0;
    SetContentSize(width + s.paddingLeft + s.paddingRight, height + s.paddingTop + s.paddingBottom);
}

int GridScrollList::Refresh(UpdateData&) {
    auto& s = *layoutSettings;
    auto cp = ContentPosition();
    // Scrolling right moves the content to negative x, scrolling down to positive y; a pull past
    // the start counts as 0.
    float sx = cp.x <= 0 ? -cp.x : 0;
    float sy = std::max(cp.y, 0.0f);
    int lastCol = std::max(colCount - 1, 0), lastRow = std::max(rowCount - 1, 0);
    auto cell = [](float v, float pitch, int last) {
        int c = pitch > 0 ? static_cast<int>(std::floor(v / pitch)) : 0;
        return std::clamp(c, 0, last);
    };
    int c0 = cell(sx, _bigW, lastCol), r0 = cell(sy, _bigH, lastRow);
    // Offset 260, viewport 300 and pitch 110 give rows 2 to 5; the clamp in cell keeps the range
    // within the existing rows.
    int c1 = cell(sx + viewportSize.x, _bigW, lastCol), r1 = cell(sy + viewportSize.y, _bigH, lastRow);
    int n = ItemCount();
    bool byColumn = s.constraint == EGridConstraint::FIXED_ROW_COUNT;
    int first = c0 + r0 * colCount;
    std::vector<Placement> visible;
    auto place = [&](int idx, int col, int row) {
        visible.push_back({idx, {col * _bigW + s.paddingLeft, -(row * _bigH) - s.paddingTop, 0}});
    };
    if (n > 0) {
        if (byColumn) {
            for (int col = c0; col <= c1; ++col)
                for (int row = r0; row <= r1; ++row) {
                    int idx = row + col * rowCount;
                    // The index grows with the row, so the rest of this column is past the end
                    // too: with 7 entries in 3 rows, column 2 holds only index 6.
                    if (idx >= n) break;
                    place(idx, col, row);
                }
        } else {
            for (int row = r0; row <= r1; ++row)
                for (int col = c0; col <= c1; ++col) {
                    int idx = col + row * colCount;
                    if (idx >= n) break;
                    place(idx, col, row);
                }
        }
    }
    // Called even when nothing is visible, so that the views of the last layout are let go.
    LayoutVisible(visible);
    return first;
}

bool GridScrollList::AdjustmentItemSize(ScrollListItem& item) {
    item.SetWidth(itemDefaultfSize.x);
    item.SetHeight(itemDefaultfSize.y);
    return false;
}

void GridScrollList::ScrollToItem(int index) {
    int col = 0, row = 0;
    if (layoutSettings->constraint == EGridConstraint::FIXED_ROW_COUNT) {
        // At least 1, so the division holds before the first resize or with no entries.
        int rows = std::max(rowCount, 1);
        col = index / rows;
        row = index - col * rows;
    } else {
        int cols = std::max(colCount, 1);
        row = index / cols;
        col = index - row * cols;
    }
    ScrollToPosition({col * _bigW, row * _bigH});
}
