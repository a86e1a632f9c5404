#pragma once
// The immediate-mode GUI. Each GUI pass records what OnGUI draws into a display list that tests read;
// a test "clicks" a button or toggle by its text, and the click is reported in the next pass.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"

namespace engine {

struct GUIStyle {
    int fontSize = 0;  // 0: the default size
    Color textColor = Color::white();
    bool wordWrap = false;
};

struct GUISkin {
    GUIStyle label, button, toggle, textField, window, box;
};

struct GUIContent {
    std::string text;
    std::string tooltip;
    GUIContent() = default;
    GUIContent(std::string t, std::string tip = {})
        : text(std::move(t)), tooltip(std::move(tip)) {}  // NOLINT
};

enum class GuiKind {
    Label,
    Button,
    Toggle,
    TextField,
    Box,
    Window,  // the window's content follows, up to the matching EndWindow
    EndWindow,
    BeginScrollView,
    EndScrollView,
    BeginHorizontal,
    EndHorizontal,
    BeginVertical,
    EndVertical,
    DragWindow,
};

struct GuiElement {
    GuiKind kind = GuiKind::Label;
    Rect rect;            // zero for layout elements
    bool layout = false;  // placed by the automatic layout
    std::string text;
    std::string tooltip;
    Color color = Color::white();  // style colour times GUI colour
    int fontSize = 0;
    bool value = false;  // toggles: the state drawn
    int windowId = 0;    // windows
    Vector2 scroll;      // scroll views
    int depth = 0;       // nesting in windows, scroll views and groups
};

// The per-world record of GUI passes and the clicks waiting for the next one.
class GuiRecord {
  public:
    // The elements of the last completed pass.
    const std::vector<GuiElement>& elements() const { return last_; }
    std::vector<const GuiElement*> FindAll(GuiKind kind, std::string_view text) const;
    const GuiElement* Find(GuiKind kind, std::string_view text) const;
    bool Has(GuiKind kind, std::string_view text) const { return Find(kind, text) != nullptr; }
    int Count(GuiKind kind) const;
    // The next pass reports a click on the first button or toggle with this text.
    void Click(std::string text) { clicks_.push_back(std::move(text)); }
    // The next pass gives this text to the text field drawn with `current` text equal to `match`.
    void TypeText(std::string match, std::string text) {
        typing_.push_back({std::move(match), std::move(text)});
    }

    GUISkin skin;
    Color color = Color::white();
    bool inPass() const { return inPass_; }

    // ---- used by GUI / GUILayout and the frame loop
    void BeginPass();
    void EndPass();
    GuiElement& Add(GuiKind kind, const Rect& r, bool layout, std::string text, const GUIStyle* style);
    bool TakeClick(std::string_view text);
    bool TakeTyping(std::string_view current, std::string* out);
    void Push() { ++depth_; }
    void Pop() {
        if (depth_ > 0) --depth_;
    }

  private:
    struct Typing {
        std::string match, text;
    };
    std::vector<GuiElement> current_, last_;
    std::vector<std::string> clicks_, pendingClicks_;
    std::vector<Typing> typing_, pendingTyping_;
    int depth_ = 0;
    bool inPass_ = false;
};

// The current world's record (null without a world); the world provides it, so the GUI needs no world.
GuiRecord* CurrentGuiRecord();

// Drawing calls, valid inside OnGUI (outside a pass they record nothing and report no input).
class GUI {
  public:
    static GUISkin& skin();
    static Color color();
    static void SetColor(Color c);

    static void Label(const Rect& r, const std::string& text);
    static void Label(const Rect& r, const std::string& text, const GUIStyle& style);
    static bool Button(const Rect& r, const std::string& text);
    static bool Button(const Rect& r, const std::string& text, const GUIStyle& style);
    static bool Toggle(const Rect& r, bool value, const std::string& text);
    static std::string TextField(const Rect& r, const std::string& text);
    static void Box(const Rect& r, const std::string& text);
    // Records the window and its content (drawn by `content(id)`); returns the (unchanged) rectangle.
    static Rect Window(int id, const Rect& r, const std::function<void(int)>& content,
                       const std::string& title);
    static void DragWindow(const Rect& r);
};

class GUILayout {
  public:
    static void Label(const std::string& text);
    static void Label(const std::string& text, const GUIStyle& style);
    static void Label(const GUIContent& content, const GUIStyle& style);
    static bool Button(const std::string& text);
    static bool Button(const GUIContent& content);
    static bool Button(const GUIContent& content, const GUIStyle& style);
    static bool Toggle(bool value, const std::string& text);
    static bool Toggle(bool value, const GUIContent& content);
    static std::string TextField(const std::string& text);
    static Vector2 BeginScrollView(Vector2 scroll);
    static void EndScrollView();
    static void BeginHorizontal();
    static void EndHorizontal();
    static void BeginVertical();
    static void EndVertical();
};

}  // namespace engine
