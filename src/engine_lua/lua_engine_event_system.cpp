// CS.Engine.EventSystem: the built-in UI's event system, so a script scene can make one and drive
// pointer, selection and text input through it as a player would.
#include <optional>

#include "binding/binding.h"
#include "engine/ui/event_system.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

// Makes the UI event system a script class, so that a script can play the part of the pointer and
// keyboard. A script gets an instance from current or Ensure, or adds the component itself, and
// then calls methods that take screen points. ScreenCenter joins the two halves: it turns an
// object into the point that the pointer calls expect. Entries bind engine members directly, or
// through a lambda where the script's argument list is fixed here. Selection and the pressed flag
// live in the event system, so successive calls on one instance build on each other.
void RegisterEventSystem(binding::Registry& r) {
    using engine::EventSystem;
    using engine::GameObject;
    using engine::Ref;
    using engine::Vector2;
    using P = std::vector<std::string>;
    // PointerDown and Click go through lambdas that pass the point alone, so a script cannot give
    // further arguments. Drag takes steps as an optional: a missing value becomes 5, while an
    // explicit one, zero and negatives included, goes to the engine unchanged. A drag from (0, 0)
    // to (100, 0) without steps thus makes five moves of 20 pixels, each longer than the default
    // threshold of 10. currentSelectedGameObject and isPointerDown have a getter and no setter;
    // the selection changes through SetSelectedGameObject, which also sends the events. Each Note
    // is tied to its member by the name string, so rename both together.
    r.Class<EventSystem>("Engine.EventSystem")
        .Base<engine::Behaviour>()
        .Creatable()
        .Summary(
            "The built-in UI's event system: raycasts screen points against screen-space canvases and sends "
            "pointer, drag, selection and text events; each call is processed at once.")
        .StaticProperty("current", [] { return EventSystem::current(); })
        .Static("Ensure", [] { return EventSystem::Ensure(); })
        .Static("ScreenCenter", [](const Ref<GameObject>& go) { return EventSystem::ScreenCenter(go); })
        .Field("pixelDragThreshold", &EventSystem::pixelDragThreshold)
        .Property("currentSelectedGameObject", &EventSystem::currentSelectedGameObject)
        .Property("isPointerDown", &EventSystem::isPointerDown)
        .Method("SetSelectedGameObject", &EventSystem::SetSelectedGameObject)
        .Method("ObjectAt", &EventSystem::ObjectAt)
        .Method("PointerDown", [](EventSystem& es, Vector2 p) { es.PointerDown(p); })
        .Method("PointerMove", &EventSystem::PointerMove)
        .Method("PointerUp", &EventSystem::PointerUp)
        .Method("Click", [](EventSystem& es, Vector2 p) { es.Click(p); })
        .Method("Drag", [](EventSystem& es, Vector2 from, Vector2 to,
                           std::optional<int> steps) { es.Drag(from, to, steps.value_or(5)); })
        .Method("Scroll", &EventSystem::Scroll)
        .Method("TypeText", &EventSystem::TypeText)
        .Method("Submit", &EventSystem::Submit)
        .Method("Cancel", &EventSystem::Cancel)
        .Note("current", "The first enabled event system of the scene; nil without one.")
        .Note("Ensure",
              "The current event system, or a new one on an object \"EventSystem\" kept across scene loads.")
        .Note("ScreenCenter",
              "The centre of an object's rectangle in screen pixels: where a finger would press.", P{"go"})
        .Note("pixelDragThreshold", "How far in pixels a pressed pointer moves before a drag begins (10).")
        .Note("currentSelectedGameObject", "The selected object; nil when none is.")
        .Note("isPointerDown", "Whether the pointer is pressed.")
        .Note("SetSelectedGameObject",
              "Sends deselect to the selected object and select to go (nil: none); the selected object gets "
              "an update-selected event every frame.",
              P{"go"})
        .Note("ObjectAt", "The topmost UI object under a screen point; nil when none.", P{"screenPoint"})
        .Note("PointerDown", "Presses the left button at a screen point (down events, selection).",
              P{"screenPoint"})
        .Note("PointerMove", "Moves the pointer (enter and exit events; drag events while pressed).",
              P{"screenPoint"})
        .Note("PointerUp", "Releases the pointer at a screen point (up, click and drop events).",
              P{"screenPoint"})
        .Note("Click", "Presses and releases at a screen point.", P{"screenPoint"})
        .Note("Drag", "Presses at from, moves to to in steps equal moves (5 when left out), releases.",
              P{"from", "to", "steps"})
        .Note("Scroll", "Sends a scroll of delta to what is under the point.", P{"screenPoint", "delta"})
        .Note("TypeText", "Types text into the selected object (\"\\b\" removes the last character).",
              P{"text"})
        .Note("Submit", "Sends submit to the selected object.")
        .Note("Cancel", "Sends cancel to the selected object.")
        .Example(R"(local E = CS.Engine
local es = E.EventSystem.current or E.GameObject("EventSystem"):AddComponent(E.EventSystem)
local go = E.GameObject("field")
local selected = 0
CS.UIEventListener.Get(go).onSelect = function(o) selected = selected + 1 end
es:SetSelectedGameObject(go)
assert(es.currentSelectedGameObject == go and selected == 1))");
}

}  // namespace mrv::lua_engine
