/*
 * A label keeps its text and icon in children found by name, and a button runs its pressed and
 * selected state from its own events. Reading text or icon only looks the child up, while setting
 * it builds a missing child first. The button's constructor installs the handlers, so FireClick
 * needs only to send the click event.
 */
#include "kit/ui_toolkit/button.h"

#include "kit/ui_toolkit/layout_links.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/object_factory.h"
#include "kit/ui_toolkit/page_controller.h"
#include "kit/ui_toolkit/text_view.h"

namespace kit::ui {

std::shared_ptr<TextView> Label::titleObject() {
    if (auto t = std::dynamic_pointer_cast<TextView>(GetChild("title"))) return t;
    auto t = std::make_shared<TextView>();
    t->name = "title";
    t->SetAutoSize(AutoSizeType::None);
    t->SetSize(width(), height());
    TextStyle f = t->textFormat();
    f.align = AlignType::Center;
    f.verticalAlign = VertAlignType::Middle;
    t->SetTextFormat(f);
    AddChild(t);
    // The size set above fits the label only as it is now; the link makes the title follow later
    // changes. The label must already be owned by a shared_ptr, or the lock yields null, so this
    // cannot run from a constructor.
    t->relations().Add(std::static_pointer_cast<UIObject>(weak_from_this().lock()), LinkType::Size);
    return t;
}

std::shared_ptr<Loader> Label::iconObject() {
    if (auto l = std::dynamic_pointer_cast<Loader>(GetChild("icon"))) return l;
    auto l = ObjectFactory::NewLoader();
    l->name = "icon";
    // A square with the label's present height as its side.
    l->SetSize(height(), height());
    l->touchable = false;
    AddChild(l);
    return l;
}

std::string Label::text() const {
    auto t = std::dynamic_pointer_cast<TextView>(GetChild("title"));
    return t ? t->text() : std::string();
}

void Label::SetText(const std::string& t) {
    titleObject()->SetText(t);
}

std::string Label::icon() const {
    auto l = std::dynamic_pointer_cast<Loader>(GetChild("icon"));
    return l ? l->url() : std::string();
}

void Label::SetIcon(const std::string& url) {
    iconObject()->SetUrl(url);
}

Button::Button() {
    On("onTouchBegin").AddInternal([this](const std::shared_ptr<EventInfo>&) { down_ = true; });
    On("onTouchEnd").AddInternal([this](const std::shared_ptr<EventInfo>&) { down_ = false; });
    On("onClick").AddInternal([this](const std::shared_ptr<EventInfo>&) {
        // This comes before the mode test, so a common button switches pages too, and onChanged
        // listeners run after the page was selected.
        if (auto c = relatedController.lock()) c->SetSelectedPage(relatedPage);
        if (!changeStateOnClick || mode == ButtonMode::Common) return;
        if (mode == ButtonMode::Check) {
            selected_ = !selected_;
        } else {
            // Clicking a radio button that is already selected fires no onChanged, whereas a check
            // button fires it on both turns.
            if (selected_) return;
            selected_ = true;
        }
        DispatchEvent("onChanged");
    });
}

// Common buttons ignore this, so set the mode before the selected state.
void Button::SetSelected(bool on) {
    if (mode == ButtonMode::Common) return;
    selected_ = on;
}

void Button::FireClick() {
    BubbleEvent("onClick");
}

}  // namespace kit::ui
