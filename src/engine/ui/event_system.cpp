/*
 * Turns pointer, scroll and text input into calls on the handler interfaces of UI objects.
 * RaycastAll orders what lies under a point from front to back, and the pointer methods use the
 * first hit for hover, press, drag and click. A press runs from PointerDown to Release, with its
 * state in data_ and pressed_; Click and Drag go through those same methods. Text, submit and
 * cancel go to selected_ instead, wherever the pointer is.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/frame/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {
namespace {

using namespace ExecuteEvents;

// Keeps the canvas's place in the visiting order beside the result, because the sort needs it to
// break ties.
struct Hit {
    RaycastResult r;
    int canvasIndex;
};

// Walks the tree parents first, so a graphic gets a lower depth than those below it. An inactive
// object cuts off its whole branch.
void Collect(Transform* t, Vector2 p, int order, int canvasIndex, int& depth, std::vector<Hit>& out) {
    GameObject* g = t->gameObjectPtr();
    if (IsNull(g) || !g->activeInHierarchy()) return;
    for (auto& gr : g->GetComponents<Graphic>()) {
        // Counted before the tests, so depth reflects the place in the hierarchy and does not
        // shift when another graphic is disabled or missed.
        int d = depth++;
        if (!gr->isActiveAndEnabled() || !gr->raycastTarget || !gr->Raycast(p)) continue;
        auto c = gr->canvas();
        RaycastResult r;
        r.gameObject = g->SelfRef<GameObject>();
        r.graphic = gr.get();
        // The graphic's own canvas may override sorting, so it is asked first; the root's order
        // serves when there is none.
        r.sortingOrder = c ? c->effectiveSortingOrder() : order;
        r.depth = d;
        r.screenPosition = p;
        out.push_back({r, canvasIndex});
    }
    auto kids = t->children();  // copy: nothing here changes the tree, but be safe against re-entrancy
    for (Transform* k : kids) Collect(k, p, order, canvasIndex, depth, out);
}

// The object and its ancestors, innermost first.
std::vector<Ref<GameObject>> Chain(const Ref<GameObject>& go) {
    std::vector<Ref<GameObject>> out;
    for (GameObject* g = go.get(); !IsNull(g);) {
        out.push_back(g->SelfRef<GameObject>());
        Transform* p = g->transformPtr()->parentPtr();
        g = p ? p->gameObjectPtr() : nullptr;
    }
    return out;
}

bool Contains(const std::vector<Ref<GameObject>>& v, const Ref<GameObject>& g) {
    return std::any_of(v.begin(), v.end(), [&](const Ref<GameObject>& x) { return x == g; });
}

}  // namespace

Ref<EventSystem> EventSystem::current() {
    for (auto& es : FindObjectsOfType<EventSystem>())
        if (es->isActiveAndEnabled()) return es;
    return {};
}

// Only an active and enabled event system counts as existing, so one is created if the others are
// disabled. The new one is kept across scene loads.
Ref<EventSystem> EventSystem::Ensure() {
    if (auto es = current()) return es;
    auto go = GameObject::Create("EventSystem");
    auto es = go->AddComponent<EventSystem>();
    Object::DontDestroyOnLoad(go);
    return es;
}

void EventSystem::SetSelectedGameObject(const Ref<GameObject>& go) {
    if (selecting_) return;  // a select handler selecting again is ignored, as a loop guard
    Ref<GameObject> target = go.IsNull() ? Ref<GameObject>() : go;
    if (target.get() == selected_.get()) return;
    selecting_ = true;
    BaseEventData e;
    Ref<GameObject> old = selected_;
    // Changed before either handler runs, so both OnDeselect and OnSelect already see the new
    // selection.
    selected_ = target;
    if (old) Execute<IDeselectHandler>(old, [&](IDeselectHandler& h) { h.OnDeselect(e); });
    if (target) Execute<ISelectHandler>(target, [&](ISelectHandler& h) { h.OnSelect(e); });
    selecting_ = false;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 p) const {
    // Raycasts depend on canvas size and scale, which may be out of date if the screen changed
    // since the last Update.
    Canvas::ForceUpdateCanvases();
    std::vector<Hit> hits;
    int canvasIndex = 0;
    for (auto& c : FindObjectsOfType<Canvas>()) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas() || c->renderMode == RenderMode::WorldSpace)
            continue;
        int depth = 0;
        Collect(c->gameObjectPtr()->transformPtr(), p, c->sortingOrder, canvasIndex++, depth, hits);
    }
    // Front to back: higher sorting order first, then the canvas visited later, then greater
    // depth. A hit with order 1 and depth 0 comes before one with order 0 and depth 5.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
        if (a.canvasIndex != b.canvasIndex) return a.canvasIndex > b.canvasIndex;
        return a.r.depth > b.r.depth;
    });
    std::vector<RaycastResult> out;
    out.reserve(hits.size());
    for (auto& h : hits) out.push_back(h.r);
    return out;
}

Ref<GameObject> EventSystem::ObjectAt(Vector2 p) const {
    auto hits = RaycastAll(p);
    return hits.empty() ? Ref<GameObject>() : hits.front().gameObject;
}

// Notifies only the objects that differ between the two ancestor chains. Moving from Panel/A to
// Panel/B sends exit to A and enter to B, and nothing to Panel. Exits run innermost first, enters
// outermost first.
void EventSystem::UpdateHover(const Ref<GameObject>& over) {
    if (over.get() == data_.pointerEnter.get()) return;
    auto oldChain = Chain(data_.pointerEnter);
    auto newChain = Chain(over);
    for (auto& g : oldChain)
        if (!Contains(newChain, g))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(data_); });
    // Set between the two loops, so exit handlers still see the old object in the event and enter
    // handlers see the new one.
    data_.pointerEnter = over;
    for (auto it = newChain.rbegin(); it != newChain.rend(); ++it)
        if (!Contains(oldChain, *it))
            Execute<IPointerEnterHandler>(*it, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data_); });
}

void EventSystem::PointerDown(Vector2 p, InputButton button) {
    // A press that never got its pointer-up is finished first, so its state does not leak into the
    // new one.
    if (pressed_) Release();
    data_.button = button;
    data_.delta = p - data_.position;
    data_.position = p;
    data_.pressPosition = p;
    data_.eligibleForClick = true;
    data_.dragging = false;
    data_.Reset();
    auto hits = RaycastAll(p);
    data_.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
    data_.pointerPressRaycast = data_.pointerCurrentRaycast;
    Ref<GameObject> over = data_.pointerCurrentRaycast.gameObject;
    UpdateHover(over);
    // Pressing elsewhere drops the selection unless the pressed object is selectable itself.
    Ref<GameObject> selectable = GetEventHandler<ISelectHandler>(over);
    // Pressing the object that is already selected leaves the selection alone, so it gets no
    // OnDeselect here.
    if (!(selectable == selected_) || selectable.IsNull()) SetSelectedGameObject({});
    Ref<GameObject> press =
        ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
    // With no pointer-down handler, the nearest click handler becomes the press target; Release
    // needs one to compare with before it sends a click.
    if (!press) press = GetEventHandler<IPointerClickHandler>(over);
    float now = Time::unscaledTime();
    // Counts quick repeats on the same target, each measured from the previous press: presses at
    // 1.0, 1.2 and 1.6 give counts of 1, 2 and 1. Unscaled time keeps this independent of the
    // game's time scale.
    if (press && press == data_.pointerPress && now - data_.clickTime < 0.3f)
        ++data_.clickCount;
    else
        data_.clickCount = 1;
    data_.clickTime = now;
    data_.pointerPress = press;
    data_.rawPointerPress = over;
    // The drag target is chosen at the press and kept, so a drag goes on after the pointer leaves
    // the object.
    data_.pointerDrag = GetEventHandler<IDragHandler>(over);
    if (data_.pointerDrag)
        Execute<IInitializePotentialDragHandler>(data_.pointerDrag, [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(data_);
        });
    pressed_ = true;
}

void EventSystem::PointerMove(Vector2 p) {
    // Must come before position is overwritten, as it is measured from the last one.
    data_.delta = p - data_.position;
    data_.position = p;
    auto hits = RaycastAll(p);
    data_.pointerCurrentRaycast = hits.empty() ? RaycastResult() : hits.front();
    UpdateHover(data_.pointerCurrentRaycast.gameObject);
    if (!pressed_ || !data_.pointerDrag) return;
    if (!data_.dragging) {
        // Measured from the press point, not from the last move, so slow movement adds up. With a
        // threshold of 10, an offset of (6, 8) gives 100 against 100 and starts the drag.
        Vector2 moved = p - data_.pressPosition;
        if (data_.useDragThreshold && moved.sqrMagnitude() < float(pixelDragThreshold) * pixelDragThreshold)
            return;
        Execute<IBeginDragHandler>(data_.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        // Set after the call, so OnBeginDrag still sees dragging as false.
        data_.dragging = true;
    }
    // A drag that is not the pressed object's own ends the press: no click follows.
    if (data_.pointerPress && !(data_.pointerPress == data_.pointerDrag)) {
        Execute<IPointerUpHandler>(data_.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
        data_.eligibleForClick = false;
        // Emptying the target also makes this branch run once per press and keeps Release from
        // sending a second pointer-up.
        data_.pointerPress = {};
        data_.rawPointerPress = {};
    }
    Execute<IDragHandler>(data_.pointerDrag, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::PointerUp(Vector2 p) {
    if (!pressed_) return;
    // Moves to the release point first, so the hover, the drag and the raycast that Release reads
    // are up to date. At an unchanged position the last raycast is used again.
    if (!(p == data_.position)) PointerMove(p);
    Release();
}

// Ends the press in a fixed order: pointer-up, then click or drop, then end of drag. The event's
// fields are cleared last because the handlers read them.
void EventSystem::Release() {
    pressed_ = false;
    Ref<GameObject> over = data_.pointerCurrentRaycast.gameObject;
    if (data_.pointerPress)
        Execute<IPointerUpHandler>(data_.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    Ref<GameObject> clickTarget = GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to resolve to the same handler as the press, so sliding off a
    // button before letting go cancels it. Otherwise a drag released over an object is offered as
    // a drop; one release never sends both.
    if (data_.pointerPress && data_.pointerPress == clickTarget && data_.eligibleForClick) {
        Execute<IPointerClickHandler>(data_.pointerPress,
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    } else if (data_.dragging && over) {
        ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data_); });
    }
    // Comes after the drop, so the drop handler runs before the dragged object is told that the
    // drag is over.
    if (data_.dragging && data_.pointerDrag)
        Execute<IEndDragHandler>(data_.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    data_.eligibleForClick = false;
    data_.dragging = false;
    data_.pointerDrag = {};
    data_.rawPointerPress = {};
    // The press target is kept for double-click counting; pointer-up is not sent to it again.
}

void EventSystem::Click(Vector2 p, InputButton button) {
    PointerDown(p, button);
    PointerUp(p);
}

// Moves in equal steps, the last one ending at the target: from x = 0 to 100 in 4 steps visits 25,
// 50, 75 and 100. Fewer than one step counts as one.
void EventSystem::Drag(Vector2 from, Vector2 to, int steps) {
    PointerDown(from);
    if (steps < 1) steps = 1;
    for (int i = 1; i <= steps; ++i) PointerMove(from + (to - from) * (static_cast<float>(i) / steps));
    PointerUp(to);
}

void EventSystem::Scroll(Vector2 p, Vector2 delta) {
    data_.position = p;
    data_.scrollDelta = delta;
    Ref<GameObject> over = ObjectAt(p);
    ExecuteHierarchy<IScrollHandler>(over, [&](IScrollHandler& h) { h.OnScroll(data_); });
    // Cleared so that later pointer events do not carry an old scroll amount.
    data_.scrollDelta = {};
}

void EventSystem::TypeText(const std::string& text) {
    if (selected_) Execute<ITextInputHandler>(selected_, [&](ITextInputHandler& h) { h.OnTextInput(text); });
}

void EventSystem::Submit() {
    BaseEventData e;
    if (selected_) Execute<ISubmitHandler>(selected_, [&](ISubmitHandler& h) { h.OnSubmit(e); });
}

void EventSystem::Cancel() {
    BaseEventData e;
    if (selected_) Execute<ICancelHandler>(selected_, [&](ICancelHandler& h) { h.OnCancel(e); });
}

// Gives a point to pass to Click or Drag. Canvases are laid out first so the rectangle matches the
// current screen; an object without a RectTransform gives its position, and a null one gives zero.
Vector2 EventSystem::ScreenCenter(const Ref<GameObject>& go) {
    if (go.IsNull()) return {};
    Canvas::ForceUpdateCanvases();
    auto rt = go->GetComponent<RectTransform>();
    if (!rt) return go->transformPtr()->position();
    return rt->worldRect().center();
}

void EventSystem::Update() {
    if (selected_.IsNull()) return;
    BaseEventData e;
    Execute<IUpdateSelectedHandler>(selected_, [&](IUpdateSelectedHandler& h) { h.OnUpdateSelected(e); });
}

// Closes an open press and then the hover, so objects are not left in a pressed or hovered state
// while no more events arrive.
void EventSystem::OnDisable() {
    if (pressed_) Release();
    UpdateHover({});
}

}  // namespace engine
