#pragma once
// The vertical and horizontal lists: entries one after the other along one axis, each with its own size.
#include "ui/scroll_list/base_scroll_list.h"

struct VerticalLayoutSettings {
    float paddingTop = 0, paddingBottom = 0, gap = 0;
};
struct HorizontalLayoutSettings {
    float paddingLeft = 0, paddingRight = 0, gap = 0;
};

// Shared by both: `vertical` picks the axis (heights and y, or widths and x with the content at negative x).
// Entry starts are kept as prefix offsets over a packed copy of the entry sizes, so finding the first
// visible entry is a binary search; a change drops the offsets from the changed entry on, and the next
// layout recomputes only those. Sizes change through the list (entries added, removed, or resized from
// their views); a model list changed behind its back is noticed by its length and read again whole.
class LinearScrollList : public BaseScrollList {
  public:
    void ResizeContent(UpdateData& work) override;
    int Refresh(UpdateData& work) override;
    bool AdjustmentItemSize(ScrollListItem& item) override;
    void ScrollToItem(int index) override;

  protected:
    LinearScrollList(const engine::Ref<engine::ScrollRect>& sr, const engine::Ref<engine::GameObject>& prefab,
                     bool vertical)
        : BaseScrollList(sr, prefab), vertical_(vertical) {}
    virtual float PadStart() const = 0;
    virtual float PadEnd() const = 0;
    virtual float Gap() const = 0;
    void OnEntriesInserted(int index, int count) override;
    void OnEntriesRemoved(int index, int count) override;

  private:
    float Size(const ScrollListItemModel& m) const { return vertical_ ? m.height : m.width; }
    float ScrollOffset() const;
    void SetScrollOffset(float v);
    // Brings the offsets up to date with the entries and the paddings.
    void UpdateOffsets();
    // Index of the first entry whose far edge is at or beyond `pos` (the entry count when none).
    int FirstReaching(double pos) const;
    bool vertical_;
    void Dirty(size_t from) { clean_ = std::min(clean_, from); }
    std::vector<float> sizes_;    // entry sizes along the axis, in entry order
    std::vector<double> starts_;  // starts_[i]: where entry i begins; starts_[n]: past the last gap
    std::vector<double> reach_;   // reach_[i]: the farthest edge of entries 0..i (ascending even when
                                  // a negative size or gap folds entries back)
    size_t clean_ = 0;            // offsets of entries before this index are right
    double padUsed_ = 0, gapUsed_ = 0;
};

class VerticalScrollList : public LinearScrollList {
  public:
    VerticalScrollList(const engine::Ref<engine::ScrollRect>& sr,
                       const engine::Ref<engine::GameObject>& prefab,
                       const std::shared_ptr<VerticalLayoutSettings>& settings)
        : LinearScrollList(sr, prefab, true),
          layoutSettings(settings ? settings : std::make_shared<VerticalLayoutSettings>()) {}
    std::shared_ptr<VerticalLayoutSettings> layoutSettings;

  protected:
    float PadStart() const override { return layoutSettings->paddingTop; }
    float PadEnd() const override { return layoutSettings->paddingBottom; }
    float Gap() const override { return layoutSettings->gap; }
};

class HorizontalScrollList : public LinearScrollList {
  public:
    HorizontalScrollList(const engine::Ref<engine::ScrollRect>& sr,
                         const engine::Ref<engine::GameObject>& prefab,
                         const std::shared_ptr<HorizontalLayoutSettings>& settings)
        : LinearScrollList(sr, prefab, false),
          layoutSettings(settings ? settings : std::make_shared<HorizontalLayoutSettings>()) {}
    std::shared_ptr<HorizontalLayoutSettings> layoutSettings;

  protected:
    float PadStart() const override { return layoutSettings->paddingLeft; }
    float PadEnd() const override { return layoutSettings->paddingRight; }
    float Gap() const override { return layoutSettings->gap; }
};
