/*
 * Publishes a set of C++ sample types to a binding registry under the names that scripts will use.
 * Register takes the registry by reference and builds one chain of calls per type, passing member
 * pointers where a member fits as it stands and lambdas where an adapter is needed. The lambdas
 * receive the bound object as their first parameter, while the static ones take only their own
 * arguments. Node carries most of the cases: fields, an event, properties, overloads, variadic and
 * byte arguments, and a function that throws.
 */
#include "binding/test_types.h"

namespace demo {

// StaticField below takes this counter's address, so it needs this one definition with storage.
int Node::created = 0;

void Register(binding::Registry& r) {
    r.Enum<Color>("Demo.Color", kColorNames);
    r.Value<Vec2>("Demo.Vec2")
        .Constructor<>()
        .Factory([](double x, double y) {
            return Vec2{x, y};
        })
        .Field("x", &Vec2::x)
        .Field("y", &Vec2::y)
        .Method("Length2", [](const Vec2& v) { return v.x * v.x + v.y * v.y; })
        .Meta("__add",
              [](const Vec2& a, const Vec2& b) {
                  return Vec2{a.x + b.x, a.y + b.y};
              })
        .Meta("__mul",
              [](const Vec2& a, double k) {
                  // Multiplication is registered once per operand order, so (1, 2) * 3 and 3 * (1,
                  // 2) both give (3, 6).
                  return Vec2{a.x * k, a.y * k};
              })
        .Meta("__mul",
              [](double k, const Vec2& a) {
                  return Vec2{a.x * k, a.y * k};
              })
        .Meta("__eq", [](const Vec2& a, const Vec2& b) { return a.x == b.x && a.y == b.y; })
        .Meta("__tostring",
              [](const Vec2& a) { return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")"; });
    // Describe is overloaded, so its bare member pointer would be ambiguous; each static_cast
    // picks one signature, and all three share a single script name. Size is likewise registered
    // twice, once for text and once for bytes, and its result says which one ran.
    r.Class<Node>("Demo.Node")
        .Summary("A test node.")
        .Constructor<>()
        .Constructor<std::string>()
        .Field("name", &Node::name)
        .Field("hits", &Node::hits)
        .Field("color", &Node::color)
        .Field("pos", &Node::pos)
        .Field("transform", &Node::transform)
        .Field("undo", &Node::undo)
        .Field("inbox", &Node::inbox)
        .Field("scores", &Node::scores)
        .Field("values", &Node::values)
        .Field("child", &Node::child)
        .Event("changed", &Node::changed)
        .Property("level", &Node::GetLevel, &Node::SetLevel)
        .Property("kind", &Node::Kind)
        .Method("Add", &Node::Add)
        .Method("Describe", static_cast<std::string (Node::*)(int)>(&Node::Describe))
        .Method("Describe", static_cast<std::string (Node::*)(const std::string&)>(&Node::Describe))
        .Method("Describe", static_cast<std::string (Node::*)(int, int)>(&Node::Describe))
        .Method("TryDivide", &Node::TryDivide)
        .Method("Grow", &Node::Grow)
        .Method("Destroy", [](Node& n) { n.destroyed = true; })
        .Method("Fire", [](Node& n, int v) { n.changed.Invoke(v); })
        .Method("Apply", [](Node& n, int v) { return n.transform ? n.transform(v) : -1; })
        .Method("Sum",
                [](Node&, const binding::Params<double>& xs) {
                    // With no arguments the loop does not run and the result is 0.
                    double s = 0;
                    for (double x : xs) s += x;
                    return s;
                })
        .Method("Join",
                [](Node&, const std::vector<std::string>& parts) {
                    std::string s;
                    // The comma is added only once s holds text, so a, b, c becomes "a,b,c" with
                    // no leading separator.
                    for (auto& p : parts) s += (s.empty() ? "" : ",") + p;
                    return s;
                })
        .Method("Size",
                [](Node&, const std::string& s) { return std::string("text ") + std::to_string(s.size()); })
        .Method(
            "Size",
            [](Node&, const binding::Bytes& b) { return std::string("bytes ") + std::to_string(b.size()); })
        .Method("Raw", [](Node&, const binding::Bytes& b) { return b; })
        .Method("Self", [](Node& n) -> Node& { return n; })
        .Method("Paint", [](Node& n, Color c) { n.color = c; })
        .Static("Make", &Node::Make)
        .Static("Twice", [](const std::function<int(int)>& f, int v) { return f(f(v)); })
        .Static("Throw", []() -> int { throw std::runtime_error("host failure"); })
        .StaticProperty("Root", []() -> Node& { return Node::Root(); })
        .StaticField("created", &Node::created)
        .Constant("MAX_HITS", 10);
    r.Class<Leaf>("Demo.Leaf").Base<Node>().Constructor<std::string>().Field("leafOnly", &Leaf::leafOnly);
    r.Class<Grid>("Grid")
        .Constructor<>()
        .Indexer(
            [](const Grid& g, int i) {
                // Negative indexes are rejected before cells is touched; with three cells, 0 to 2
                // pass and 3 throws.
                if (i < 0 || i >= static_cast<int>(g.cells.size()))
                    throw std::out_of_range("index out of range");
                return g.cells[i];
            },
            [](Grid& g, int i, int v) {
                // Writing past the end throws as reading does, so an assignment never grows the
                // grid.
                if (i < 0 || i >= static_cast<int>(g.cells.size()))
                    throw std::out_of_range("index out of range");
                g.cells[i] = v;
            })
        .Static("Name", [](binding::Type t) { return t.name(); });
}

}  // namespace demo
