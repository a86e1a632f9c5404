/*
 * Turns a parsed description tree into live widgets. BuildWidget makes one object, by kind through
 * Make or, for an "item" child, through the addressed package's CreateObject, then sets the common
 * properties, builds the children by calling itself, ties them to controllers and groups, and
 * leaves the kind's own properties to ApplyKind at the end. One budget counter goes by reference
 * through the recursion, so the whole tree draws on it. Props reads the property strings with a
 * fallback, usually the widget's current value.
 */
#include "kit/ui_toolkit/package_build.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "kit/ui_toolkit/button.h"
#include "kit/ui_toolkit/drop_down.h"
#include "kit/ui_toolkit/frame_clip.h"
#include "kit/ui_toolkit/game_object_holder.h"
#include "kit/ui_toolkit/list_view.h"
#include "kit/ui_toolkit/loader.h"
#include "kit/ui_toolkit/object_factory.h"
#include "kit/ui_toolkit/package.h"
#include "kit/ui_toolkit/page_controller.h"
#include "kit/ui_toolkit/progress_bar.h"
#include "kit/ui_toolkit/scroller.h"
#include "kit/ui_toolkit/shape.h"
#include "kit/ui_toolkit/text_view.h"
#include "kit/ui_toolkit/tree_view.h"
#include "kit/ui_toolkit/widget_group.h"
#include "kit/ui_toolkit/window.h"

namespace kit::ui {
namespace {

// Child nesting and nested items both add to the depth: a widget at depth 16 is still built, one
// at 17 is not.
constexpr int kMaxDepth = 16;
constexpr int kMaxFontSize = 1000;
constexpr int kMaxCount = 1 << 20;

// Typed reading of a description's property strings. It holds a reference to the map, so the
// WidgetDesc has to outlive it.
struct Props {
    const std::map<std::string, std::string>& m;
    bool Has(const char* k) const { return m.count(k) != 0; }
    std::string Str(const char* k, const std::string& def = {}) const {
        auto it = m.find(k);
        return it == m.end() ? def : it->second;
    }
    // stof reads a leading number and ignores the rest, so "12px" gives 12. Text without a number,
    // or one out of float range, throws and gives `def`. "inf" and "nan" do parse and are
    // returned.
    float Num(const char* k, float def) const {
        auto it = m.find(k);
        if (it == m.end()) return def;
        try {
            return std::stof(it->second);
        } catch (...) {
            return def;
        }
    }
    // A whole number within [lo, hi]: a value outside is cut to it, one that is not finite gives `def`.
    int Int(const char* k, int def, int lo, int hi) const {
        float v = Num(k, static_cast<float>(def));
        // Has to come before the cast: clamp lets NaN through, and converting NaN to int is
        // undefined. Fractions are dropped, so "14.9" gives 14.
        if (!std::isfinite(v)) return def;
        return static_cast<int>(std::clamp(v, static_cast<float>(lo), static_cast<float>(hi)));
    }
    // `def` counts only when the property is missing: a present value other than "1" or "true",
    // such as "yes", is false.
    bool Bool(const char* k, bool def) const {
        auto it = m.find(k);
        return it == m.end() ? def : (it->second == "1" || it->second == "true");
    }
    engine::Color Col(const char* k, engine::Color def) const {
        float c[4];
        auto it = m.find(k);
        return it != m.end() && ParseColor(it->second, c) ? engine::Color(c[0], c[1], c[2], c[3]) : def;
    }
};

std::vector<std::string> List(const std::string& s) {
    std::vector<std::string> out;
    std::stringstream in(s);
    // No trimming: "a,,b" gives three parts with an empty one in the middle, "a," gives one part
    // and empty text gives none.
    for (std::string part; std::getline(in, part, ',');) out.push_back(part);
    return out;
}

std::shared_ptr<UIObject> Make(const std::string& kind) {
    if (kind == "component") return std::make_shared<Panel>();
    if (kind == "label") return std::make_shared<Label>();
    if (kind == "button") return std::make_shared<Button>();
    if (kind == "list") return std::make_shared<ListView>();
    if (kind == "tree") return std::make_shared<TreeView>();
    if (kind == "progress") return std::make_shared<ProgressBar>();
    if (kind == "slider") return std::make_shared<Slider>();
    if (kind == "combo") return std::make_shared<DropDown>();
    if (kind == "window") return std::make_shared<Window>();
    if (kind == "shape") return std::make_shared<Shape>();
    if (kind == "image") return std::make_shared<Picture>();
    if (kind == "loader") return ObjectFactory::NewLoader();
    if (kind == "text") return std::make_shared<TextView>();
    if (kind == "richtext") return std::make_shared<RichTextView>();
    if (kind == "input") return std::make_shared<TextEntry>();
    if (kind == "group") return std::make_shared<WidgetGroup>();
    if (kind == "clip") return std::make_shared<FrameClip>();
    if (kind == "holder") return std::make_shared<GameObjectHolder>();
    return nullptr;
}

void ApplyText(TextView& t, const Props& p) {
    TextStyle f = t.textFormat();
    f.size = p.Int("size", f.size, 1, kMaxFontSize);
    f.font = p.Str("font", f.font);
    f.color = p.Col("color", f.color);
    std::string a = p.Str("align");
    if (a == "center") f.align = AlignType::Center;
    if (a == "right") f.align = AlignType::Right;
    std::string v = p.Str("valign");
    if (v == "middle") f.verticalAlign = VertAlignType::Middle;
    if (v == "bottom") f.verticalAlign = VertAlignType::Bottom;
    f.bold = p.Bool("bold", f.bold);
    // The sizing rule first: a field of a fixed size keeps the size its line declares.
    std::string as = p.Str("autoSize");
    if (as == "none") t.SetAutoSize(AutoSizeType::None);
    if (as == "height") t.SetAutoSize(AutoSizeType::Height);
    if (as == "both") t.SetAutoSize(AutoSizeType::Both);
    t.singleLine = p.Bool("singleLine", t.singleLine);
    t.SetTextFormat(f);
    if (auto* e = dynamic_cast<TextEntry*>(&t)) {
        // Unlike the format above, these four do not keep current values: a missing property sets
        // them to empty, 0 or false.
        e->promptText = p.Str("prompt");
        e->maxLength = p.Int("maxLength", 0, 0, kMaxCount);
        e->restrict = p.Str("restrict");
        e->password = p.Bool("password", false);
    }
    if (p.Has("text")) t.SetText(p.Str("text"));
}

void ApplyKind(UIObject& o, const Props& p) {
    // The first chain picks one branch; the checks after it are separate because one object can
    // match several. A Slider, for instance, is a ProgressBar and also a Panel.
    if (auto* s = dynamic_cast<Shape*>(&o)) {
        if (p.Bool("ellipse", false))
            s->DrawEllipse(o.width(), o.height(), p.Col("fill", s->fillColor));
        else
            s->DrawRect(o.width(), o.height(), p.Num("line", 0), p.Col("lineColor", s->lineColor),
                        p.Col("fill", s->fillColor));
    } else if (auto* pic = dynamic_cast<Picture*>(&o)) {
        if (p.Has("url")) pic->texture = Package::GetTextureByURL(p.Str("url"));
        pic->color = p.Col("color", pic->color);
    } else if (auto* t = dynamic_cast<TextView*>(&o)) {
        ApplyText(*t, p);
    } else if (auto* clip = dynamic_cast<FrameClip*>(&o)) {
        for (auto& u : List(p.Str("frames")))
            if (auto tex = Package::GetTextureByURL(u)) clip->frames.push_back(tex);
        clip->interval = p.Num("interval", clip->interval);
        // Without the property the default works out to true, so a clip plays unless `playing` is
        // given with a value other than "1" or "true".
        clip->SetPlaying(p.Bool("playing", clip->playing() || !p.Has("playing")));
    }
    if (auto* pb = dynamic_cast<ProgressBar*>(&o)) {
        pb->SetMin(p.Num("min", pb->min()));
        pb->SetMax(p.Num("max", pb->max()));
        pb->SetValue(p.Num("value", pb->value()));
        pb->barObject();
    }
    if (auto* dd = dynamic_cast<DropDown*>(&o)) {
        if (p.Has("items")) {
            dd->items = List(p.Str("items"));
            dd->values = p.Has("values") ? List(p.Str("values")) : dd->items;
            dd->SetSelectedIndex(p.Int("selected", dd->items.empty() ? -1 : 0, -1, kMaxCount));
        }
    }
    if (auto* b = dynamic_cast<Button*>(&o)) {
        std::string m = p.Str("mode");
        if (m == "check") b->mode = ButtonMode::Check;
        if (m == "radio") b->mode = ButtonMode::Radio;
        if (p.Has("selected")) b->SetSelected(p.Bool("selected", false));
    }
    if (auto* l = dynamic_cast<Label*>(&o)) {
        if (p.Has("title")) l->SetText(p.Str("title"));
        if (p.Has("icon")) l->SetIcon(p.Str("icon"));
        if (p.Has("titleColor") || p.Has("size")) {
            auto t = l->titleObject();
            TextStyle f = t->textFormat();
            f.color = p.Col("titleColor", f.color);
            f.size = p.Int("size", f.size, 1, kMaxFontSize);
            t->SetTextFormat(f);
        }
    }
    if (auto* ld = dynamic_cast<Loader*>(&o)) {
        if (p.Has("url")) ld->SetUrl(p.Str("url"));
    }
    if (auto* list = dynamic_cast<ListView*>(&o)) {
        list->defaultItem = p.Str("defaultItem", list->defaultItem);
        list->lineGap = p.Num("lineGap", list->lineGap);
        if (p.Bool("virtual", false)) list->SetVirtual();
    }
    if (auto* panel = dynamic_cast<Panel*>(&o); panel && p.Bool("scroll", false)) panel->EnableScroll(true);
}

}  // namespace

std::shared_ptr<UIObject> BuildWidget(const WidgetDesc& d, const Package& pkg, int depth, int& budget) {
    if (depth > kMaxDepth || budget <= 0) return nullptr;
    // Charged before the widget is made, so an unknown kind or an address that fails also uses up
    // one.
    --budget;
    Props p{d.props};
    std::shared_ptr<UIObject> o;
    if (d.kind == "item") {
        std::string url = p.Str("url");
        auto prefix = std::string(Package::kUrlPrefix);
        size_t slash = url.find('/', prefix.size());
        if (url.rfind(prefix, 0) != 0 || slash == std::string::npos) return nullptr;
        std::string pn = url.substr(prefix.size(), slash - prefix.size());
        // The own package is used directly, not looked up by name, so its items resolve in `pkg`
        // whatever is registered under that name.
        auto other = pn == pkg.name() ? nullptr : Package::GetByName(pn);
        if (pn != pkg.name() && !other) return nullptr;
        // Depth counts through nested items, so an item that holds itself ends.
        o = (other ? *other : pkg).CreateObject(url.substr(slash + 1), depth + 1, &budget);
        if (!o) return nullptr;
        o->resourceURL = url;
    } else {
        o = Make(d.kind);
        if (!o) return nullptr;
    }
    o->name = d.name;
    o->SetXY(d.x, d.y);
    // 0 by 0 keeps the size the object already has, such as a nested item's own. If one of the two
    // is positive both are passed on, so 80 by 0 asks for height 0.
    if (d.width > 0 || d.height > 0) o->SetSize(d.width, d.height);
    o->alpha = p.Num("alpha", o->alpha);
    o->visible = p.Bool("visible", o->visible);
    o->touchable = p.Bool("touchable", o->touchable);
    o->rotation = p.Num("rotation", o->rotation);
    if (auto* c = dynamic_cast<Container*>(o.get())) {
        auto* panel = dynamic_cast<Panel*>(c);
        // Gears and groups wait until the loop is done, because a child may name a controller or
        // group declared further down.
        std::vector<std::pair<std::shared_ptr<UIObject>, std::string>> gears, groups;
        for (auto& cd : d.children) {
            if (cd.kind == "controller") {
                if (!panel) continue;
                auto ctl = panel->AddController(cd.name);
                Props cp{cd.props};
                // Pages come before the selection, since SetSelectedIndex ignores an index out of
                // range.
                for (auto& page : List(cp.Str("pages"))) ctl->AddPage(page);
                if (cp.Has("selected")) ctl->SetSelectedIndex(cp.Int("selected", 0, -1, kMaxCount));
                continue;
            }
            auto child = BuildWidget(cd, pkg, depth + 1, budget);
            if (!child) continue;
            Props cp{cd.props};
            if (cp.Has("show")) gears.emplace_back(child, cp.Str("show"));
            if (cp.Has("group")) groups.emplace_back(child, cp.Str("group"));
            c->AddChild(child);
        }
        for (auto& [child, spec] : gears) {
            // "c1:up,down" ties the child to pages up and down of controller c1. Without a colon
            // or a controller of that name the child gets no gear.
            auto colon = spec.find(':');
            auto ctl =
                panel && colon != std::string::npos ? panel->GetController(spec.substr(0, colon)) : nullptr;
            if (ctl) ctl->AddVisibleGear(child, List(spec.substr(colon + 1)));
        }
        for (auto& [child, g] : groups)
            child->SetGroup(std::dynamic_pointer_cast<WidgetGroup>(c->GetChild(g)));
    }
    if (auto* w = dynamic_cast<Window*>(o.get())) {
        // A window item's children form its content pane.
        auto pane = std::make_shared<Panel>();
        pane->name = "contentPane";
        pane->SetSize(w->width(), w->height());
        // Taking index 0 until none is left keeps the children's order in the pane, and `ch` holds
        // each one while it has no parent. Groups were looked up above, while the children were
        // still the window's own.
        while (w->numChildren() > 0) {
            auto ch = w->GetChildAt(0);
            w->RemoveChild(ch);
            pane->AddChild(ch);
        }
        w->SetContentPane(pane);
        w->modal = p.Bool("modal", false);
    }
    // Comes last, because shapes are drawn with the width and height set above.
    ApplyKind(*o, p);
    return o;
}

}  // namespace kit::ui
