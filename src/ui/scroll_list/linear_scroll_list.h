#pragma once
// The vertical and horizontal lists: entries one after the other along one axis, each with its own size.
#include "ui/scroll_list/base_scroll_list.h"
#include "ui/scroll_list/entry_offsets.h"

struct VerticalLayoutSettings {
    float paddingTop = 0, paddingBottom = 0, gap = 0;
};
struct HorizontalLayoutSettings {
    float paddingLeft = 0, paddingRight = 0, gap = 0;
};

// Shared by both: `vertical` picks the axis (heights and y, or widths and x with the content at negative x).
// Entry starts come from blocked prefix sums over a copy of the entry sizes (EntryOffsets), so finding the
// first visible entry is a binary search and a change costs the same at any length. Sizes change through
// the list (entries added, removed, or resized from their views); a model list changed behind its back is
// noticed by its length and read again whole.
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
    bool vertical_;
    EntryOffsets offsets_;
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
