/*
 * Records immediate-mode drawing calls as a list of elements and feeds queued clicks and typed
 * text back to them. BeginPass hands the queued input to the pass, the GUI and GUILayout calls
 * append elements and take matching input, and EndPass publishes the list for Find, FindAll and
 * Count. Drawing calls reach the current record through Rec, which gives null outside a pass.
 * Input is matched by text, not by position, so rectangles are recorded but play no part in
 * clicks.
 */
#include "engine/ui/gui.h"

namespace engine {

// ---- record

void GuiRecord::BeginPass() {
    // From here on Rec returns this record, and drawing calls take effect until EndPass.
    inPass_ = true;
    current_.clear();
    // Starts each pass at the top level, so a group left open in the last pass does not indent
    // this one.
    depth_ = 0;
    // Input queued before this pass is what this pass reports.
    pendingClicks_ = std::move(clicks_);
    // A moved-from vector has unspecified content, so it is cleared explicitly. Input queued
    // during the pass lands here and waits for the next one.
    clicks_.clear();
    pendingTyping_ = std::move(typing_);
    typing_.clear();
}

void GuiRecord::EndPass() {
    inPass_ = false;
    // Replaces the published list, which invalidates pointers handed out earlier by Find and
    // FindAll.
    last_ = std::move(current_);
    current_.clear();
    // Input lives for one pass: a click whose text was not drawn is dropped, not kept for later.
    pendingClicks_.clear();
    pendingTyping_.clear();
}

// The returned reference holds only until the next Add, since push_back may move the elements.
// Callers set extra fields such as the tooltip at once.
GuiElement& GuiRecord::Add(GuiKind kind, const Rect& r, bool layout, std::string text,
                           const GUIStyle* style) {
    GuiElement e;
    e.kind = kind;
    e.rect = r;
    e.layout = layout;
    e.text = std::move(text);
    e.depth = depth_;
    // Markers and window ends pass no style; they keep font size 0 and take the plain GUI colour.
    if (style) {
        e.fontSize = style->fontSize;
        e.color = style->textColor * color;
    } else {
        e.color = color;
    }
    current_.push_back(std::move(e));
    return current_.back();
}

// Consumes one click per call. With one queued click on "OK" and two such buttons, the first one
// drawn reports it; two queued clicks reach both.
bool GuiRecord::TakeClick(std::string_view text) {
    for (auto it = pendingClicks_.begin(); it != pendingClicks_.end(); ++it)
        if (*it == text) {
            pendingClicks_.erase(it);
            return true;
        }
    return false;
}

// Leaves `out` untouched when nothing matches. If two fields show the same text, the one drawn
// first takes the entry.
bool GuiRecord::TakeTyping(std::string_view current, std::string* out) {
    for (auto it = pendingTyping_.begin(); it != pendingTyping_.end(); ++it)
        if (it->match == current) {
            *out = std::move(it->text);
            pendingTyping_.erase(it);
            return true;
        }
    return false;
}

// The pointers refer into the last completed pass and stay valid until the next EndPass.
std::vector<const GuiElement*> GuiRecord::FindAll(GuiKind kind, std::string_view text) const {
    std::vector<const GuiElement*> out;
    for (const auto& e : last_)
        if (e.kind == kind && e.text == text) out.push_back(&e);
    return out;
}

const GuiElement* GuiRecord::Find(GuiKind kind, std::string_view text) const {
    for (const auto& e : last_)
        if (e.kind == kind && e.text == text) return &e;
    return nullptr;
}

int GuiRecord::Count(GuiKind kind) const {
    int n = 0;
    for (const auto& e : last_) n += e.kind == kind;
    return n;
}

// ---- drawing calls

namespace {
// The single gate for recording: without a world or outside a pass it gives null, and callers fall
// back to returning their input or false.
GuiRecord* Rec() {
    GuiRecord* g = CurrentGuiRecord();
    return g && g->inPass() ? g : nullptr;
}
// One shared skin for calls made without a record; changes to it persist for the life of the
// program.
GUISkin& FallbackSkin() {
    static GUISkin s;
    return s;
}
bool Clickable(GuiKind kind, const Rect& r, bool layout, const std::string& text, const GUIStyle& style) {
    GuiRecord* g = Rec();
    if (!g) return false;
    g->Add(kind, r, layout, text, &style);
    return g->TakeClick(text);
}
// The element stores the state before the click. A click on an unticked toggle records false and
// returns true, so the caller must keep the result for the next pass to draw it ticked.
bool ToggleImpl(const Rect& r, bool layout, bool value, const GUIContent& c, const GUIStyle& style) {
    GuiRecord* g = Rec();
    if (!g) return value;
    GuiElement& e = g->Add(GuiKind::Toggle, r, layout, c.text, &style);
    e.tooltip = c.tooltip;
    e.value = value;
    return g->TakeClick(c.text) ? !value : value;
}
std::string TextFieldImpl(const Rect& r, bool layout, const std::string& text, const GUIStyle& style) {
    GuiRecord* g = Rec();
    if (!g) return text;
    g->Add(GuiKind::TextField, r, layout, text, &style);
    std::string typed;
    // The bool decides, not the string, so typing an empty text clears the field.
    return g->TakeTyping(text, &typed) ? typed : text;
}
// Popping before and pushing after the element gives both ends of a group the same depth: begin at
// 0, content at 1, end at 0.
void Marker(GuiKind kind, bool push, bool pop) {
    if (GuiRecord* g = Rec()) {
        if (pop) g->Pop();
        g->Add(kind, {}, true, {}, nullptr);
        if (push) g->Push();
    }
}
}  // namespace

GUISkin& GUI::skin() {
    GuiRecord* g = CurrentGuiRecord();
    return g ? g->skin : FallbackSkin();
}
Color GUI::color() {
    GuiRecord* g = CurrentGuiRecord();
    return g ? g->color : Color::white();
}
// Works outside a pass too. BeginPass does not reset the colour, so it stays until set again.
void GUI::SetColor(Color c) {
    if (GuiRecord* g = CurrentGuiRecord()) g->color = c;
}

void GUI::Label(const Rect& r, const std::string& text) {
    Label(r, text, skin().label);
}
void GUI::Label(const Rect& r, const std::string& text, const GUIStyle& style) {
    if (GuiRecord* g = Rec()) g->Add(GuiKind::Label, r, false, text, &style);
}
bool GUI::Button(const Rect& r, const std::string& text) {
    return Button(r, text, skin().button);
}
bool GUI::Button(const Rect& r, const std::string& text, const GUIStyle& style) {
    return Clickable(GuiKind::Button, r, false, text, style);
}
bool GUI::Toggle(const Rect& r, bool value, const std::string& text) {
    return ToggleImpl(r, false, value, GUIContent(text), skin().toggle);
}
std::string GUI::TextField(const Rect& r, const std::string& text) {
    return TextFieldImpl(r, false, text, skin().textField);
}
void GUI::Box(const Rect& r, const std::string& text) {
    if (GuiRecord* g = Rec()) g->Add(GuiKind::Box, r, false, text, &skin().box);
}
// Runs `content` immediately, between the two window elements, so its drawing calls are recorded
// one level deeper. Outside a pass the content is not run at all.
Rect GUI::Window(int id, const Rect& r, const std::function<void(int)>& content, const std::string& title) {
    GuiRecord* g = Rec();
    if (!g) return r;
    GuiElement& e = g->Add(GuiKind::Window, r, false, title, &skin().window);
    // Must be set before the content runs, because elements added there can invalidate `e`.
    e.windowId = id;
    g->Push();
    if (content) content(id);
    g->Pop();
    // Carries the same id as the opening element, so the pair can be matched.
    g->Add(GuiKind::EndWindow, {}, false, {}, nullptr).windowId = id;
    return r;
}
void GUI::DragWindow(const Rect& r) {
    if (GuiRecord* g = Rec()) g->Add(GuiKind::DragWindow, r, false, {}, nullptr);
}

void GUILayout::Label(const std::string& text) {
    Label(text, GUI::skin().label);
}
void GUILayout::Label(const std::string& text, const GUIStyle& style) {
    if (GuiRecord* g = Rec()) g->Add(GuiKind::Label, {}, true, text, &style);
}
void GUILayout::Label(const GUIContent& c, const GUIStyle& style) {
    if (GuiRecord* g = Rec()) g->Add(GuiKind::Label, {}, true, c.text, &style).tooltip = c.tooltip;
}
bool GUILayout::Button(const std::string& text) {
    return Button(GUIContent(text), GUI::skin().button);
}
bool GUILayout::Button(const GUIContent& c) {
    return Button(c, GUI::skin().button);
}
// Records the button before looking for a click, so it appears in the list whether or not it was
// pressed.
bool GUILayout::Button(const GUIContent& c, const GUIStyle& style) {
    GuiRecord* g = Rec();
    if (!g) return false;
    g->Add(GuiKind::Button, {}, true, c.text, &style).tooltip = c.tooltip;
    return g->TakeClick(c.text);
}
bool GUILayout::Toggle(bool value, const std::string& text) {
    return Toggle(value, GUIContent(text));
}
bool GUILayout::Toggle(bool value, const GUIContent& c) {
    return ToggleImpl({}, true, value, c, GUI::skin().toggle);
}
std::string GUILayout::TextField(const std::string& text) {
    return TextFieldImpl({}, true, text, GUI::skin().textField);
}
// Opens a level that EndScrollView must close. The position is recorded and returned unchanged.
Vector2 GUILayout::BeginScrollView(Vector2 scroll) {
    if (GuiRecord* g = Rec()) {
        g->Add(GuiKind::BeginScrollView, {}, true, {}, nullptr).scroll = scroll;
        g->Push();
    }
    return scroll;
}
void GUILayout::EndScrollView() {
    Marker(GuiKind::EndScrollView, false, true);
}
void GUILayout::BeginHorizontal() {
    Marker(GuiKind::BeginHorizontal, true, false);
}
void GUILayout::EndHorizontal() {
    Marker(GuiKind::EndHorizontal, false, true);
}
void GUILayout::BeginVertical() {
    Marker(GuiKind::BeginVertical, true, false);
}
void GUILayout::EndVertical() {
    Marker(GuiKind::EndVertical, false, true);
}

}  // namespace engine
