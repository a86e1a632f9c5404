// CS.UI: events, display nodes, widgets and containers, the root, the stage's touch input, timers, tweens,
// easings and layout links.
#include "engine/app/application.h"
#include "engine/math/vector2.h"
#include "engine_lua/lua_engine_parts.h"
#include "engine_lua/lua_ui_toolkit_parts.h"
#include "kit/ui_toolkit/layout_links.h"
#include "kit/ui_toolkit/stage_input.h"
#include "kit/ui_toolkit/text_view.h"
#include "kit/ui_toolkit/timers.h"
#include "kit/ui_toolkit/tween.h"
#include "kit/ui_toolkit/ui_object.h"
#include "kit/ui_toolkit/widget_group.h"
#include "kit/ui_toolkit/window.h"

namespace mrv::lua_engine {

using namespace kit::ui;
using P = std::vector<std::string>;
using binding::LuaRef;

// Gives a Lua function an identity that C++ can compare: the address Lua reports for the value.
// The same function yields the same key in Add, Remove and Set, while two function literals
// written separately differ even when their text is identical, so a script has to keep the
// function in a variable to remove it later. The key is a bare address and keeps nothing alive; it
// identifies the function only while something else still references it.
const void* CallbackKey(const LuaRef& fn) {
    lua_State* L = fn.State();
    // A reference without a Lua state has no stack to push on, so it gets the null key.
    if (!L) return nullptr;
    fn.Push(L);
    // Values without an address, such as nil, numbers and booleans, make lua_topointer return
    // null, so they end up with the same key as a reference without a state.
    const void* p = lua_topointer(L, -1);
    // Balances the push above, so the Lua stack is as deep on return as on entry and positions the
    // caller counts from the top still hold.
    lua_pop(L, 1);
    return p;
}

// Wraps a Lua function so that a C++ signal can call it. An invalid reference becomes an empty
// callback instead of a wrapper round nothing, which lets Signal's Set take nil to mean no
// callback. Each call builds a new wrapper, and two wrappers of the same function cannot be
// compared, so the bindings pass the result of CallbackKey beside it.
EventCallback ToEventCallback(const LuaRef& fn) {
    if (!fn.Valid()) return nullptr;
    binding::LuaCallback<void(std::shared_ptr<EventInfo>)> cb{fn};
    // The capture is by value, so the wrapper can outlive both this call and fn. The script gets
    // the shared event record itself and not a copy of it, which is why StopPropagation,
    // PreventDefault and CaptureTouch called from Lua act on the event being dispatched.
    return [cb](const std::shared_ptr<EventInfo>& e) { cb(e); };
}

namespace {

// Pairs the name a script writes with the enumerator it stands for; RegisterStageAndClock hands
// the table to the registry as UI.Easing. Each row carries its own enumerator, so rows can change
// places without changing a pairing, but an easing added to the C++ enum gets no name from this
// table until it has a row here.
constexpr binding::EnumName<Easing> kEaseNames[] = {
    {"Linear", Easing::Linear},
    {"SineIn", Easing::SineIn},
    {"SineOut", Easing::SineOut},
    {"SineInOut", Easing::SineInOut},
    {"QuadIn", Easing::QuadIn},
    {"QuadOut", Easing::QuadOut},
    {"QuadInOut", Easing::QuadInOut},
    {"CubicIn", Easing::CubicIn},
    {"CubicOut", Easing::CubicOut},
    {"CubicInOut", Easing::CubicInOut},
    {"BackIn", Easing::BackIn},
    {"BackOut", Easing::BackOut},
    {"BackInOut", Easing::BackInOut},
    {"BounceIn", Easing::BounceIn},
    {"BounceOut", Easing::BounceOut},
    {"BounceInOut", Easing::BounceInOut},
    {"QuartIn", Easing::QuartIn},
    {"QuartOut", Easing::QuartOut},
    {"QuartInOut", Easing::QuartInOut},
    {"QuintIn", Easing::QuintIn},
    {"QuintOut", Easing::QuintOut},
    {"QuintInOut", Easing::QuintInOut},
    {"ExpoIn", Easing::ExpoIn},
    {"ExpoOut", Easing::ExpoOut},
    {"ExpoInOut", Easing::ExpoInOut},
    {"CircIn", Easing::CircIn},
    {"CircOut", Easing::CircOut},
    {"CircInOut", Easing::CircInOut},
    {"ElasticIn", Easing::ElasticIn},
    {"ElasticOut", Easing::ElasticOut},
    {"ElasticInOut", Easing::ElasticInOut},
};

// The same kind of table for UI.LinkType, also registered in RegisterStageAndClock. Left, Center
// and Right name places along the horizontal axis, and Top, Middle and Bottom along the vertical
// one, so the midpoint has a different word on each axis. Width, Height and Size concern extent
// instead of position.
constexpr binding::EnumName<LinkType> kLinkNames[] = {{"LeftToLeft", LinkType::LeftToLeft},
                                                      {"LeftToCenter", LinkType::LeftToCenter},
                                                      {"LeftToRight", LinkType::LeftToRight},
                                                      {"CenterToCenter", LinkType::CenterToCenter},
                                                      {"RightToLeft", LinkType::RightToLeft},
                                                      {"RightToCenter", LinkType::RightToCenter},
                                                      {"RightToRight", LinkType::RightToRight},
                                                      {"TopToTop", LinkType::TopToTop},
                                                      {"TopToMiddle", LinkType::TopToMiddle},
                                                      {"TopToBottom", LinkType::TopToBottom},
                                                      {"MiddleToMiddle", LinkType::MiddleToMiddle},
                                                      {"BottomToTop", LinkType::BottomToTop},
                                                      {"BottomToMiddle", LinkType::BottomToMiddle},
                                                      {"BottomToBottom", LinkType::BottomToBottom},
                                                      {"Width", LinkType::Width},
                                                      {"Height", LinkType::Height},
                                                      {"Size", LinkType::Size}};

// The event signals every source offers by name.
constexpr const char* kSignals[] = {"onClick",     "onRightClick",  "onTouchBegin",      "onTouchMove",
                                    "onTouchEnd",  "onRollOver",    "onRollOut",         "onChanged",
                                    "onSubmit",    "onSizeChanged", "onPositionChanged", "onClickItem",
                                    "onClickNode", "onScroll",      "onPlayEnd",         "onShown",
                                    "onHide",      "onFocusIn",     "onFocusOut",        "onClickLink"};

struct StageStatics {};

// Binds the event types from the inside out: the pointer data, the record that carries it, the
// signal whose callbacks receive the record, and the source that owns the signals. It runs before
// RegisterNodes, where DisplayNode names EventSource as its base and so brings these members to
// the widgets.
void RegisterEvents(binding::Registry& r) {
    // Registered as a value with a default constructor, so a script can build one of its own.
    // EventInfo below gets no constructor here: scripts meet it as the argument of a callback.
    r.Value<PointerInput>("UI.PointerInput")
        .Summary("Where a pointer is and what it did: screen coordinates with y down, touch id, button.")
        .Constructor<>()
        .Field("x", &PointerInput::x)
        .Field("y", &PointerInput::y)
        .Field("touchId", &PointerInput::touchId)
        .Field("button", &PointerInput::button)
        .Field("clickCount", &PointerInput::clickCount)
        .Field("wheelDelta", &PointerInput::wheelDelta)
        .Field("key", &PointerInput::key)
        .Note("x", "Screen x of the pointer.")
        .Note("y", "Screen y of the pointer, counted down from the top.")
        .Note("touchId", "Which touch (0 for the mouse).")
        .Note("button", "Mouse button: 0 left, 1 right, 2 middle.")
        .Note("clickCount", "Clicks in a row.")
        .Note("wheelDelta", "Mouse wheel movement.")
        .Note("key", "The key of a key event.");

    // Sender, initiator, data, text and inputEvent have a getter and no setter, and their lambdas
    // return by value. Changing the fields of inputEvent therefore changes the script's copy and
    // leaves the event's own pointer data as it was.
    r.Class<EventInfo>("UI.EventInfo")
        .Summary("The record handed to every toolkit event callback.")
        .Field("type", &EventInfo::type)
        .Property("sender", [](const EventInfo& e) { return e.sender; })
        .Property("initiator", [](const EventInfo& e) { return e.initiator; })
        .Property("data", [](const EventInfo& e) { return e.data; })
        .Property("text", [](const EventInfo& e) { return e.text; })
        .Property("inputEvent", [](const EventInfo& e) { return e.input; })
        .Property("isDefaultPrevented", &EventInfo::isDefaultPrevented)
        .Method("StopPropagation", &EventInfo::StopPropagation)
        .Method("PreventDefault", &EventInfo::PreventDefault)
        .Method("CaptureTouch", &EventInfo::CaptureTouch)
        .Note("type", "The event's name (\"onClick\").")
        .Note("sender", "The object whose callbacks run now.")
        .Note("initiator", "The object where the event started.")
        .Note("data", "The row of onClickItem, the node of onClickNode, nil otherwise.")
        .Note("text", "The text of onSubmit, the address of onClickLink.")
        .Note("inputEvent", "The pointer of a touch event (a copy).")
        .Note("isDefaultPrevented", "Whether a callback called PreventDefault.")
        .Note("StopPropagation", "Stops a bubbling event from reaching the parents.")
        .Note("PreventDefault", "Marks the event so the toolkit skips its default reaction.")
        .Note("CaptureTouch", "Sends this touch's later moves and its end to the sender.");

    // Add and Set pass two things made from one Lua function: the key that identifies it and the
    // wrapper that calls it. Remove needs the key alone. With onClick:Add(f) called twice, both
    // calls carry the same key but two different wrappers, so the key is what lets the signal
    // recognise the repeat. Calling onClick:Set(nil) arrives as an empty callback.
    r.Class<Signal>("UI.Signal")
        .Summary("The callbacks of one event on one object: obj.onClick:Add(fn).")
        .Method("Add", [](Signal& s, const LuaRef& fn) { s.Add(CallbackKey(fn), ToEventCallback(fn)); })
        .Method("Remove", [](Signal& s, const LuaRef& fn) { s.Remove(CallbackKey(fn)); })
        .Method("Set", [](Signal& s, const LuaRef& fn) { s.Set(CallbackKey(fn), ToEventCallback(fn)); })
        .Method("Clear", &Signal::Clear)
        .Method("Call", [](Signal& s) { return s.Call(); })
        .Property("isEmpty", &Signal::isEmpty)
        .Property("count", &Signal::count)
        .Property("type", [](const Signal& s) { return s.type(); })
        .Note("Add", "Adds fn(eventInfo); the same function twice runs once.", P{"fn"})
        .Note("Remove", "Removes fn.", P{"fn"})
        .Note("Set", "Replaces every callback with fn (nil: none).", P{"fn"})
        .Note("Clear", "Removes every script callback.")
        .Note("Call",
              "Fires the event on its object (no bubbling); returns whether the default was prevented.")
        .Note("isEmpty", "True without script callbacks.")
        .Note("count", "Number of script callbacks.")
        .Note("type", "The event's name.");

    // The builder is kept in a variable because the loop below goes on adding properties to it. On
    // spells out its Signal& return type, since a lambda without one would deduce a plain Signal;
    // the script would then get a copy, and an Add on it would not reach the signal held by the
    // source.
    auto es =
        r.Class<EventSource>("UI.EventSource")
            .Summary("Anything with toolkit events: one signal per event name.")
            .Method("On", [](EventSource& s, const std::string& t) -> Signal& { return s.On(t); })
            .Method("DispatchEvent", [](EventSource& s, const std::string& t) { return s.DispatchEvent(t); })
            .Method("BubbleEvent", [](EventSource& s, const std::string& t) { return s.BubbleEvent(t); })
            .Method("HasListeners", &EventSource::HasListeners)
            .Method("RemoveEventListeners", &EventSource::RemoveEventListeners)
            .Note("On", "The signal of an event name, made on first use.", P{"type"})
            .Note("DispatchEvent",
                  "Fires the event on this object only; returns whether the default was prevented.",
                  P{"type"})
            .Note("BubbleEvent", "Fires the event here and then on each parent until one stops it.",
                  P{"type"})
            .Note("HasListeners", "True when the event has script callbacks.", P{"type"})
            .Note("RemoveEventListeners", "Drops every signal of this object.");
    // Turns each name of kSignals into a property with a getter only, so obj.onClick gives the
    // same signal as obj:On("onClick"). An event name outside the list can still be reached
    // through On. A new entry in the list gets both its property and its note from this loop.
    for (const char* name : kSignals) {
        // A std::string rather than the raw pointer, because the getter keeps its own copy and the
        // note below joins it to literals with +, which two char pointers do not allow.
        std::string n = name;
        // Captures n by value: the getter runs when a script reads the property, long after this
        // pass of the loop has ended, and a captured reference would dangle by then. The explicit
        // Signal& again avoids handing out a copy.
        es.Property(n, [n](EventSource& s) -> Signal& { return s.On(n); });
        es.Note(n, "The signal of the " + n + " event.");
    }
}

// Registers the widget classes with each base ahead of the classes built on it: DisplayNode, then
// UIObject, then Container and WidgetGroup, then Root on top of Container. A member bound on a
// base is not bound again further down, so a change to UIObject's bindings concerns containers,
// groups and the root too.
void RegisterNodes(binding::Registry& r) {
    // Position and size are bound as properties with setters, so an assignment such as node.width
    // = 50 runs SetWidth, and the setter can pass the change on to linked widgets. Scale,
    // rotation, pivot, alpha, visible and touchable are plain fields that a script writes
    // directly. Binding width as a field would bypass the setter.
    r.Class<DisplayNode>("UI.DisplayNode")
        .Summary(
            "What every visible toolkit thing has: place, size, scale, rotation, pivot, alpha, visibility.")
        .Base<EventSource>()
        .Property("x", &DisplayNode::x, &DisplayNode::SetX)
        .Property("y", &DisplayNode::y, &DisplayNode::SetY)
        .Property("width", &DisplayNode::width, &DisplayNode::SetWidth)
        .Property("height", &DisplayNode::height, &DisplayNode::SetHeight)
        .Field("scaleX", &DisplayNode::scaleX)
        .Field("scaleY", &DisplayNode::scaleY)
        .Field("rotation", &DisplayNode::rotation)
        .Field("pivotX", &DisplayNode::pivotX)
        .Field("pivotY", &DisplayNode::pivotY)
        .Field("alpha", &DisplayNode::alpha)
        .Field("visible", &DisplayNode::visible)
        .Field("touchable", &DisplayNode::touchable)
        .Method("SetXY", &DisplayNode::SetXY)
        .Method("SetSize", &DisplayNode::SetSize)
        .Method("SetScale", &DisplayNode::SetScale)
        .Method("SetPivot", &DisplayNode::SetPivot)
        .Property("onStage", &DisplayNode::onStage)
        .Method("LocalToGlobal", &DisplayNode::LocalToGlobal)
        .Method("GlobalToLocal", &DisplayNode::GlobalToLocal)
        .Note("x", "Left edge in the parent.")
        .Note("y", "Top edge in the parent (y counts down).")
        .Note("width", "Width; changing it moves and sizes the widgets linked to this one.")
        .Note("height", "Height; changing it moves and sizes the widgets linked to this one.")
        .Note("scaleX", "Horizontal scale about the pivot.")
        .Note("scaleY", "Vertical scale about the pivot.")
        .Note("rotation", "Degrees, clockwise, about the pivot.")
        .Note("pivotX", "Pivot as a share of the width.")
        .Note("pivotY", "Pivot as a share of the height.")
        .Note("alpha", "Opacity 0..1, multiplied down the tree.")
        .Note("visible", "Hidden objects are neither drawn nor touched.")
        .Note("touchable", "False: touches pass through.")
        .Note("SetXY", "Moves the top-left corner.", P{"x", "y"})
        .Note("SetSize", "Sets width and height (never below 0).", P{"w", "h"})
        .Note("SetScale", "Sets both scales.", P{"sx", "sy"})
        .Note("SetPivot", "Sets the pivot (shares of the size).", P{"px", "py"})
        .Note("onStage", "True when it hangs on the root.")
        .Note("LocalToGlobal", "A point in own coordinates on the screen.", P{"point"})
        .Note("GlobalToLocal", "A screen point in own coordinates.", P{"point"});

    // Adds what separates a widget from a bare node. AddRelation and RemoveRelation are shortcuts
    // for the Add and Remove of the LayoutLinks object that the relations property returns, with
    // the same default of no percentage, so both routes edit the same links. That property returns
    // a reference for this reason; a copy would lose the edits. A widget joins a group through its
    // own group property.
    r.Class<UIObject>("UI.UIObject")
        .Summary("A widget: name, script data, grayed/enabled, group, layout links, dispose.")
        .Base<DisplayNode>()
        .Constructor<>()
        .Field("name", &UIObject::name)
        .Property(
            "data",
            [](const UIObject& o) { return o.data ? *std::static_pointer_cast<LuaRef>(o.data) : LuaRef(); },
            [](UIObject& o, LuaRef v) {
                // The script's value is kept in a heap-allocated LuaRef behind o.data, and
                // assigning nil clears the pointer, so the getter then returns an empty reference.
                // The getter casts back to LuaRef without a check, so C++ code must not store
                // another type in this member on a widget whose data a script may read.
                o.data = v.Valid() ? std::make_shared<LuaRef>(std::move(v)) : nullptr;
            })
        .Field("resourceURL", &UIObject::resourceURL)
        .Field("tooltips", &UIObject::tooltips)
        .Field("grayed", &UIObject::grayed)
        .Property("enabled", &UIObject::enabled, &UIObject::SetEnabled)
        .Property("text", &UIObject::text, &UIObject::SetText)
        .Property("icon", &UIObject::icon, &UIObject::SetIcon)
        .Property("parent", [](const UIObject& o) { return o.parent(); })
        .Property("relations", [](UIObject& o) -> LayoutLinks& { return o.relations(); })
        .Property(
            "group", [](const UIObject& o) { return o.group(); },
            [](UIObject& o, const std::shared_ptr<WidgetGroup>& g) { o.SetGroup(g); })
        .Method("AddRelation", [](UIObject& o, const std::shared_ptr<UIObject>& t, LinkType k,
                                  std::optional<bool> pct) { o.relations().Add(t, k, pct.value_or(false)); })
        .Method("RemoveRelation", [](UIObject& o, const std::shared_ptr<UIObject>& t,
                                     LinkType k) { o.relations().Remove(t.get(), k); })
        .Method("RemoveFromParent", &UIObject::RemoveFromParent)
        .Method("Center", &UIObject::Center)
        .Method("Dispose", &UIObject::Dispose)
        .Property("isDisposed", &UIObject::isDisposed)
        .Property("displayObject", [](const UIObject& o) { return o.displayObject; })
        .Method("HitTest", [](UIObject& o, engine::Vector2 p) { return o.HitTest(p); })
        .Note("name", "The widget's name; containers find children by it.")
        .Note("data", "Any Lua value the script keeps on the widget.")
        .Note("resourceURL", "The package item it was made from.")
        .Note("tooltips", "Tooltip text.")
        .Note("grayed", "Drawn in grey.")
        .Note("enabled", "A disabled widget is grayed and takes no touches.")
        .Note("text", "The title or text where the widget has one.")
        .Note("icon", "The icon address where the widget has one.")
        .Note("parent", "The container holding it, or nil.")
        .Note("relations", "Its layout links.")
        .Note("group", "The group whose visibility and moves it follows.")
        .Note("AddRelation", "Makes it follow target by the link type (usePercent keeps size ratios).",
              P{"target", "type", "usePercent"})
        .Note("RemoveRelation", "Removes that link.", P{"target", "type"})
        .Note("RemoveFromParent", "Takes it out of its container.")
        .Note("Center", "Centres it in its parent (the root when it has none).")
        .Note("Dispose", "Releases it and takes it out of its parent; it does nothing afterwards.")
        .Note("isDisposed", "True after Dispose.")
        .Note("displayObject", "The scene object that draws it (nil until drawn).")
        .Note("HitTest", "The deepest touchable widget under a screen point, or nil.", P{"point"});

    // Child indices start at 0, as the default begin of RemoveChildren shows, unlike the usual Lua
    // count from 1. The dispose argument is optional in each of the three remove calls and
    // defaults to false, so a removed child is not disposed unless the script asks for it, and it
    // can be added elsewhere.
    r.Class<Container>("UI.Container")
        .Summary("A widget holding widgets in drawing order (the last is on top).")
        .Base<UIObject>()
        .Constructor<>()
        .Property("numChildren", &Container::numChildren)
        .Method("AddChild",
                [](Container& c, std::shared_ptr<UIObject> ch) {
                    // The child is added first, and the same pointer then goes back to the script,
                    // which allows local b = panel:AddChild(w) in one line.
                    c.AddChild(ch);
                    return ch;
                })
        .Method("AddChildAt",
                [](Container& c, std::shared_ptr<UIObject> ch, int i) {
                    // Returns the child as AddChild does, so a script can swap one call for the
                    // other without losing the result.
                    c.AddChildAt(ch, i);
                    return ch;
                })
        .Method("RemoveChild", [](Container& c, const std::shared_ptr<UIObject>& ch,
                                  std::optional<bool> d) { c.RemoveChild(ch, d.value_or(false)); })
        .Method("RemoveChildAt",
                [](Container& c, int i, std::optional<bool> d) { c.RemoveChildAt(i, d.value_or(false)); })
        .Method("RemoveChildren",
                [](Container& c, std::optional<int> b, std::optional<int> e, std::optional<bool> d) {
                    // The defaults make RemoveChildren() cover the whole list without disposing
                    // anything: begin 0, end -1 for the last child. With five children,
                    // RemoveChildren(1, 3) takes out the ones at 1, 2 and 3 and leaves those that
                    // were at 0 and 4. Since the arguments go by position, disposing them all
                    // means RemoveChildren(0, -1, true).
                    c.RemoveChildren(b.value_or(0), e.value_or(-1), d.value_or(false));
                })
        .Method("GetChildAt", &Container::GetChildAt)
        .Method("GetChild", &Container::GetChild)
        .Method("GetChildByPath", &Container::GetChildByPath)
        .Method(
            "GetChildIndex",
            [](const Container& c, const std::shared_ptr<UIObject>& ch) { return c.GetChildIndex(ch.get()); })
        .Method("SetChildIndex", [](Container& c, const std::shared_ptr<UIObject>& ch,
                                    int i) { c.SetChildIndex(ch.get(), i); })
        .Field("clipChildren", &Container::clipChildren)
        .Field("opaque", &Container::opaque)
        .Note("numChildren", "Number of children.")
        .Note("AddChild", "Adds on top (moving it from another parent); returns the child.", P{"child"})
        .Note("AddChildAt", "Adds at an index (past the end: on top); returns the child.",
              P{"child", "index"})
        .Note("RemoveChild", "Removes a child, disposing it when asked.", P{"child", "dispose"})
        .Note("RemoveChildAt", "Removes the child at an index, disposing it when asked.",
              P{"index", "dispose"})
        .Note("RemoveChildren",
              "Removes children begin..end (inclusive, -1: the last), disposing them when asked.",
              P{"beginIndex", "endIndex", "dispose"})
        .Note("GetChildAt", "The child at an index, or nil.", P{"index"})
        .Note("GetChild", "The first child of that name, or nil.", P{"name"})
        .Note("GetChildByPath", "A descendant by dotted names (\"a.b\"), or nil.", P{"path"})
        .Note("GetChildIndex", "The child's index, -1 when it is not a child.", P{"child"})
        .Note("SetChildIndex", "Moves a child to an index.", P{"child", "index"})
        .Note("clipChildren", "Children outside the rectangle are neither drawn nor touched.")
        .Note("opaque", "The rectangle takes touches where no child does.");

    // A group derives from UIObject and not from Container, so it has no AddChild and does not
    // hold its members as children. The members property has no setter; from Lua, a widget enters
    // or leaves by assigning its own group property.
    r.Class<WidgetGroup>("UI.WidgetGroup")
        .Summary("A group of sibling widgets: they move and hide with it.")
        .Base<UIObject>()
        .Constructor<>()
        .Property("members", &WidgetGroup::members)
        .Note("members", "The siblings in this group.");

    // The inst property returns the address of the one root, so each read reaches the same object
    // and not a copy. Calls that show something receive the shared pointer, while hiding,
    // BringToFront and the popup's target use a raw pointer; a nil target or popup arrives there
    // as null, which stands for no target in ShowPopup and for all popups in HidePopup. Inside
    // these lambdas r is the root and hides the registry of the same name.
    r.Class<Root>("UI.Root")
        .Summary("The screen: windows, popups and the modal layer.")
        .Base<Container>()
        .StaticProperty("inst", [] { return &Root::inst(); })
        .Method("ShowPopup", [](Root& r, const std::shared_ptr<UIObject>& p,
                                const std::shared_ptr<UIObject>& t) { r.ShowPopup(p, t.get()); })
        .Method("TogglePopup", [](Root& r, const std::shared_ptr<UIObject>& p,
                                  const std::shared_ptr<UIObject>& t) { r.TogglePopup(p, t.get()); })
        .Method("HidePopup", [](Root& r, const std::shared_ptr<UIObject>& p) { r.HidePopup(p.get()); })
        .Property("hasAnyPopup", &Root::hasAnyPopup)
        .Method("ShowWindow", [](Root& r, const std::shared_ptr<Window>& w) { r.ShowWindow(w); })
        .Method("HideWindow", [](Root& r, const std::shared_ptr<Window>& w) { r.HideWindow(w.get()); })
        .Method("BringToFront", [](Root& r, const std::shared_ptr<Window>& w) { r.BringToFront(w.get()); })
        .Property("hasModalWindow", &Root::hasModalWindow)
        .Property("modalLayer", [](Root& r) { return r.modalLayer(); })
        .Note("inst", "The root.")
        .Note("ShowPopup", "Shows a popup on top, below target when given; a touch outside closes it.",
              P{"popup", "target"})
        .Note("TogglePopup", "Shows the popup, or hides it when shown.", P{"popup", "target"})
        .Note("HidePopup", "Hides that popup, or every popup with nil.", P{"popup"})
        .Note("hasAnyPopup", "True while a popup is shown.")
        .Note("ShowWindow", "Shows a window on top.", P{"window"})
        .Note("HideWindow", "Hides a window.", P{"window"})
        .Note("BringToFront", "Puts a shown window over the others (under the popups).", P{"window"})
        .Note("hasModalWindow", "True while a modal window is shown.")
        .Note("modalLayer", "The layer under the top modal window.");
}

// Binds what moves the toolkit along: input and frame, timers, tweens, and the layout links.
// RegisterNodes has already used LinkType and LayoutLinks in its signatures, before they get their
// Lua names here, so this order relies on the registry accepting types that are named later.
void RegisterStageAndClock(binding::Registry& r) {
    // One Lua table in front of three C++ sources: touches, hover, focus and typing go to
    // StageInput, drawing and Ensure to Stage, and the size to engine::Screen, read anew at each
    // access. A scripted click is TouchBegin followed by TouchEnd with the same touch id over the
    // same widget. Only focus has a setter among the input properties; hovered and touchPosition
    // can just be read.
    r.Class<Stage>("UI.Stage")
        .Summary(
            "The toolkit's frame driver and its touch input: the engine's mouse, or touches fed by scripts.")
        .Static("TouchBegin",
                [](float x, float y, std::optional<int> id, std::optional<int> b) {
                    // Left-out arguments mean touch 0 and button 0, the mouse and its left button.
                    // TouchBegin(10, 20) is therefore a left press, and a right press needs all
                    // four arguments: TouchBegin(10, 20, 0, 1).
                    StageInput::TouchBegin(x, y, id.value_or(0), b.value_or(0));
                })
        .Static("TouchMove",
                [](float x, float y, std::optional<int> id) { StageInput::TouchMove(x, y, id.value_or(0)); })
        .Static("TouchEnd",
                [](float x, float y, std::optional<int> id) { StageInput::TouchEnd(x, y, id.value_or(0)); })
        .Static("Hover", &StageInput::Hover)
        .Static("IsTouchDown", [](std::optional<int> id) { return StageInput::isTouchDown(id.value_or(0)); })
        .StaticProperty("touchPosition", &StageInput::touchPosition)
        .StaticProperty("hovered", &StageInput::hovered)
        .StaticProperty("focus", &StageInput::focus, &StageInput::SetFocus)
        .Static("TypeText", &StageInput::TypeText)
        .Static("KeyDown", &StageInput::KeyDown)
        .StaticField("drawing", &Stage::drawing)
        .StaticProperty("width", [] { return engine::Screen::width(); })
        .StaticProperty("height", [] { return engine::Screen::height(); })
        .Static("Ensure", [] { return Stage::Ensure(); })
        .Note("TouchBegin", "A touch goes down at a screen point (y down).", P{"x", "y", "touchId", "button"})
        .Note("TouchMove", "A touch moves.", P{"x", "y", "touchId"})
        .Note("TouchEnd", "A touch goes up; over the widget it began on it is a click.",
              P{"x", "y", "touchId"})
        .Note("Hover", "The pointer moves with nothing held (roll over and out).", P{"x", "y"})
        .Note("IsTouchDown", "True while that touch is held.", P{"touchId"})
        .Note("touchPosition", "Where the pointer last was.")
        .Note("hovered", "The widget under the pointer.")
        .Note(
            "focus",
            "The text entry that takes typed text, or nil; a touch outside it takes the focus away, a touch "
            "on an entry gives the focus to it.")
        .Note("TypeText", "Typed text for the focused entry (its filter and length limit apply).", P{"text"})
        .Note("KeyDown", "An editing key for the focused entry: \"Backspace\" deletes, \"Return\" submits.",
              P{"key"}, "true when an entry took the key.")
        .Note("width", "The screen's width; the root follows it every frame.")
        .Note("height", "The screen's height; the root follows it every frame.")
        .Note("drawing", "Whether the widgets are drawn (scene objects made for them).")
        .Note("Ensure", "The stage object of the current world, made when missing.");

    // Timer ids are unsigned in C++ but cross to Lua as int64_t, and Remove and Exists cast them
    // back. The two casts undo each other, so even an id above the signed range, which a script
    // would see as negative, finds its timer again. Scripts should treat an id as a token and not
    // compute with it.
    r.Class<Timers>("UI.Timers")
        .Summary("Timers on the game clock, fired by the stage once per frame.")
        .StaticProperty("inst", [] { return &Timers::inst(); })
        .Method("Add",
                [](Timers& t, float interval, int repeat, std::function<void()> cb) {
                    // The callback is this lambda's own parameter, so it can be moved into the
                    // timer instead of copied. The returned id is the handle for Remove, which a
                    // timer with repeat 0 needs in order to stop.
                    return static_cast<int64_t>(t.Add(interval, repeat, std::move(cb)));
                })
        .Method("CallLater",
                [](Timers& t, std::function<void()> cb) {
                    // Returns an id as Add does, so a script can still cancel the call with Remove
                    // before the next frame.
                    return static_cast<int64_t>(t.CallLater(std::move(cb)));
                })
        .Method("Remove", [](Timers& t, int64_t id) { t.Remove(static_cast<uint64_t>(id)); })
        .Method("Exists", [](const Timers& t, int64_t id) { return t.Exists(static_cast<uint64_t>(id)); })
        .Property("count", &Timers::count)
        .Note("inst", "The timers.")
        .Note("Add",
              "Calls fn every interval seconds (0: every frame), repeat times (0: until removed); returns "
              "its id.",
              P{"interval", "times", "fn"})
        .Note("CallLater", "Calls fn once in the next frame; returns its id.", P{"fn"})
        .Note("Remove", "Stops a timer.", P{"id"})
        .Note("Exists", "True while the timer runs.", P{"id"})
        .Note("count", "Number of running timers.");

    r.Enum<Easing>("UI.Easing", kEaseNames);
    // The setters take the tweener as a shared pointer and return that same pointer, so settings
    // chain in one expression: Tween.To(0, 100, 2):SetEase(e):SetDelay(1):OnComplete(fn). Kill
    // takes a plain reference and returns nothing, so it can only end such a chain.
    r.Class<Tweener>("UI.Tweener")
        .Summary("A running value tween: start to end over a duration on the game clock.")
        .Field("startValue", &Tweener::startValue)
        .Field("endValue", &Tweener::endValue)
        .Field("duration", &Tweener::duration)
        .Field("paused", &Tweener::paused)
        .Property("value", &Tweener::value)
        .Property("deltaValue", &Tweener::deltaValue)
        .Property("normalizedTime", &Tweener::normalizedTime)
        .Property("completed", &Tweener::completed)
        .Property("killed", &Tweener::killed)
        .Method("SetEase",
                [](std::shared_ptr<Tweener> t, Easing e) {
                    t->SetEase(e);
                    return t;
                })
        .Method("SetDelay",
                [](std::shared_ptr<Tweener> t, float s) {
                    t->SetDelay(s);
                    return t;
                })
        .Method("SetRepeat",
                [](std::shared_ptr<Tweener> t, int n, std::optional<bool> yoyo) {
                    // Without the second argument yoyo is off. The count is of extra plays:
                    // SetRepeat(2) gives three plays in all, each running from start to end.
                    t->SetRepeat(n, yoyo.value_or(false));
                    return t;
                })
        .Method("SetTimeScale",
                [](std::shared_ptr<Tweener> t, float s) {
                    t->SetTimeScale(s);
                    return t;
                })
        .Method("SetTarget",
                [](std::shared_ptr<Tweener> t, const std::shared_ptr<EventSource>& o) {
                    // The target is an EventSource, so any widget will do. Tween.Kill and
                    // Tween.IsTweening search by this object's address, so they need the very same
                    // object here, not one with the same name.
                    t->SetTarget(o);
                    return t;
                })
        .Method("OnUpdate",
                [](std::shared_ptr<Tweener> t, Tweener::Callback cb) {
                    t->OnUpdate(std::move(cb));
                    return t;
                })
        .Method("OnComplete",
                [](std::shared_ptr<Tweener> t, Tweener::Callback cb) {
                    t->OnComplete(std::move(cb));
                    return t;
                })
        .Method("Kill", [](Tweener& t, std::optional<bool> complete) { t.Kill(complete.value_or(false)); })
        .Note("startValue", "The value at the start.")
        .Note("endValue", "The value at the end.")
        .Note("duration", "Seconds of one play.")
        .Note("paused", "A paused tween does not move.")
        .Note("value", "The current value.")
        .Note("deltaValue", "The change in the last step.")
        .Note("normalizedTime", "Progress of the current play, 0..1.")
        .Note("completed", "True once it reached its end.")
        .Note("killed", "True once killed.")
        .Note("SetEase", "Sets the easing; returns the tweener.", P{"ease"})
        .Note("SetDelay", "Waits that many seconds first; returns the tweener.", P{"seconds"})
        .Note("SetRepeat", "Plays times more (-1: forever), back and forth with yoyo; returns the tweener.",
              P{"times", "yoyo"})
        .Note("SetTimeScale", "Runs faster or slower; returns the tweener.", P{"scale"})
        .Note("SetTarget", "Ties it to an object: it ends with it and Tween.Kill(target) finds it.",
              P{"target"})
        .Note("OnUpdate", "Calls fn(tweener) after every step; returns the tweener.", P{"fn"})
        .Note("OnComplete", "Calls fn(tweener) at the end; returns the tweener.", P{"fn"})
        .Note("Kill", "Stops it; with complete it first jumps to the end and completes.", P{"complete"});

    // An empty tag: Class wants a C++ type to register under, and UI.Tween offers static members
    // only, so no object of this type is needed.
    struct TweenStatics {};
    // To and DelayedCall start a tween and give back its tweener for further settings. IsTweening
    // and Kill work from the target instead, for a script that did not keep the tweener; they find
    // just the tweens given that object through SetTarget. Kill(w) stops them without completing,
    // Kill(w, true) completes them first.
    r.Class<TweenStatics>("UI.Tween")
        .Summary("Starts the toolkit's value tweens.")
        .Static("To", &Tween::To)
        .Static("DelayedCall", &Tween::DelayedCall)
        .Static("IsTweening",
                [](const std::shared_ptr<EventSource>& t) { return Tween::IsTweening(t.get()); })
        .Static("Kill", [](const std::shared_ptr<EventSource>& t,
                           std::optional<bool> c) { Tween::Kill(t.get(), c.value_or(false)); })
        .StaticProperty("count", &Tween::count)
        .Note("To", "Starts a tween of a number; returns its tweener.",
              P{"startValue", "endValue", "duration"})
        .Note("DelayedCall", "A tween without a value that completes after delay seconds.", P{"delay"})
        .Note("IsTweening", "True while a tween with that target runs.", P{"target"})
        .Note("Kill", "Kills the tweens of a target (completing them when asked).", P{"target", "complete"})
        .Note("count", "Running tweens.");

    r.Enum<LinkType>("UI.LinkType", kLinkNames);
    // Scripts reach this object through a widget's relations property; no constructor is bound
    // here. Add takes the target as a shared pointer, while Remove, ClearFor and Contains need
    // only its address to find matching links. They differ in reach: Remove drops the link of one
    // type to one target, ClearFor all types to that target, and ClearAll everything.
    r.Class<LayoutLinks>("UI.LayoutLinks")
        .Summary("A widget's links to the widgets it follows (a sibling or its parent).")
        .Method("Add", [](LayoutLinks& l, const std::shared_ptr<UIObject>& t, LinkType k,
                          std::optional<bool> pct) { l.Add(t, k, pct.value_or(false)); })
        .Method("Remove",
                [](LayoutLinks& l, const std::shared_ptr<UIObject>& t, LinkType k) { l.Remove(t.get(), k); })
        .Method("ClearFor", [](LayoutLinks& l, const std::shared_ptr<UIObject>& t) { l.ClearFor(t.get()); })
        .Method("ClearAll", &LayoutLinks::ClearAll)
        .Method("Contains",
                [](const LayoutLinks& l, const std::shared_ptr<UIObject>& t) { return l.Contains(t.get()); })
        .Property("count", &LayoutLinks::count)
        .Note("Add", "Follows target by the link type; usePercent keeps the size ratio.",
              P{"target", "type", "usePercent"})
        .Note("Remove", "Removes one link.", P{"target", "type"})
        .Note("ClearFor", "Removes every link to target.", P{"target"})
        .Note("ClearAll", "Removes every link.")
        .Note("Contains", "True when a link to target exists.", P{"target"})
        .Note("count", "Number of links.");
}

}  // namespace

// Registers the shared base of the toolkit. Events come first because the nodes derive from
// EventSource, and the tweens in the last call take an EventSource as their target.
void RegisterUiToolkitCore(binding::Registry& r) {
    RegisterEvents(r);
    RegisterNodes(r);
    RegisterStageAndClock(r);
}

}  // namespace mrv::lua_engine

namespace mrv::lua_engine {

// The entry point for the whole toolkit. All five calls write into the same registry, so a script
// sees the complete set only once this has returned.
void RegisterUiToolkit(binding::Registry& r) {
    // Runs first, so that UIObject, Container and the event types are registered before the
    // panels, lists and widgets.
    RegisterUiToolkitCore(r);
    RegisterUiToolkitPanels(r);
    RegisterUiToolkitLists(r);
    RegisterUiToolkitWidgets(r);
    // Stays last: by then the four calls above have put their classes into r.
    NoteUiToolkitConstructors(r);
}

}  // namespace mrv::lua_engine
