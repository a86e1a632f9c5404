// Markdown reference of a registry, and the generated sections of docs/lua-api.md.
#include "binding/docs.h"

#include <algorithm>
#include <sstream>

#include "binding/registry.h"

namespace binding {

// Renders a registry's classes, enums and functions as Markdown and splices generated text into a
// document between marker comments. DumpMarkdown walks the registry's maps and passes members to
// small helpers that build a signature, find the class's note on the member and append its text.
// ApiDocument joins a fixed introduction, the dump of a freshly filled core registry, the dump of
// the given one and the caller's module text. The checks for stray and missing notes share one
// list of member names.
static std::string Sig(const Overload& o, const Registry* r, const MemberNote* note = nullptr) {
    // Parameter names apply to the overloads with as many parameters as the note names.
    bool named = note && !note->params.empty() && note->params.size() == o.params.size();
    // Each parameter is a callable that gives its type's text for the registry. For types A and B,
    // a note naming x and y gives "(x: A, y: B)"; without a matching note it is "(A, B)".
    std::string s = "(";
    for (size_t i = 0; i < o.params.size(); ++i)
        s += (i ? ", " : "") + (named ? note->params[i] + ": " : std::string()) + o.params[i](r);
    s += ")";
    if (!o.results.empty()) {
        s += " -> ";
        for (size_t i = 0; i < o.results.size(); ++i) s += (i ? ", " : "") + o.results[i](r);
    }
    return s;
}

static const MemberNote* NoteOf(const ClassInfo* c, const std::string& member) {
    // The result points into the class's own notes, so it lasts only as long as that entry. Null
    // means no note, which both Sig and Tail accept.
    if (!c) return nullptr;
    auto it = c->notes.find(member);
    return it == c->notes.end() ? nullptr : &it->second;
}

// " — sentence Returns ..." after a member's line, when the class says something about it.
static std::string Tail(const MemberNote* note) {
    if (!note) return "";
    std::string t;
    if (!note->sentence.empty()) t += " — " + note->sentence;
    // The dash goes before whichever part comes first: with no sentence, t is still empty here and
    // the text becomes " — Returns ...".
    if (!note->returns.empty()) t += (t.empty() ? " — " : " ") + std::string("Returns ") + note->returns;
    return t;
}

static void Overloads(std::ostringstream& out, const char* kind, const std::string& prefix, const MemberFn& m,
                      const Registry* r, const MemberNote* note = nullptr) {
    // The note's text follows the first overload only, so that a member with three signatures does
    // not repeat it three times.
    bool first = true;
    for (const Overload& o : m.overloads) {
        out << "- " << kind << " `" << prefix << Sig(o, r, note) << "`" << (first ? Tail(note) : "") << "\n";
        first = false;
    }
}

static std::string ResultType(const MemberFn* m, const Registry* r) {
    // The getter's first overload stands for the property's type; a property without a getter, or
    // whose getter declares no result, is shown as "any".
    if (!m || m->overloads.empty() || m->overloads[0].results.empty()) return "any";
    return m->overloads[0].results[0](r);
}

std::string Registry::DumpMarkdown() const {
    std::ostringstream out;
    std::vector<const ClassInfo*> types, containers;
    // Borrowed pointers, used only during this call; the registry keeps ownership.
    for (const auto& [n, ci] : classes_) (ci->container ? containers : types).push_back(ci.get());
    auto one = [&](const ClassInfo* c, bool inCs) {
        out << "### " << (inCs ? "CS." : "") << c->fullName << (c->isValue ? " (value type)" : "") << "\n\n";
        if (!c->summary.empty()) out << c->summary << "\n\n";
        if (!c->bases.empty()) {
            out << "Inherits:";
            for (const BaseLink& b : c->bases) out << " " << detail::TypeNameOf(this, b.base, b.base.name());
            out << "\n\n";
        }
        // The constructor's note is filed under "new", the same name MemberNames uses; the two
        // must stay equal or the note would count as stray.
        if (c->ctor) Overloads(out, "constructor", "CS." + c->fullName, *c->ctor, this, NoteOf(c, "new"));
        for (const auto& [n, m] : c->statics) Overloads(out, "static", n, *m, this, NoteOf(c, n));
        for (const auto& [n, p] : c->staticProps)
            out << "- static property `" << n << ": "
                << (p.type ? p.type(this) : ResultType(p.get.get(), this)) << "`"
                << (p.set ? "" : " (read-only)") << Tail(NoteOf(c, n)) << "\n";
        for (const auto& [n, m] : c->methods) Overloads(out, "method", ":" + n, *m, this, NoteOf(c, n));
        // Raw methods carry no signature here, so parameter names in their note are not shown,
        // only its sentence and its returns text.
        for (const auto& [n, f] : c->rawMethods)
            out << "- method `:" << n << "(...)`" << Tail(NoteOf(c, n)) << "\n";
        for (const auto& [n, p] : c->props) {
            std::string t = p.type ? p.type(this) : ResultType(p.get.get(), this);
            // Events are stored among the properties, but get their own label and no read-only
            // mark.
            if (p.isEvent)
                out << "- event `" << n << ": " << t << "` (AddListener / RemoveListener)"
                    << Tail(NoteOf(c, n)) << "\n";
            else
                out << "- property `" << n << ": " << t << "`" << (p.set ? "" : " (read-only)")
                    << Tail(NoteOf(c, n)) << "\n";
        }
        // The line is built from the getter's overloads; the setter only decides the read-only
        // mark.
        if (c->indexGet)
            for (const Overload& o : c->indexGet->overloads)
                out << "- indexer `[" << (o.params.empty() ? "?" : o.params[0](this)) << "] -> "
                    << (o.results.empty() ? "any" : o.results[0](this)) << "`"
                    << (c->indexSet ? "" : " (read-only)") << "\n";
        // Operators are printed without notes, and MemberNames leaves them out too.
        for (const auto& [n, m] : c->metas) Overloads(out, "operator", n, *m, this);
        if (c->pairs) out << "- `pairs(obj)` iterates a snapshot of the entries\n";
        out << "\n";
        for (const std::string& e : c->examples)
            out << "Example:\n\n```lua\n" << e << (e.empty() || e.back() == '\n' ? "" : "\n") << "```\n\n";
    };
    out << "## Types\n\n";
    for (const ClassInfo* c : types) one(c, true);
    if (!enums_.empty()) {
        out << "## Enums\n\n";
        for (const auto& [n, e] : enums_) {
            out << "### CS." << e->fullName << "\n\n";
            for (const auto& [vn, v] : e->values) out << "- `" << vn << "` = " << v << "\n";
            out << "\n";
        }
    }
    if (!functions_.empty()) {
        out << "## Functions\n\n";
        for (const auto& [n, f] : functions_) {
            // A raw function brings its signature as ready text; f.fn is read only for the others,
            // which must have it set.
            if (f.raw)
                out << "- `CS." << n << f.rawSignature << "`\n";
            else
                for (const Overload& o : f.fn->overloads) out << "- `CS." << n << Sig(o, this) << "`\n";
        }
        out << "\n";
    }
    if (!containers.empty()) {
        out << "## Live containers and events\n\n";
        for (const ClassInfo* c : containers) one(c, false);
    }
    return out.str();
}

// Every member name of a class the reference lists, "new" for its constructor.
static std::vector<std::string> MemberNames(const ClassInfo& c) {
    // Indexers, operators and pairs are not included, so no note is asked for them. A name found
    // in two of these groups appears twice.
    std::vector<std::string> out;
    if (c.ctor) out.push_back("new");
    for (const auto& [n, m] : c.statics) out.push_back(n);
    for (const auto& [n, p] : c.staticProps) out.push_back(n);
    for (const auto& [n, m] : c.methods) out.push_back(n);
    for (const auto& [n, f] : c.rawMethods) out.push_back(n);
    for (const auto& [n, p] : c.props) out.push_back(n);
    return out;
}

// Finds notes that match no listed member, as after a rename: a note "Foo" on class "A.B" without
// such a member gives "A.B.Foo". Live containers are checked as well, unlike in UnnotedMembers.
std::vector<std::string> Registry::StrayNotes() const {
    std::vector<std::string> out;
    for (const auto& [n, ci] : classes_) {
        auto names = MemberNames(*ci);
        for (const auto& [member, note] : ci->notes)
            if (std::find(names.begin(), names.end(), member) == names.end())
                out.push_back(ci->fullName + "." + member);
    }
    return out;
}

std::vector<std::string> Registry::UnnotedMembers() const {
    std::vector<std::string> out;
    for (const auto& [n, ci] : classes_) {
        if (ci->container) continue;
        // The presence of an entry is what counts; a note with empty texts still satisfies this
        // check.
        for (const std::string& member : MemberNames(*ci))
            if (!ci->notes.count(member)) out.push_back(ci->fullName + "." + member);
    }
    return out;
}

std::vector<std::string> Registry::UnsummarisedTypes() const {
    std::vector<std::string> out;
    for (const auto& [n, ci] : classes_)
        if (!ci->container && ci->summary.empty()) out.push_back(ci->fullName);
    return out;
}

// Copied verbatim to the top of the generated document, so an edit here changes the output. The
// blank line at its end separates it from the heading that ApiDocument adds next.
static const char kIntro[] = R"md(# Lua API reference

This file is generated from the host's registrations: `mrv docs lua-api > docs/lua-api.md` writes it, and
a test fails when it differs from what the host registers.

## How scripts reach the host

- Every exported type is a table under the global `CS`: `CS.<Type>` without a namespace, `CS.<Namespace>.<Type>`
  with one (`CS.MRV.MapManager`); engine types live under `CS.Engine`.
- Static members: `CS.T.Name`, `CS.T.Method(...)`; instance members: `obj:Method(...)`, `obj.field`
  (get and set unless marked read-only); constructors: `CS.T(...)`; indexers: `obj[key]`; enums are integers,
  `CS.T.Value` (a value's name is accepted too).
- Overloads are chosen by argument count, then by exact Lua types, then with Lua's coercions (among them,
  a `Vector3` where a `Vector2` is expected drops z, and a `Vector2` where a `Vector3` is gets z = 0).
- Every call checks its arguments and a wrong one raises at the call, with the script's file and line: a
  missing or wrongly typed argument gives "bad argument #N to 'Name' (T expected, got U)" (a float with an
  exact integer value passes for an integer, other floats give "number has no integer representation"); an
  extra argument, nil included, to a member with one signature gives "bad argument #N to 'Name' (no value
  expected)"; a call that fits no overload gives "no overload of 'Name' takes (T1, T2)" and the signatures.
  Arguments count from the first after the object of a `:` call. A `boolean` takes any value as Lua truth
  (nil and false are false); `T?`, objects and callbacks take nil.
- `out` and `ref` parameters come back as extra results after the return value; `T...` takes every
  remaining argument; `T?` may be nil or left out.
- Byte arrays are Lua strings; `CS.Bytes(s)` selects a byte-array overload over a text one. Sequences and
  tables returned to Lua are copies; stacks, queues and dictionaries reached through a member are live.
- A Lua function is accepted wherever a callback (`function(...)`) or a frame task is expected. Events take
  `AddListener(fn)` / `RemoveListener(fn)`.
- A destroyed engine object stays a userdata: `obj:IsNull()` and `CS.IsNull(obj)` answer true, its members
  read as nil and calls on it do nothing.
- Host errors reach Lua as Lua errors with their message.

)md";

// Every heading one level deeper.
static std::string Demote(std::string md) {
    // A heading at the very start has no newline before it, so the loop below would miss it.
    if (md.rfind('#', 0) == 0) md.insert(0, "#");
    // Stepping by two passes the newline and the added mark, so each heading is deepened once:
    // "\n## Types" becomes "\n### Types".
    for (size_t at = 0; (at = md.find("\n#", at)) != std::string::npos; at += 2) md.insert(at + 1, "#");
    return md;
}

std::string ApiDocument(const Registry& exports, std::string_view modules) {
    // A separate registry holds just the built-ins, so they get their own section and exports is
    // left unchanged.
    Registry core;
    RegisterCore(core);
    std::string doc = kIntro;
    doc += "## Built-ins of every environment\n\n" + Demote(core.DumpMarkdown());
    doc += "## Exported host types\n\n" + Demote(exports.DumpMarkdown());
    // Appended as given, without demoting, so its headings must already fit the document's levels.
    doc += modules;
    return doc;
}

static std::string Begin(const std::string& s) {
    // The newline is part of the marker: a line with other text or a carriage return after the
    // marker is not matched.
    return "<!-- BEGIN GENERATED: " + s + " -->\n";
}
static std::string End(const std::string& s) {
    return "<!-- END GENERATED: " + s + " -->\n";
}

std::optional<std::string> ExtractGeneratedSection(const std::string& doc, const std::string& section) {
    size_t b = doc.find(Begin(section));
    if (b == std::string::npos) return std::nullopt;
    b += Begin(section).size();
    // Searching from behind the begin marker skips any end marker before it. Adjacent markers give
    // an empty string, not nullopt.
    size_t e = doc.find(End(section), b);
    if (e == std::string::npos) return std::nullopt;
    return doc.substr(b, e - b);
}

std::string ReplaceGeneratedSection(const std::string& doc, const std::string& section,
                                    const std::string& body) {
    size_t b = doc.find(Begin(section));
    size_t e = b == std::string::npos ? std::string::npos : doc.find(End(section), b);
    if (b == std::string::npos || e == std::string::npos)
        return doc + (doc.empty() || doc.back() == '\n' ? "" : "\n") + Begin(section) + body + End(section);
    // The tail starts at the old end marker, which is thereby kept; body should end in a newline
    // to leave that marker on its own line.
    return doc.substr(0, b) + Begin(section) + body + doc.substr(e);
}

}  // namespace binding
