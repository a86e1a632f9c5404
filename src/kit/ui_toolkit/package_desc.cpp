/*
 * Parses a package's description text into a PackageDesc, one line at a time. ParsePackageDesc has
 * Tokens split the line, chooses by the first word, and has Props check and store the trailing
 * name=value pairs. The state between lines is the package name and `open`, the widget item that
 * takes children until its 'end'; children do not nest within the text. Parsing stops at the first
 * error, and `out` may then be partly filled.
 */
#include "kit/ui_toolkit/package_desc.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kit::ui {
namespace {

// Each kind here and in kChildKinds needs a counterpart in package_build.cpp; one without it would
// parse and then build to null.
constexpr const char* kItemKinds[] = {"component", "label",  "button", "list",  "tree",
                                      "progress",  "slider", "combo",  "window"};
constexpr const char* kChildKinds[] = {"shape", "image", "loader", "text",   "richtext",
                                       "input", "group", "clip",   "holder", "item"};
constexpr size_t kMaxTokens = 256;
constexpr size_t kMaxChildren = 4096;

bool In(const char* const* b, const char* const* e, const std::string& s) {
    return std::any_of(b, e, [&](const char* k) { return s == k; });
}

// Splits on blanks and drops the quotes: text="Hello there" becomes the single token text=Hello
// there. A quote can open in mid-token, and there is no escape for a quote character.
bool Tokens(const std::string& line, std::vector<std::string>& out, std::string& why) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        // A '#' starts a comment only at the beginning of a token, so color=#ff0000 stays whole.
        if (i >= line.size() || line[i] == '#') break;
        std::string tok;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            if (line[i] == '"') {
                size_t close = line.find('"', i + 1);
                if (close == std::string::npos) return why = "unclosed quote", false;
                tok += line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                tok += line[i++];
            }
        }
        out.push_back(tok);
        if (out.size() > kMaxTokens) return why = "too many values on one line", false;
    }
    return true;
}

bool Number(const std::string& s, float& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be a number: "80px" fails because the pointer stops early. from_chars
    // also accepts "inf" and "nan", hence the finite check.
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(v);
}

// Every property the widgets take (package_build.cpp): a misspelt one is an error, not silently nothing.
constexpr const char* kProps[] = {
    "align",   "alpha",   "autoSize",  "bold",       "color",     "defaultItem", "ellipse", "fill",
    "font",    "frames",  "group",     "icon",       "interval",  "items",       "line",    "lineColor",
    "lineGap", "max",     "maxLength", "min",        "modal",     "mode",        "pages",   "password",
    "playing", "prompt",  "restrict",  "rotation",   "scroll",    "selected",    "show",    "singleLine",
    "size",    "text",    "title",     "titleColor", "touchable", "url",         "valign",  "value",
    "values",  "virtual", "visible"};
constexpr const char* kColorProps[] = {"color", "fill", "lineColor", "titleColor"};

bool Props(const std::vector<std::string>& t, size_t from, std::map<std::string, std::string>& props,
           std::string& why) {
    for (size_t i = from; i < t.size(); ++i) {
        // Splits at the first '=', so a value may hold more of them, and "text=" gives an empty
        // value. A property given twice keeps the later value.
        size_t eq = t[i].find('=');
        if (eq == std::string::npos || eq == 0) return why = "expected name=value, got '" + t[i] + "'", false;
        std::string key = t[i].substr(0, eq), value = t[i].substr(eq + 1);
        if (!In(std::begin(kProps), std::end(kProps), key))
            return why = "unknown property '" + key + "'", false;
        float rgba[4];
        // Colours are the one kind of value checked here; the parsed channels are dropped and the
        // text is stored.
        if (In(std::begin(kColorProps), std::end(kColorProps), key) && !ParseColor(value, rgba))
            return why = "bad colour '" + t[i] + "' (#rrggbb or #rrggbbaa)", false;
        props[key] = value;
    }
    return true;
}

// Names become addresses ("ui://<package>/<item>"): printable, no separators.
bool GoodName(const std::string& name) {
    if (name.empty() || name.size() > 128) return false;
    // Without the unsigned conversion, bytes of UTF-8 letters would be negative where char is
    // signed and count as control characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == '/' || c == ':';
    });
}

}  // namespace

// Writes channels from 0 to 1: "#336699" gives 0.2, 0.4, 0.6 and, having no fourth pair, alpha 1.
// On false `rgba` may be partly written.
bool ParseColor(const std::string& text, float rgba[4]) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    for (size_t k = 0; k < 4; ++k) {
        unsigned v = 255;
        if (1 + k * 2 < text.size()) {
            auto r = std::from_chars(text.data() + 1 + k * 2, text.data() + 3 + k * 2, v, 16);
            // The pointer check catches a pair that is only half hexadecimal, such as "1g", where
            // from_chars succeeds after one digit.
            if (r.ec != std::errc() || r.ptr != text.data() + 3 + k * 2) return false;
        }
        rgba[k] = static_cast<float>(v) / 255.0f;
    }
    return true;
}

bool ParsePackageDesc(const std::string& text, PackageDesc& out, std::string& error) {
    out = PackageDesc{};
    WidgetDesc* open = nullptr;
    std::vector<std::string> t;
    int lineNo = 0;
    size_t children = 0;
    // `at` may equal the size, so a last line without a line break is read too; after it `at` is
    // past the end. Blank lines count towards lineNo.
    for (size_t at = 0; at <= text.size();) {
        size_t nl = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, nl - at);
        at = nl + 1;
        ++lineNo;
        std::string why;
        auto fail = [&](const std::string& w) {
            error = "line " + std::to_string(lineNo) + ": " + w;
            return false;
        };
        if (!Tokens(line, t, why)) return fail(why);
        if (t.empty()) continue;
        const std::string& kind = t[0];
        if (kind == "package") {
            if (t.size() != 2 || !out.name.empty()) return fail("expected one 'package <name>' line");
            if (!GoodName(t[1])) return fail("bad package name (printable characters, no '/' or ':')");
            out.name = t[1];
            continue;
        }
        if (out.name.empty()) return fail("the first declaration must be 'package <name>'");
        if (kind == "end") {
            if (!open) return fail("'end' without an open item");
            open = nullptr;
            continue;
        }
        if (kind == "controller") {
            if (!open || t.size() < 2) return fail("a controller belongs inside an item");
            WidgetDesc c;
            c.kind = kind;
            c.name = t[1];
            if (!Props(t, 2, c.props, why)) return fail(why);
            open->children.push_back(std::move(c));
            continue;
        }
        if (!open) {
            bool image = kind == "image";
            if (!image && !In(std::begin(kItemKinds), std::end(kItemKinds), kind))
                return fail("unknown item kind '" + kind + "'");
            WidgetDesc d;
            d.kind = kind;
            if (t.size() < 4 || !Number(t[2], d.width) || !Number(t[3], d.height))
                return fail("expected '" + kind + " <name> <width> <height> [name=value ...]'");
            d.name = t[1];
            if (d.name.empty() || d.name.find('/') != std::string::npos) return fail("bad item name");
            if (!Props(t, 4, d.props, why)) return fail(why);
            for (auto* list : {&out.images, &out.widgets})
                for (auto& e : *list)
                    if (e.name == d.name) return fail("item '" + d.name + "' declared twice");
            if (image) {
                out.images.push_back(std::move(d));
            } else {
                out.widgets.push_back(std::move(d));
                // Points into out.widgets, which must not grow while an item is open. New items
                // are added only when `open` is null, so the pointer stays valid. An image never
                // opens and takes no 'end'.
                open = &out.widgets.back();
            }
            continue;
        }
        if (!In(std::begin(kChildKinds), std::end(kChildKinds), kind) &&
            !In(std::begin(kItemKinds), std::end(kItemKinds), kind))
            return fail("unknown child kind '" + kind + "'");
        WidgetDesc c;
        c.kind = kind;
        if (t.size() < 6 || !Number(t[2], c.x) || !Number(t[3], c.y) || !Number(t[4], c.width) ||
            !Number(t[5], c.height))
            return fail("expected '" + kind + " <name> <x> <y> <width> <height> [name=value ...]'");
        c.name = t[1];
        if (!Props(t, 6, c.props, why)) return fail(why);
        if (++children > kMaxChildren) return fail("too many children");
        open->children.push_back(std::move(c));
    }
    if (open) {
        error = "item '" + open->name + "' has no 'end'";
        return false;
    }
    // Reached only when the text has no declarations, since another one before 'package' already
    // fails above.
    if (out.name.empty()) {
        error = "no 'package <name>' line";
        return false;
    }
    return true;
}

}  // namespace kit::ui
