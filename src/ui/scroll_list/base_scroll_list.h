#pragma once
// A recycling scroll list bound to a scroll view: any number of entries, item views only for those inside
// the viewport, idle views reused. Data changes only record work; the layout runs once per frame in the
// frame step, after all per-frame updates (through the adapter on the scroll view's object).
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/vector2.h"
#include "engine/scene/game_object.h"
#include "engine/ui/scroll_rect.h"
#include "ui/scroll_list/chunked_list.h"
#include "ui/scroll_list/scroll_list_item.h"

enum class EKeepPaddingType { NONE = 0, START = 1, END = 2 };

struct UpdateData {
    bool isResizeContent = false;
    bool isRefresh = false;
    EKeepPaddingType keepPaddingType = EKeepPaddingType::NONE;
    engine::Rect tempLastContentRect;
};

class BaseScrollList {
  public:
    using ItemCallback = std::function<void(const engine::Ref<ScrollListItem>&)>;

    int recycleCountLimit = 10;
    UpdateData _updateData;
    engine::Ref<engine::ScrollRect> scrollRect;
    engine::Ref<engine::RectTransform> content;
    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::GameObject> itemPrefab;
    engine::Vector2 itemDefaultfSize;
    engine::Vector2 viewportSize;
    engine::Vector2 scrollPos{0, 1};
    ChunkedList<std::shared_ptr<ScrollListItemModel>> _itemModels;
    ItemCallback onItemBeforeReuse;
    ItemCallback onRenderItem;
    std::function<void()> onRebuildContent;
    std::function<void()> onRefresh;
    float contentRenderStartPos = 0;
    std::unordered_map<const ScrollListItemModel*, engine::Ref<ScrollListItem>> _showingItems;
    std::vector<engine::Ref<ScrollListItem>> _recycledItems;
    engine::Ref<ScrollListAdapter> _proxy;
    int lastStartIndex = 0;

    virtual ~BaseScrollList();
    BaseScrollList(const BaseScrollList&) = delete;
    BaseScrollList& operator=(const BaseScrollList&) = delete;

    virtual float GetDistanceToEnd() const;
    virtual std::vector<ScrollListDataPtr> GetDatasCopy() const;
    virtual void ResizeContent(UpdateData& work) = 0;
    // Lays out the visible entries; returns the first visible index.
    virtual int Refresh(UpdateData& work) = 0;
    // Reconciles the model with the view's real size; true when it changed.
    virtual bool AdjustmentItemSize(ScrollListItem& item) = 0;
    virtual void ScrollToItem(int index) = 0;
    virtual void ScrollToPosition(engine::Vector2 position);
    virtual void AddRange(const std::vector<ScrollListDataPtr>& datas);
    virtual void Add(ScrollListDataPtr data);
    virtual void SetItemCount(int count);
    virtual void Insert(int index, ScrollListDataPtr data);
    virtual bool Remove(const ScrollListDataPtr& data);
    virtual void RemoveAt(int index);
    virtual void Clear();

    void MarkDirty(bool isResizeContent, EKeepPaddingType keepPaddingType = EKeepPaddingType::NONE);
    void OnScroll(engine::Vector2);
    engine::Ref<ScrollListItem> GetCellByIdx(int idx) const;
    bool CheckItemShowing(int index) const;
    int ItemCount() const { return static_cast<int>(_itemModels.size()); }
    float ContentWidth() const;
    float ContentHeight() const;
    // Unsubscribes from the scroll view and the adapter.
    void Destroy();
    // The frame step (the adapter calls it after all per-frame updates).
    void Update();
    // Views ever created, and the most that existed at once (benchmarks and tests watch them).
    int createdCount() const { return created_; }
    int maxAliveCount() const { return maxAlive_; }

  protected:
    BaseScrollList(const engine::Ref<engine::ScrollRect>& scrollRect,
                   const engine::Ref<engine::GameObject>& itemPrefab);
    engine::Vector2 ContentPosition() const;
    void SetContentPosition(engine::Vector2 p);
    void SetContentSize(float w, float h);
    using Showing = std::unordered_map<const ScrollListItemModel*, engine::Ref<ScrollListItem>>;
    // Starts a layout: the views of the last one become candidates for reuse.
    Showing BeginLayout();
    engine::Ref<ScrollListItem> CreateItem(const std::shared_ptr<ScrollListItemModel>& model, int dataIdx,
                                           Showing& lastShowingItems);
    void RecycleUselessItems(Showing& unused);
    // One visible entry of a layout: its index and the local position of its view.
    struct Placement {
        int index;
        engine::Vector3 position;
    };
    // Shows exactly these entries (see CreateItem for where each view comes from); the last layout's views
    // that no entry took go idle up to recycleCountLimit and are destroyed beyond it.
    void LayoutVisible(const std::vector<Placement>& visible);
    // Entries were added or removed at `index` (layouts that cache positions follow).
    virtual void OnEntriesInserted(int index, int count) { (void)index, (void)count; }
    virtual void OnEntriesRemoved(int index, int count) { (void)index, (void)count; }

  private:
    void InitScrollView(const engine::Ref<engine::ScrollRect>& sr);
    void InitItem(const engine::Ref<engine::GameObject>& prefab);
    void Render(const engine::Ref<ScrollListItem>& item, bool fresh);
    uint64_t updateListener_ = 0, scrollListener_ = 0;
    int created_ = 0;
    int alive_ = 0, maxAlive_ = 0;
};
