#pragma once
// The grid list: cells of the template's size in rows and columns (fixed columns, fixed rows, or as many
// columns as fit the viewport's width).
#include "ui/scroll_list/base_scroll_list.h"

enum class EGridConstraint { FLEXIBLE = 0, FIXED_COLUMN_COUNT = 1, FIXED_ROW_COUNT = 2 };

struct GridLayoutSettings {
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    float gapX = 0, gapY = 0;
    EGridConstraint constraint = EGridConstraint::FLEXIBLE;
    int constraintCount = 0;
};

class GridScrollList : public BaseScrollList {
  public:
    GridScrollList(const engine::Ref<engine::ScrollRect>& sr, const engine::Ref<engine::GameObject>& prefab,
                   const std::shared_ptr<GridLayoutSettings>& settings);
    std::shared_ptr<GridLayoutSettings> layoutSettings;
    int rowCount = 0;
    int colCount = 0;
    float _bigW = 0;
    float _bigH = 0;

    void ResizeContent(UpdateData& work) override;
    int Refresh(UpdateData& work) override;
    bool AdjustmentItemSize(ScrollListItem& item) override;
    void ScrollToItem(int index) override;
};
