/*
 * Shows a long list of data entries through a small set of item views that are reused as entries
 * come and go. Edits and scrolling only change the models and set flags in _updateData; Update,
 * run by the adapter on the scroll view's object, later does the pending work, resize before
 * refresh. LayoutVisible turns placements into views, and CreateItem and RecycleUselessItems move
 * those views between the shown map and the idle list.
 */
#include "ui/scroll_list/base_scroll_list.h"

#include <algorithm>
#include <exception>

#include "core/logger.h"
#include "engine/scene/object_clone.h"
#include "engine/scene/transform.h"

namespace {

// An exception from the callback is logged and dropped, so one failing item does not stop the
// layout of the rest.
void Call(const BaseScrollList::ItemCallback& cb, const engine::Ref<ScrollListItem>& item, const char* what) {
    if (!cb) return;
    try {
        cb(item);
    } catch (const std::exception& e) {
        Logger::LogError("scroll list {0} callback got exception {1}", what, e.what());
    }
}

// A reference can be non-null while its engine object is already destroyed, so both the component
// and its game object are checked.
bool Usable(const engine::Ref<ScrollListItem>& v) {
    return v && !v->IsDestroyed() && v->gameObjectPtr() && !v->gameObjectPtr()->IsDestroyed();
}

void Call(const std::function<void()>& cb, const char* what) {
    if (!cb) return;
    try {
        cb();
    } catch (const std::exception& e) {
        Logger::LogError("scroll list {0} callback got exception {1}", what, e.what());
    }
}

}  // namespace

// The order matters: InitItem needs the gameObject and scrollRect that InitScrollView sets.
BaseScrollList::BaseScrollList(const engine::Ref<engine::ScrollRect>& sr,
                               const engine::Ref<engine::GameObject>& prefab) {
    InitScrollView(sr);
    InitItem(prefab);
}

// Destroy ends the scroll subscription; the per-frame one ends here, since its callback holds a
// plain pointer to this list.
BaseScrollList::~BaseScrollList() {
    Destroy();
    if (_proxy && updateListener_) _proxy->onUpdate.RemoveListener(updateListener_);
    updateListener_ = 0;
}

// With a null scroll view gameObject is not set here, and InitItem then returns before it
// subscribes to anything.
void BaseScrollList::InitScrollView(const engine::Ref<engine::ScrollRect>& sr) {
    scrollRect = sr;
    if (!sr) return;
    content = sr->content;
    gameObject = sr->gameObject();
    if (content) content->SetAnchoredPosition({0, 0});
}

void BaseScrollList::InitItem(const engine::Ref<engine::GameObject>& prefab) {
    itemPrefab = prefab;
    if (prefab) {
        if (auto r = prefab->GetComponent<engine::RectTransform>()) {
            // The prefab's size becomes the starting size of each new model; without a
            // RectTransform the default stays as it was.
            auto rc = r->rect();
            itemDefaultfSize = {rc.width, rc.height};
        }
        // The prefab serves as a template, so it is hidden; clones are switched on in CreateItem.
        prefab->SetActive(false);
    }
    if (!gameObject) return;
    _proxy = gameObject->GetComponent<ScrollListAdapter>();
    if (!_proxy) _proxy = gameObject->AddComponent<ScrollListAdapter>();
    // Plain `this`: the subscriptions end in Destroy / the destructor, before the list goes.
    updateListener_ = _proxy->onUpdate.AddListener([this] { Update(); });
    scrollListener_ = scrollRect->onValueChanged.AddListener([this](engine::Vector2 v) { OnScroll(v); });
    scrollPos = {0, 1};
}

void BaseScrollList::Destroy() {
    if (scrollRect && scrollListener_) scrollRect->onValueChanged.RemoveListener(scrollListener_);
    // Zero marks the listener as gone, which makes a second call, such as the destructor's,
    // harmless.
    scrollListener_ = 0;
}

// Horizontal distance still to scroll. Content 1000 wide in a viewport of 300 at x = -200 leaves
// 1000 - 300 - 200 = 500. A positive x, with the content pulled past its start, counts as 0, and
// the result does not go below 0.
float BaseScrollList::GetDistanceToEnd() const {
    if (!content) return 0;
    return std::max(0.0f, ContentWidth() - viewportSize.x + std::min(0.0f, ContentPosition().x));
}

std::vector<ScrollListDataPtr> BaseScrollList::GetDatasCopy() const {
    std::vector<ScrollListDataPtr> out;
    out.reserve(_itemModels.size());
    _itemModels.ForEach([&out](const auto& m) { out.push_back(m->data); });
    return out;
}

// Requests add up until Update takes them: false or NONE leaves an earlier request standing, and
// the last padding type other than NONE wins.
void BaseScrollList::MarkDirty(bool isResizeContent, EKeepPaddingType keep) {
    _updateData.isRefresh = true;
    if (isResizeContent) _updateData.isResizeContent = true;
    if (keep != EKeepPaddingType::NONE) _updateData.keepPaddingType = keep;
}

// Scrolling changes which entries are visible but not the content size, so a refresh is enough.
void BaseScrollList::OnScroll(engine::Vector2) {
    MarkDirty(false);
}

void BaseScrollList::AddRange(const std::vector<ScrollListDataPtr>& datas) {
    for (const auto& d : datas)
        _itemModels.push_back(std::make_shared<ScrollListItemModel>(
            ScrollListItemModel{d, itemDefaultfSize.y, itemDefaultfSize.x}));
    // The hook runs after the append, so the first new index is the count minus the added ones: 10
    // entries plus 3 gives 13 - 3 = 10.
    OnEntriesInserted(ItemCount() - static_cast<int>(datas.size()), static_cast<int>(datas.size()));
    MarkDirty(true);
}

void BaseScrollList::Add(ScrollListDataPtr data) {
    _itemModels.push_back(std::make_shared<ScrollListItemModel>(
        ScrollListItemModel{std::move(data), itemDefaultfSize.y, itemDefaultfSize.x}));
    OnEntriesInserted(ItemCount() - 1, 1);
    MarkDirty(true);
}

// Replaces all entries with the numbers 1 to count; a count of zero or less leaves the list empty.
void BaseScrollList::SetItemCount(int count) {
    Clear();
    for (int i = 1; i <= count; ++i)
        _itemModels.push_back(std::make_shared<ScrollListItemModel>(
            ScrollListItemModel{std::make_shared<ScrollListInt>(i), itemDefaultfSize.y, itemDefaultfSize.x}));
    OnEntriesInserted(0, ItemCount());
    MarkDirty(true);
}

void BaseScrollList::Insert(int index, ScrollListDataPtr data) {
    // An index equal to the count appends; anything outside the range is ignored without a log
    // entry.
    if (index < 0 || index > ItemCount()) return;
    _itemModels.insert(static_cast<size_t>(index),
                       std::make_shared<ScrollListItemModel>(
                           ScrollListItemModel{std::move(data), itemDefaultfSize.y, itemDefaultfSize.x}));
    OnEntriesInserted(index, 1);
    // A change at or before the first shown entry shifts what is in view, so the resize is told to
    // keep the END padding. With lastStartIndex 5, index 3 asks for END and index 8 does not.
    MarkDirty(true, index <= lastStartIndex ? EKeepPaddingType::END : EKeepPaddingType::NONE);
}

// Removes the first match only; later duplicates stay.
bool BaseScrollList::Remove(const ScrollListDataPtr& data) {
    for (int i = 0; i < ItemCount(); ++i)
        if (SameData(_itemModels[static_cast<size_t>(i)]->data, data)) {
            RemoveAt(i);
            return true;
        }
    return false;
}

void BaseScrollList::RemoveAt(int index) {
    if (index < 0 || index >= ItemCount()) return;
    _itemModels.erase(static_cast<size_t>(index));
    // The entry is already erased here, so ItemCount in the hook gives the reduced number.
    OnEntriesRemoved(index, 1);
    MarkDirty(true, index <= lastStartIndex ? EKeepPaddingType::END : EKeepPaddingType::NONE);
}

// Drops all entries but keeps their views as idle ones. The idle list is rebuilt from the
// content's children, which covers views that were shown as well as those already idle.
void BaseScrollList::Clear() {
    _updateData = {};
    _recycledItems.clear();
    _showingItems.clear();
    // Called while the models still exist, because ItemCount supplies the number removed.
    OnEntriesRemoved(0, ItemCount());
    _itemModels.clear();
    if (content) {
        auto children = content->transform()->children();
        // Walking backwards puts the last child at the front of the idle list, where CreateItem
        // takes views for other data first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            auto* go = (*it)->gameObjectPtr();
            if (!go || go->IsDestroyed()) continue;
            auto item = go->GetComponent<ScrollListItem>();
            // Children without a ScrollListItem are not list views and stay untouched.
            if (!item) continue;
            go->SetActive(false);
            _recycledItems.push_back(item);
        }
    }
    alive_ = static_cast<int>(_recycledItems.size());
    MarkDirty(true);
}

// Searches the shown views only; an entry outside the layout gives an empty reference.
engine::Ref<ScrollListItem> BaseScrollList::GetCellByIdx(int idx) const {
    for (const auto& [_, v] : _showingItems)
        if (v && v->index == idx) return v;
    return {};
}

bool BaseScrollList::CheckItemShowing(int index) const {
    return static_cast<bool>(GetCellByIdx(index));
}

float BaseScrollList::ContentWidth() const {
    return content ? content->rect().width : 0;
}
float BaseScrollList::ContentHeight() const {
    return content ? content->rect().height : 0;
}

engine::Vector2 BaseScrollList::ContentPosition() const {
    return content ? content->anchoredPosition() : engine::Vector2{};
}

void BaseScrollList::SetContentPosition(engine::Vector2 p) {
    if (content) content->SetAnchoredPosition(p);
}

void BaseScrollList::SetContentSize(float w, float h) {
    if (!content) return;
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, w);
    content->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, h);
}

// Takes a distance from the top left and stops it at the far edge: height 1000, viewport 400 and y
// = 900 give 600. The content moves left to show what lies to the right, hence the negated x.
void BaseScrollList::ScrollToPosition(engine::Vector2 position) {
    float x = std::min(position.x, ContentWidth() - viewportSize.x);
    float y = std::min(position.y, ContentHeight() - viewportSize.y);
    SetContentPosition({-x, y});
    MarkDirty(false);
}

void BaseScrollList::Update() {
    // The flags are copied and reset before any work, so a MarkDirty from a callback below counts
    // for the next update and is not lost.
    UpdateData work = _updateData;
    _updateData = {};
    engine::RectTransform* view = nullptr;
    if (scrollRect)
        view = scrollRect->viewport ? scrollRect->viewport.get()
                                    : scrollRect->GetComponent<engine::RectTransform>().get();
    if (view && !view->IsDestroyed()) {
        auto r = view->rect();
        viewportSize = {r.width, r.height};
    } else {
        viewportSize = {0, 0};
    }
    if (viewportSize.x == 0 && viewportSize.y == 0) {
        // Not laid out yet: the work waits for the next frame.
        _updateData.isRefresh = true;
        // Even work that was only a refresh comes back as a resize, and a padding request is
        // carried over with it.
        _updateData.isResizeContent = true;
        if (work.keepPaddingType != EKeepPaddingType::NONE)
            _updateData.keepPaddingType = work.keepPaddingType;
        return;
    }
    if (work.isResizeContent) {
        // The old rect is saved before ResizeContent changes it, so the resize can compare the
        // two.
        work.tempLastContentRect = content ? content->rect() : engine::Rect{};
        ResizeContent(work);
        Call(onRebuildContent, "rebuild");
    }
    if (work.isRefresh) {
        // The returned start index is what Insert and RemoveAt later compare against.
        lastStartIndex = Refresh(work);
        Call(onRefresh, "refresh");
    }
    bool changed = false;
    // Sizes are checked after the refresh, once items hold their data. A change asks for another
    // resize at the next update, so AdjustmentItemSize must settle to false or the list resizes
    // every time.
    for (auto& [_, item] : _showingItems)
        if (item && AdjustmentItemSize(*item)) changed = true;
    if (changed) MarkDirty(true);
}

// Empties the shown map and hands its views to the caller, who must pass the leftovers to
// RecycleUselessItems or they stay active without being tracked.
BaseScrollList::Showing BaseScrollList::BeginLayout() {
    Showing last;
    last.swap(_showingItems);
    return last;
}

void BaseScrollList::Render(const engine::Ref<ScrollListItem>& item, bool fresh) {
    // Set before the callback, which can then tell newly assigned data from a view that came back
    // unchanged.
    item->isFresh = fresh;
    Call(onRenderItem, item, "render");
}

// Finds a view in order of least work: the one already showing this entry, an idle one with the
// same index and data, any other idle one, then a new one. The chosen view leaves its old
// container and enters _showingItems.
engine::Ref<ScrollListItem> BaseScrollList::CreateItem(const std::shared_ptr<ScrollListItemModel>& model,
                                                       int dataIdx, Showing& last) {
    auto it = last.find(model.get());
    // The index must match too. If an insert moves an entry from 4 to 5, its old view stays in
    // last and the entry is rendered again with the new index.
    if (it != last.end() && it->second && it->second->index == dataIdx) {
        auto view = it->second;
        last.erase(it);
        _showingItems[model.get()] = view;
        return view;
    }
    engine::Ref<ScrollListItem> view;
    for (auto r = _recycledItems.rbegin(); r != _recycledItems.rend(); ++r)
        if (Usable(*r) && (*r)->index == dataIdx && SameData((*r)->data, model->data)) {
            view = *r;
            // A reverse iterator's base lies one element further on, so stepping once first gives
            // the forward iterator of the same element.
            _recycledItems.erase(std::next(r).base());
            view->gameObjectPtr()->SetActive(true);
            _showingItems[model.get()] = view;
            Render(view, false);
            return view;
        }
    // Otherwise the oldest idle view, told first that it will show other data.
    while (!_recycledItems.empty() && !view) {
        if (Usable(_recycledItems.front())) view = _recycledItems.front();
        // Erased whether usable or not, so destroyed views leave the list along the way.
        _recycledItems.erase(_recycledItems.begin());
    }
    // Runs before the fields below are overwritten, so the callback still sees the old index and
    // data.
    if (view) Call(onItemBeforeReuse, view, "before-reuse");
    if (!view) {
        auto go = engine::Instantiate(itemPrefab,
                                      content ? content->transform() : engine::Ref<engine::Transform>());
        if (!go) go = engine::GameObject::Create("item");
        // A clone got its parent from Instantiate; a bare object made without a prefab still needs
        // one.
        if (content && !itemPrefab) go->transform()->SetParent(content->transform(), false);
        go->SetActive(true);
        view = go->GetComponent<ScrollListItem>();
        if (!view) view = go->AddComponent<ScrollListItem>();
        auto r = engine::RectTransform::Ensure(go.get());
        // With the pivot at the top left, the position set in LayoutVisible is that of the view's
        // top left corner.
        r->SetAnchorMin({0, 1});
        r->SetAnchorMax({0, 1});
        r->SetPivot({0, 1});
        ++created_;
        // alive_ counts shown and idle views together, and maxAlive_ keeps its peak.
        maxAlive_ = std::max(maxAlive_, ++alive_);
    }
    view->gameObjectPtr()->SetName("item_" + std::to_string(dataIdx));
    view->index = dataIdx;
    view->data = model->data;
    // Size, index and data are in place before Render, so the callback can rely on them.
    view->SetWidth(model->width);
    view->SetHeight(model->height);
    view->gameObjectPtr()->SetActive(true);
    _showingItems[model.get()] = view;
    Render(view, true);
    return view;
}

void BaseScrollList::RecycleUselessItems(Showing& unused) {
    // In entry order, so which views stay idle does not depend on where they sit in memory.
    std::vector<engine::Ref<ScrollListItem>> views;
    for (auto& [_, view] : unused) views.push_back(view);
    std::sort(views.begin(), views.end(),
              [](const auto& a, const auto& b) { return (a ? a->index : -1) < (b ? b->index : -1); });
    for (auto& view : views) {
        if (!Usable(view)) continue;
        // With a limit of 2 and one view already idle, the first of three leftovers is kept and
        // the other two are destroyed.
        if (static_cast<int>(_recycledItems.size()) < recycleCountLimit) {
            view->gameObjectPtr()->SetActive(false);
            _recycledItems.push_back(view);
        } else {
            engine::Object::Destroy(view->gameObject());
            --alive_;
        }
    }
    unused.clear();
}

void BaseScrollList::LayoutVisible(const std::vector<Placement>& visible) {
    // Each entry takes the view the last layout gave it, else an idle one, else a new one; the last
    // layout's views left over go idle only afterwards, so an entry that scrolls out and back while its
    // view is idle comes back without a fresh render.
    Showing last = BeginLayout();
    for (const auto& p : visible) {
        // Placements whose index is outside the current entries are skipped.
        if (p.index < 0 || p.index >= ItemCount()) continue;
        auto view = CreateItem(_itemModels[static_cast<size_t>(p.index)], p.index, last);
        if (auto t = view->transform()) t->SetLocalPosition(p.position);
    }
    RecycleUselessItems(last);
}
