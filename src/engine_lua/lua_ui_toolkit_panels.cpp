// CS.UI panels: page controllers, transitions, scroll panes, windows, packages and the toolkit's settings.
#include <stdexcept>

#include "engine/assets/text_asset.h"
#include "engine/assets/texture2d.h"
#include "engine_lua/lua_ui_toolkit_parts.h"
#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/page_controller.h"
#include "kit/ui_toolkit/scroller.h"
#include "kit/ui_toolkit/texture_object.h"
#include "kit/ui_toolkit/timeline.h"
#include "kit/ui_toolkit/ui_config.h"
#include "kit/ui_toolkit/window.h"

namespace mrv::lua_engine {

using namespace kit::ui;
using P = std::vector<std::string>;

namespace {

// A description text makes a package; a bare name an empty one. A broken description is a Lua error.
std::shared_ptr<Package> AddPackage(const std::string& text) {
    // A bare name is text that is not empty and holds no space, tab, carriage return or line feed.
    // "Shop" passes the test, while "Shop\n" does not and is parsed as a description. Empty text
    // fails it too, so it goes to the parser instead of making a package without a name.
    bool bareName = !text.empty() && text.find_first_of(" \t\r\n") == std::string::npos;
    if (bareName) return Package::AddPackage(text);
    // Filled by AddPackageFromText and read back in the failure branch alone.
    std::string error;
    auto p = Package::AddPackageFromText(text, error);
    // A null result means the description could not be used. Throwing here keeps a null package
    // from reaching the script, where it would fail later and far from its cause, and the parser's
    // own message goes along in the text.
    if (!p) throw std::runtime_error("AddPackage: " + error);
    return p;
}

// An empty tag that gives the registry a type to hang UI.UIConfig on. The members bound to it are
// static and live in UIConfig and FontManager, and no constructor is registered, so scripts get no
// instances of it.
struct ConfigStatics {};

// Registers Panel together with the three kinds of object a panel hands out. PageController,
// Timeline and Scroller have no constructor here, so a script gets them from a panel through
// AddController, AddTransition and scrollPane.
void RegisterPanel(binding::Registry& r) {
    // The scrollPane property has no setter: a script calls EnableScroll first and then reads the
    // pane, and has to allow for nil before that. RemoveController accepts the shared pointer a
    // script holds and passes the raw address, so the panel finds the controller by identity and
    // not by name.
    r.Class<Panel>("UI.Panel")
        .Summary("A component: children by name, page controllers, transitions and an optional scroll pane.")
        .Base<Container>()
        .Constructor<>()
        .Method("AddController", &Panel::AddController)
        .Method("GetController", &Panel::GetController)
        .Method("GetControllerAt", &Panel::GetControllerAt)
        .Property("numControllers", &Panel::numControllers)
        .Method("RemoveController",
                [](Panel& p, const std::shared_ptr<PageController>& c) { p.RemoveController(c.get()); })
        .Method("AddTransition", &Panel::AddTransition)
        .Method("GetTransition", &Panel::GetTransition)
        .Property("numTransitions", &Panel::numTransitions)
        .Method("EnableScroll", &Panel::EnableScroll)
        .Property("scrollPane", [](const Panel& p) { return p.scrollPane(); })
        .Note("AddController", "The controller of that name, made when missing.", P{"name"})
        .Note("GetController", "The controller of that name, or nil.", P{"name"})
        .Note("GetControllerAt", "The controller at an index, or nil.", P{"index"})
        .Note("numControllers", "Number of controllers.")
        .Note("RemoveController", "Removes a controller.", P{"controller"})
        .Note("AddTransition", "The transition of that name, made when missing.", P{"name"})
        .Note("GetTransition", "The transition of that name, or nil.", P{"name"})
        .Note("numTransitions", "Number of transitions.")
        .Note("EnableScroll", "Turns the scroll pane on or off.", P{"on"})
        .Note("scrollPane", "The scroll pane, or nil.");

    // The selection can be read and written by index or by name, and both setters act on the same
    // selected page, so a script may mix them. The two previous members are results without
    // setters. AddVisibleGear and AddPlayAction tie widgets and transitions to pages; after that,
    // a change of page is all a script needs to drive them. The name is a plain field, so writing
    // it runs no controller code.
    r.Class<PageController>("UI.PageController")
        .Summary(
            "Named pages of a panel, one selected; a change shows tied widgets, plays tied transitions, "
            "fires onChanged.")
        .Base<EventSource>()
        .Field("name", &PageController::name)
        .Property("parent", &PageController::parent)
        .Method("AddPage", &PageController::AddPage)
        .Method("RemovePage", &PageController::RemovePage)
        .Method("ClearPages", &PageController::ClearPages)
        .Property("pageCount", &PageController::pageCount)
        .Method("GetPageName", &PageController::GetPageName)
        .Method("GetPageIndex", &PageController::GetPageIndex)
        .Method("HasPage", &PageController::HasPage)
        .Property("selectedIndex", &PageController::selectedIndex, &PageController::SetSelectedIndex)
        .Property("selectedPage", &PageController::selectedPage, &PageController::SetSelectedPage)
        .Property("previousIndex", &PageController::previousIndex)
        .Property("previousPage", &PageController::previousPage)
        .Method("AddVisibleGear", &PageController::AddVisibleGear)
        .Method("AddPlayAction", &PageController::AddPlayAction)
        .Note("name", "The controller's name.")
        .Note("parent", "The panel it belongs to.")
        .Note("AddPage", "Adds a page; returns its index.", P{"name"})
        .Note("RemovePage", "Removes a page.", P{"name"})
        .Note("ClearPages", "Removes every page.")
        .Note("pageCount", "Number of pages.")
        .Note("GetPageName", "The name at an index.", P{"index"})
        .Note("GetPageIndex", "The index of a page, -1 when missing.", P{"name"})
        .Note("HasPage", "True when the page exists.", P{"name"})
        .Note("selectedIndex", "The selected page's index; a change fires onChanged.")
        .Note("selectedPage", "The selected page's name.")
        .Note("previousIndex", "The page selected before.")
        .Note("previousPage", "The name of the page selected before.")
        .Note("AddVisibleGear", "obj is visible only on these pages.", P{"obj", "pages"})
        .Note(
            "AddPlayAction",
            "Plays the panel's transition on a change from one of fromPages to one of toPages (empty: any).",
            P{"transition", "fromPages", "toPages"});

    // Keys refer to their target by child name and not by object, so a script describes a
    // transition in strings. Play is bound twice: the form with arguments needs a callback as its
    // first one, and the form without arguments leaves everything to the C++ defaults. The name
    // has no setter, unlike a controller's, since a panel finds its transitions by it.
    r.Class<Timeline>("UI.Timeline")
        .Summary("A named transition: keyed changes of a panel's children over time on the game clock.")
        .Property("name", &Timeline::name)
        .Method("AddSet", &Timeline::AddSet)
        .Method("AddTween",
                [](Timeline& t, const std::string& target, const std::string& prop, float time,
                   float duration, float from, float to, std::optional<Easing> e) {
                    // Only the ease may be left out, and it then becomes QuadOut. With time 0.5,
                    // duration 0.3, from 0 and to 100, the key covers the stretch from 0.5 to 0.8
                    // seconds and moves the property from 0 to 100.
                    t.AddTween(target, prop, time, duration, from, to, e.value_or(Easing::QuadOut));
                })
        .Property("totalDuration", &Timeline::totalDuration)
        .Property("keyCount", &Timeline::keyCount)
        .Method(
            "Play",
            [](Timeline& t, std::function<void()> cb, std::optional<int> times, std::optional<float> delay) {
                // The callback arrives by value and is moved on, which saves copying whatever it
                // captured. The defaults replace missing arguments and nothing else, so an
                // explicit 0 or -1 for times reaches Play unchanged.
                t.Play(std::move(cb), times.value_or(1), delay.value_or(0));
            })
        .Method("Play", [](Timeline& t) { t.Play(); })
        .Method("Stop",
                [](Timeline& t, std::optional<bool> complete, std::optional<bool> callback) {
                    // The two defaults differ on purpose of the call: a plain Stop() becomes
                    // Stop(true, false), which jumps to the end values without running the end
                    // callback. To freeze the children where they are, a script passes false
                    // first.
                    t.Stop(complete.value_or(true), callback.value_or(false));
                })
        .Property("playing", &Timeline::playing)
        .Field("timeScale", &Timeline::timeScale)
        .Note("name", "The transition's name.")
        .Note("AddSet", "At time, sets prop of the child named target (\"\": the panel).",
              P{"target", "prop", "time", "value"})
        .Note("AddTween", "From time for duration, tweens prop of the child from..to.",
              P{"target", "prop", "time", "duration", "from", "to", "ease"})
        .Note("totalDuration", "Seconds of one play.")
        .Note("keyCount", "Number of keys.")
        .Note("Play", "Plays times times (-1: until stopped) after delay; fn runs when it ends.",
              P{"fn", "times", "delay"})
        .Note("Stop", "Stops; setToComplete jumps to the end values, processCallback runs the end callback.",
              P{"setToComplete", "processCallback"})
        .Note("playing", "True while playing.")
        .Note("timeScale", "Speed factor.");

    // A property setter takes one value while SetPosX and its relatives also take an animation
    // flag, so the properties go through small lambdas and the methods of the same name expose the
    // flag. Positions run from 0 to content minus view: with content 500 and view 200 the range is
    // 300, and posY 150 is the same place as percY 0.5. ScrollToView and IsChildInView unwrap the
    // child's shared pointer, so nil arrives there as a null pointer.
    r.Class<Scroller>("UI.Scroller")
        .Summary(
            "A panel's scroll pane: position within 0..content-view, drag to scroll, onScroll on the panel.")
        .Property("posX", &Scroller::posX, [](Scroller& s, float v) { s.SetPosX(v); })
        .Property("posY", &Scroller::posY, [](Scroller& s, float v) { s.SetPosY(v); })
        .Property("percX", &Scroller::percX, [](Scroller& s, float v) { s.SetPercX(v); })
        .Property("percY", &Scroller::percY, [](Scroller& s, float v) { s.SetPercY(v); })
        .Method("SetPosX",
                [](Scroller& s, float v, std::optional<bool> a) { s.SetPosX(v, a.value_or(false)); })
        .Method("SetPosY",
                [](Scroller& s, float v, std::optional<bool> a) { s.SetPosY(v, a.value_or(false)); })
        .Method("SetPercX",
                [](Scroller& s, float v, std::optional<bool> a) { s.SetPercX(v, a.value_or(false)); })
        .Method("SetPercY",
                [](Scroller& s, float v, std::optional<bool> a) { s.SetPercY(v, a.value_or(false)); })
        .Property("viewWidth", &Scroller::viewWidth)
        .Property("viewHeight", &Scroller::viewHeight)
        .Property("contentWidth", &Scroller::contentWidth)
        .Property("contentHeight", &Scroller::contentHeight)
        .Method("SetContentSize", &Scroller::SetContentSize)
        .Method("ScrollTop", [](Scroller& s, std::optional<bool> a) { s.ScrollTop(a.value_or(false)); })
        .Method("ScrollBottom", [](Scroller& s, std::optional<bool> a) { s.ScrollBottom(a.value_or(false)); })
        .Method("ScrollLeft", [](Scroller& s, std::optional<bool> a) { s.ScrollLeft(a.value_or(false)); })
        .Method("ScrollRight", [](Scroller& s, std::optional<bool> a) { s.ScrollRight(a.value_or(false)); })
        .Method("ScrollToView",
                [](Scroller& s, const std::shared_ptr<UIObject>& o, std::optional<bool> a,
                   std::optional<bool> f) { s.ScrollToView(o.get(), a.value_or(false), f.value_or(false)); })
        .Method("IsChildInView", [](const Scroller& s,
                                    const std::shared_ptr<UIObject>& o) { return s.IsChildInView(o.get()); })
        .Property("isDragged", &Scroller::isDragged)
        .Field("touchEffect", &Scroller::touchEffect)
        .Note("posX", "Horizontal position (clamped).")
        .Note("posY", "Vertical position (clamped).")
        .Note("percX", "Horizontal position as a share of the scrollable range.")
        .Note("percY", "Vertical position as a share of the scrollable range.")
        .Note("SetPosX", "Scrolls to x, animated over 0.3 s when ani.", P{"x", "ani"})
        .Note("SetPosY", "Scrolls to y, animated over 0.3 s when ani.", P{"y", "ani"})
        .Note("SetPercX", "Scrolls to a share of the range.", P{"perc", "ani"})
        .Note("SetPercY", "Scrolls to a share of the range.", P{"perc", "ani"})
        .Note("viewWidth", "Width of the view (the panel).")
        .Note("viewHeight", "Height of the view (the panel).")
        .Note("contentWidth", "Width of the content.")
        .Note("contentHeight", "Height of the content.")
        .Note("SetContentSize", "Fixes the content size (negative: from the children).", P{"w", "h"})
        .Note("ScrollTop", "To the top.", P{"ani"})
        .Note("ScrollBottom", "To the bottom.", P{"ani"})
        .Note("ScrollLeft", "To the left.", P{"ani"})
        .Note("ScrollRight", "To the right.", P{"ani"})
        .Note("ScrollToView", "Scrolls the least needed to show a child (to the top with setFirst).",
              P{"obj", "ani", "setFirst"})
        .Note("IsChildInView", "True when a child is at least partly in view.", P{"obj"})
        .Note("isDragged", "True while a touch drags it.")
        .Note("touchEffect", "False: touches do not scroll.");
}

// Window names Panel as its base, so this runs after RegisterPanel. Package and UIConfig stand
// apart from the widget classes and name no base.
void RegisterWindowsAndPackages(binding::Registry& r) {
    // A window is a frame around contentPane, which scripts can replace through its setter. Both
    // modal and bringToFrontOnClick are plain fields, so writing them runs no Window code. The
    // isShowing and isTop properties have no setters; a script changes them through Show, Hide,
    // ToggleStatus and BringToFront.
    r.Class<Window>("UI.Window")
        .Summary("A window on the root around a content pane; modal windows keep a layer under them.")
        .Base<Panel>()
        .Constructor<>()
        .Property("contentPane", &Window::contentPane, &Window::SetContentPane)
        .Field("modal", &Window::modal)
        .Field("bringToFrontOnClick", &Window::bringToFrontOnClick)
        .Method("Show", &Window::Show)
        .Method("Hide", &Window::Hide)
        .Method("ToggleStatus", &Window::ToggleStatus)
        .Property("isShowing", &Window::isShowing)
        .Property("isTop", &Window::isTop)
        .Method("BringToFront", &Window::BringToFront)
        .Note("contentPane", "The content; a child \"closeButton\" of it hides the window.")
        .Note("modal", "Keeps the modal layer under it while shown.")
        .Note("bringToFrontOnClick", "A touch brings it to the front.")
        .Note("Show", "Shows it on top (onShown).")
        .Note("Hide", "Hides it (onHide).")
        .Note("ToggleStatus", "Shows it, or hides it when shown.")
        .Note("isShowing", "True while on the root.")
        .Note("isTop", "True when no window is above it.")
        .Note("BringToFront", "Puts it over the other windows.");

    // Packages have no constructor: the static AddPackage makes one and GetByName finds it again.
    // The three AddPackage forms take text, bytes and a text asset, and all end in the helper
    // above, so they share its test for bare names and its errors. The byte form copies by length,
    // so zero bytes inside the data do not cut it short.
    r.Class<Package>("UI.Package")
        .Summary("A UI package: images and widget descriptions addressed as ui://Package/Item.")
        .Property("name", &Package::name)
        .Method("ItemNames", &Package::ItemNames)
        .Method("HasItem", &Package::HasItem)
        .Static("AddPackage", &AddPackage)
        .Static("AddPackage",
                [](const binding::Bytes& b) { return AddPackage(std::string(b.begin(), b.end())); })
        .Static("AddPackage",
                [](const engine::Ref<engine::TextAsset>& asset) {
                    // Checked before the asset is dereferenced on the next line, so a missing
                    // asset becomes a script error with a clear message.
                    if (asset.IsNull()) throw std::runtime_error("AddPackage: no text asset");
                    // The content of the asset decides what is made, not its name. An asset whose
                    // whole text is one word without white space gives an empty package of that
                    // name.
                    return AddPackage(asset->text());
                })
        .Method("AddTexture",
                [](Package& p, const std::string& item, const engine::Ref<engine::Texture2D>& tex) {
                    // The width and height are read through this reference below, so a null
                    // texture has to be stopped here.
                    if (tex.IsNull()) throw std::runtime_error("AddTexture: no texture");
                    // The item covers the whole texture, since its size is taken from the texture
                    // itself: a 256 by 128 texture gives a 256 by 128 item. The new TextureObject
                    // is also what UI.Picture receives when it asks for the item's address.
                    p.AddItem(item, std::make_shared<TextureObject>(tex, tex->width(), tex->height()));
                })
        .Static("GetByName", &Package::GetByName)
        .Static("RemovePackage", &Package::RemovePackage)
        .Static("RemoveAllPackages", &Package::RemoveAllPackages)
        .Static("PackageNames", &Package::PackageNames)
        .Static("CreateObject",
                [](const std::string& p, const std::string& i) { return Package::CreateObject(p, i); })
        .Static("CreateObjectFromURL", &Package::CreateObjectFromURL)
        .Static("GetItemURL",
                [](const std::string& p, const std::string& i) -> std::optional<std::string> {
                    // An empty result stands for an item that was not found.
                    std::string u = Package::GetItemURL(p, i);
                    // Lua treats an empty string as true, so a test such as "if url then" would
                    // pass for a missing item. Returning no value makes it nil, and the test
                    // works.
                    if (u.empty()) return std::nullopt;
                    return u;
                })
        .Note("name", "The package's name.")
        .Note("ItemNames", "Names of its items.")
        .Note("HasItem", "True when the item exists.", P{"name"})
        .Note("AddPackage",
              "Adds a package from its description (text or bytes), or an empty one from a bare name; "
              "a broken description is an error. Returns it.",
              P{"description"})
        .Note("AddTexture", "Adds an image item showing an engine texture (one loaded from a bundle).",
              P{"itemName", "texture"})
        .Note("GetByName", "The package of that name, or nil.", P{"name"})
        .Note("RemovePackage", "Removes a package.", P{"name"})
        .Note("RemoveAllPackages", "Removes every package.")
        .Note("PackageNames", "Names of the packages.")
        .Note("CreateObject", "Builds a widget item of a package; nil when unknown.",
              P{"pkgName", "itemName"})
        .Note("CreateObjectFromURL", "Builds the widget item at an address; nil when unknown.", P{"url"})
        .Note("GetItemURL", "The address of an item, nil when it does not exist.", P{"pkgName", "itemName"});

    // The static fields point straight at the UIConfig variables, so a script that writes one
    // changes the setting for the whole toolkit and not for a single widget.
    r.Class<ConfigStatics>("UI.UIConfig")
        .Summary("The toolkit's settings.")
        .StaticField("defaultFont", &UIConfig::defaultFont)
        .StaticField("loaderErrorSign", &UIConfig::loaderErrorSign)
        .Static("RegisterFont",
                [](const std::string& font, const std::string& alias) {
                    // Each call builds a new Font from the first string and files it under the
                    // second. Registering one font under two aliases therefore makes two Font
                    // objects. IsFontRegistered below asks for the alias, so the font's own name
                    // finds nothing unless it was also used as an alias.
                    FontManager::RegisterFont(std::make_shared<Font>(font), alias);
                })
        .Static("IsFontRegistered", &FontManager::IsRegistered)
        .Note("defaultFont", "Font of texts that name none.")
        .Note("loaderErrorSign", "Address shown by loaders that fail.")
        .Note("RegisterFont", "Registers a font under an alias.", P{"font", "alias"})
        .Note("IsFontRegistered", "True when a font is registered under the alias.", P{"alias"});
}

}  // namespace

// The single entry point of this family; the two helpers stay private to this file.
void RegisterUiToolkitPanels(binding::Registry& r) {
    // Goes first because Window, registered by the next call, builds on Panel.
    RegisterPanel(r);
    RegisterWindowsAndPackages(r);
}

}  // namespace mrv::lua_engine
