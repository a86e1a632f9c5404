// Value types of the engine: copied into and out of Lua, with their fields and operators.
#include <cstdio>

#include "binding/binding.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine_lua/lua_engine_parts.h"

namespace mrv::lua_engine {

namespace {

using engine::Color;
using engine::Quaternion;
using engine::Rect;
using engine::Vector2;
using engine::Vector2Int;
using engine::Vector3;
using engine::Vector4;

// Describes the engine's small value types to the Lua binding: vectors, colour, quaternion and
// rectangle. RegisterValues is the entry point; it runs RegisterVectors and then adds the
// remaining types to the same registry. Each type is one chained expression that lists its
// constructors, members and Lua metamethods, followed by Notes that document them by name, so a
// renamed member needs its Note renamed too. The lambdas only run later, when a script builds,
// combines or prints a value. The types made of floats share Text for their printed form.
std::string Text(std::initializer_list<float> parts) {
    std::string s = "(";
    char buf[32];
    for (float f : parts) {
        // A float passed through variadic arguments becomes a double anyway; the cast spells that
        // out. snprintf keeps within buf, so a number needing more than 31 characters is cut
        // rather than written past the end.
        std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(f));
        // s starts as the lone bracket, length 1, so the separator is skipped for the first number
        // and added before each later one: 1 and 2.5 give "(1.00, 2.50)". Wrapping buf in
        // std::string is needed because two character pointers cannot be added.
        s += (s.size() > 1 ? ", " : "") + std::string(buf);
    }
    return s + ")";
}

using P = std::vector<std::string>;

// Adds the four vector types, which do not offer the same operators, so check a type's Meta lines
// before relying on one in a script. Where __mul appears twice, one entry takes the vector first
// and the other the number first, which lets scripts write both v * 2 and 2 * v.
void RegisterVectors(binding::Registry& r) {
    // Components are 32-bit floats while Lua numbers are normally doubles, so a stored 0.1 reads
    // back as about 0.10000000149. Comparing a component with a Lua literal can therefore fail
    // even right after setting it. Division is registered only with the vector on the left.
    r.Value<Vector2>("Engine.Vector2")
        .Summary("A 2D vector or point of 32-bit floats, copied on assignment.")
        .Constructor<>()
        .Factory([](float x, float y) { return Vector2(x, y); })
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y)
        .Property("magnitude", &Vector2::magnitude)
        .Property("sqrMagnitude", &Vector2::sqrMagnitude)
        .Property("normalized", &Vector2::normalized)
        .Method("Set",
                [](Vector2& v, float x, float y) {
                    // v is a reference, so the assignment reaches the caller's vector; with a
                    // by-value parameter the new components would be lost with the copy.
                    v = {x, y};
                })
        .StaticProperty("zero", &Vector2::zero)
        .StaticProperty("one", &Vector2::one)
        .StaticProperty("up", &Vector2::up)
        .StaticProperty("down", &Vector2::down)
        .StaticProperty("left", &Vector2::left)
        .StaticProperty("right", &Vector2::right)
        .Static("Dot", &Vector2::Dot)
        .Static("Distance", &Vector2::Distance)
        .Static("Lerp", &Vector2::Lerp)
        .Meta("__add", [](Vector2 a, Vector2 b) { return a + b; })
        .Meta("__sub", [](Vector2 a, Vector2 b) { return a - b; })
        .Meta("__unm", [](Vector2 a) { return -a; })
        .Meta("__mul", [](Vector2 a, float s) { return a * s; })
        .Meta("__mul", [](float s, Vector2 a) { return a * s; })
        .Meta("__div", [](Vector2 a, float s) { return a / s; })
        .Meta("__eq", [](Vector2 a, Vector2 b) { return a == b; })
        .Meta("__tostring",
              [](Vector2 a) {
                  return Text({a.x, a.y});
              })
        .Note("new", "A vector (x, y); with no arguments (0, 0).", P{"x", "y"})
        .Note("x", "The x component.")
        .Note("y", "The y component.")
        .Note("magnitude", "The vector's length.")
        .Note("sqrMagnitude", "The squared length (cheaper than magnitude for comparisons).")
        .Note("normalized", "The vector scaled to length 1, or (0, 0) when it is (nearly) zero.")
        .Note("Set", "Sets both components in place.", P{"x", "y"})
        .Note("zero", "(0, 0).")
        .Note("one", "(1, 1).")
        .Note("up", "(0, 1).")
        .Note("down", "(0, -1).")
        .Note("left", "(-1, 0).")
        .Note("right", "(1, 0).")
        .Note("Dot", "The dot product of a and b.", P{"a", "b"})
        .Note("Distance", "The distance between points a and b.", P{"a", "b"})
        .Note("Lerp", "The point between a and b at t, clamped to 0..1.", P{"a", "b", "t"});

    // Works in integers throughout, including the factor of __mul, and has no division or
    // negation. Its text comes from std::to_string instead of Text, so it prints "(3, -4)" where a
    // Vector2 would print "(3.00, -4.00)". zero and one are built by lambdas here, unlike the
    // static properties of Vector2.
    r.Value<Vector2Int>("Engine.Vector2Int")
        .Summary("A 2D vector or grid point of integers.")
        .Constructor<>()
        .Factory([](int x, int y) { return Vector2Int(x, y); })
        .Field("x", &Vector2Int::x)
        .Field("y", &Vector2Int::y)
        .Property("magnitude", &Vector2Int::magnitude)
        .Property("sqrMagnitude", &Vector2Int::sqrMagnitude)
        .StaticProperty("zero", [] { return Vector2Int(0, 0); })
        .StaticProperty("one", [] { return Vector2Int(1, 1); })
        .Static("Distance", &Vector2Int::Distance)
        .Meta("__add", [](Vector2Int a, Vector2Int b) { return a + b; })
        .Meta("__sub", [](Vector2Int a, Vector2Int b) { return a - b; })
        .Meta("__mul", [](Vector2Int a, int s) { return a * s; })
        .Meta("__mul", [](int s, Vector2Int a) { return a * s; })
        .Meta("__eq", [](Vector2Int a, Vector2Int b) { return a == b; })
        .Meta("__tostring",
              [](Vector2Int a) { return "(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ")"; })
        .Note("new", "An integer vector (x, y); with no arguments (0, 0).", P{"x", "y"})
        .Note("x", "The x component.")
        .Note("y", "The y component.")
        .Note("magnitude", "The vector's length.")
        .Note("sqrMagnitude", "The squared length (cheaper than magnitude for comparisons).")
        .Note("zero", "(0, 0).")
        .Note("one", "(1, 1).")
        .Note("Distance", "The distance between points a and b, as a float.", P{"a", "b"});

    // The two factories differ in argument count: two numbers give a point in the z = 0 plane, so
    // (4, 5) becomes (4, 5, 0), and three set every component. Both are documented by the single
    // "new" Note. Multiplying two vectors is not an operator here; scripts choose Dot, Cross or
    // Scale by name.
    r.Value<Vector3>("Engine.Vector3")
        .Summary(
            "A 3D vector or point of 32-bit floats, copied on assignment; positions, directions and scales.")
        .Constructor<>()
        .Factory([](float x, float y) { return Vector3(x, y, 0); })
        .Factory([](float x, float y, float z) { return Vector3(x, y, z); })
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z)
        .Property("magnitude", &Vector3::magnitude)
        .Property("sqrMagnitude", &Vector3::sqrMagnitude)
        .Property("normalized", &Vector3::normalized)
        .Method("Set",
                [](Vector3& v, float x, float y, float z) {
                    // Replaces all three components together, through the reference, so a script
                    // cannot use this to change just one; that is what the x, y and z fields are
                    // for.
                    v = {x, y, z};
                })
        .StaticProperty("zero", &Vector3::zero)
        .StaticProperty("one", &Vector3::one)
        .StaticProperty("up", &Vector3::up)
        .StaticProperty("down", &Vector3::down)
        .StaticProperty("left", &Vector3::left)
        .StaticProperty("right", &Vector3::right)
        .StaticProperty("forward", &Vector3::forward)
        .StaticProperty("back", &Vector3::back)
        .Static("Dot", &Vector3::Dot)
        .Static("Cross", &Vector3::Cross)
        .Static("Scale", &Vector3::Scale)
        .Static("Distance", &Vector3::Distance)
        .Static("Lerp", &Vector3::Lerp)
        .Static("MoveTowards", &Vector3::MoveTowards)
        .Meta("__add", [](Vector3 a, Vector3 b) { return a + b; })
        .Meta("__sub", [](Vector3 a, Vector3 b) { return a - b; })
        .Meta("__unm", [](Vector3 a) { return -a; })
        .Meta("__mul", [](Vector3 a, float s) { return a * s; })
        .Meta("__mul", [](float s, Vector3 a) { return a * s; })
        .Meta("__div", [](Vector3 a, float s) { return a / s; })
        .Meta("__eq", [](Vector3 a, Vector3 b) { return a == b; })
        .Meta("__tostring",
              [](Vector3 a) {
                  return Text({a.x, a.y, a.z});
              })
        .Note("new", "A vector (x, y, z); z is 0 when left out; with no arguments (0, 0, 0).",
              P{"x", "y", "z"})
        .Note("x", "The x component.")
        .Note("y", "The y component.")
        .Note("z", "The z component.")
        .Note("magnitude", "The vector's length.")
        .Note("sqrMagnitude", "The squared length (cheaper than magnitude for comparisons).")
        .Note("normalized", "The vector scaled to length 1, or (0, 0, 0) when it is (nearly) zero.")
        .Note("Set", "Sets the three components in place.", P{"x", "y", "z"})
        .Note("zero", "(0, 0, 0).")
        .Note("one", "(1, 1, 1).")
        .Note("up", "(0, 1, 0).")
        .Note("down", "(0, -1, 0).")
        .Note("left", "(-1, 0, 0).")
        .Note("right", "(1, 0, 0).")
        .Note("forward", "(0, 0, 1).")
        .Note("back", "(0, 0, -1).")
        .Note("Dot", "The dot product of a and b.", P{"a", "b"})
        .Note("Cross", "The cross product of a and b.", P{"a", "b"})
        .Note("Scale", "a and b multiplied component by component.", P{"a", "b"})
        .Note("Distance", "The distance between points a and b.", P{"a", "b"})
        .Note("Lerp", "The point between a and b at t, clamped to 0..1.", P{"a", "b", "t"})
        .Note("MoveTowards", "current moved towards target by at most maxDelta, never past it.",
              P{"current", "target", "maxDelta"});

    // Has fewer operators than Vector3: __mul exists only with the vector on the left, so scripts
    // write v * 2, and there is no negation or division. Its factory needs all four numbers, with
    // no shorter form that fills in w.
    r.Value<Vector4>("Engine.Vector4")
        .Summary("A four-component vector of 32-bit floats.")
        .Constructor<>()
        .Factory([](float x, float y, float z, float w) { return Vector4(x, y, z, w); })
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w)
        .Meta("__add", [](Vector4 a, Vector4 b) { return a + b; })
        .Meta("__sub", [](Vector4 a, Vector4 b) { return a - b; })
        .Meta("__mul", [](Vector4 a, float s) { return a * s; })
        .Meta("__eq", [](Vector4 a, Vector4 b) { return a == b; })
        .Meta("__tostring",
              [](Vector4 a) {
                  return Text({a.x, a.y, a.z, a.w});
              })
        .Note("new", "A vector (x, y, z, w); with no arguments all zero.", P{"x", "y", "z", "w"})
        .Note("x", "The x component.")
        .Note("y", "The y component.")
        .Note("z", "The z component.")
        .Note("w", "The w component.");
}

}  // namespace

// Fills the given registry with all the value types of this module. It keeps no state of its own;
// everything it sets up goes into r.
void RegisterValues(binding::Registry& r) {
    // Vectors go in ahead of the types that use them in their members: Quaternion takes a Vector3
    // in Euler and __mul, and Rect gives position and size as a Vector2.
    RegisterVectors(r);

    // Building without arguments and building from three numbers differ in alpha: Color() is all
    // zero and so fully transparent, while Color(0, 0, 0) is opaque black. __mul has three forms,
    // colour by colour and colour by number in either order; subtraction, negation and division
    // are not registered.
    r.Value<Color>("Engine.Color")
        .Summary("A colour of four floats, red, green, blue and alpha, each 0..1 (not clamped).")
        .Constructor<>()
        .Factory([](float cr, float cg, float cb, std::optional<float> ca) {
            // Only a missing alpha becomes 1; an explicit 0 is kept, so a script can still ask for
            // a transparent colour.
            return Color(cr, cg, cb, ca.value_or(1));
        })
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a)
        .StaticProperty("white", &Color::white)
        .StaticProperty("black", &Color::black)
        .StaticProperty("red", &Color::red)
        .StaticProperty("green", &Color::green)
        .StaticProperty("blue", &Color::blue)
        .StaticProperty("yellow", &Color::yellow)
        .StaticProperty("clear", &Color::clear)
        .Static("Lerp", &Color::Lerp)
        .Meta("__add", [](Color a, Color b) { return a + b; })
        .Meta("__mul", [](Color a, Color b) { return a * b; })
        .Meta("__mul", [](Color a, float s) { return a * s; })
        .Meta("__mul", [](float s, Color a) { return a * s; })
        .Meta("__eq", [](Color a, Color b) { return a == b; })
        .Meta("__tostring",
              [](Color c) {
                  // The prefix tells a printed colour from a Vector4, which has the same
                  // four-number form. Two decimals hide small differences: yellow, with blue
                  // 0.016, prints as "RGBA(1.00, 0.92, 0.02, 1.00)".
                  return "RGBA" + Text({c.r, c.g, c.b, c.a});
              })
        .Note("new",
              "A colour from red, green, blue and alpha in 0..1 (alpha 1 when left out); with no arguments "
              "all zero.",
              P{"r", "g", "b", "a"})
        .Note("r", "Red, 0..1.")
        .Note("g", "Green, 0..1.")
        .Note("b", "Blue, 0..1.")
        .Note("a", "Alpha (opacity), 0..1.")
        .Note("white", "(1, 1, 1, 1).")
        .Note("black", "(0, 0, 0, 1).")
        .Note("red", "(1, 0, 0, 1).")
        .Note("green", "(0, 1, 0, 1).")
        .Note("blue", "(0, 0, 1, 1).")
        .Note("yellow", "(1, 0.92, 0.016, 1).")
        .Note("clear", "(0, 0, 0, 0): fully transparent.")
        .Note("Lerp", "The colour between a and b at t, clamped to 0..1, channel by channel.",
              P{"a", "b", "t"});

    // The four-number factory takes raw components, not angles; for angles use Euler or AngleAxis.
    // Euler is called both with three floats and with a Vector3, so a lambda picks each form where
    // a bare member pointer would be ambiguous. For q * v Lua looks at the left operand first, so
    // this __mul is used although Vector3 has its own; the reverse order, v * q, has no entry. The
    // order also matters between two rotations, since quaternion products do not commute.
    r.Value<Quaternion>("Engine.Quaternion")
        .Summary("A rotation as a unit quaternion (x, y, z, w); Euler angles are in degrees.")
        .Constructor<>()
        .Factory([](float x, float y, float z, float w) { return Quaternion(x, y, z, w); })
        .Field("x", &Quaternion::x)
        .Field("y", &Quaternion::y)
        .Field("z", &Quaternion::z)
        .Field("w", &Quaternion::w)
        .Property("eulerAngles", &Quaternion::eulerAngles)
        .Property("normalized", &Quaternion::normalized)
        .StaticProperty("identity", &Quaternion::identity)
        .Static("Euler", [](float x, float y, float z) { return Quaternion::Euler(x, y, z); })
        .Static("Euler", [](Vector3 e) { return Quaternion::Euler(e); })
        .Static("AngleAxis", &Quaternion::AngleAxis)
        .Static("Inverse", &Quaternion::Inverse)
        .Static("Angle", &Quaternion::Angle)
        .Static("Slerp", &Quaternion::Slerp)
        .Static("Dot", &Quaternion::Dot)
        .Meta("__mul", [](Quaternion a, Quaternion b) { return a * b; })
        .Meta("__mul", [](Quaternion a, Vector3 v) { return a * v; })
        .Meta("__eq", [](Quaternion a, Quaternion b) { return a == b; })
        .Meta("__tostring",
              [](Quaternion q) {
                  // Shows the raw components rather than degrees, so identity prints as "(0.00,
                  // 0.00, 0.00, 1.00)". Read eulerAngles for angles a person can judge.
                  return Text({q.x, q.y, q.z, q.w});
              })
        .Note("new",
              "A quaternion from its four components; with no arguments all zero (use identity for no "
              "rotation).",
              P{"x", "y", "z", "w"})
        .Note("x", "The x component.")
        .Note("y", "The y component.")
        .Note("z", "The z component.")
        .Note("w", "The w component.")
        .Note("eulerAngles", "The rotation as Euler angles in degrees, each in 0..360.")
        .Note("normalized", "The quaternion scaled to unit length.")
        .Note("identity", "No rotation.")
        .Note("Euler",
              "The rotation by Euler angles in degrees (a Vector3 or x, y, z), applied z, then x, then y.",
              P{"x", "y", "z"})
        .Note("AngleAxis", "The rotation by angle degrees around axis.", P{"angle", "axis"})
        .Note("Inverse", "The opposite rotation.", P{"rotation"})
        .Note("Angle", "The angle in degrees between two rotations.", P{"a", "b"})
        .Note("Slerp", "The rotation between a and b at t (clamped to 0..1), along the shortest arc.",
              P{"a", "b", "t"})
        .Note("Dot", "The dot product of two quaternions.", P{"a", "b"});

    // A corner and a size are what scripts can write; the edges, position, size and center are
    // registered with one accessor each, for reading. For Rect(1, 2, 3, 4), xMax is 4 and yMax is
    // 6. Contains accepts (1, 2) but not (4, 6), so a point on the side shared by two adjoining
    // rectangles belongs to just one of them. Overlaps likewise does not count that shared side.
    r.Value<Rect>("Engine.Rect")
        .Summary("A rectangle by its corner (x, y) and size (width, height), y up.")
        .Constructor<>()
        .Factory([](float x, float y, float w, float h) { return Rect(x, y, w, h); })
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height)
        .Property("xMin", &Rect::xMin)
        .Property("yMin", &Rect::yMin)
        .Property("xMax", &Rect::xMax)
        .Property("yMax", &Rect::yMax)
        .Property("position", &Rect::position)
        .Property("size", &Rect::size)
        .Property("center", &Rect::center)
        .Method("Contains", &Rect::Contains)
        .Method("Overlaps", &Rect::Overlaps)
        .Meta("__eq", [](const Rect& a, const Rect& b) { return a == b; })
        .Meta("__tostring",
              [](const Rect& q) {
                  // The last two numbers are the size, not the far corner: a rectangle from (1, 2)
                  // to (4, 6) prints as "(1.00, 2.00, 3.00, 4.00)".
                  return Text({q.x, q.y, q.width, q.height});
              })
        .Note("new", "A rectangle at (x, y) of the given width and height; with no arguments all zero.",
              P{"x", "y", "width", "height"})
        .Note("x", "The left edge.")
        .Note("y", "The y coordinate of the yMin edge.")
        .Note("width", "The width.")
        .Note("height", "The height.")
        .Note("xMin", "The left edge (x).")
        .Note("yMin", "The bottom edge (y).")
        .Note("xMax", "The right edge (x + width).")
        .Note("yMax", "The top edge (y + height).")
        .Note("position", "(x, y) as a Vector2.")
        .Note("size", "(width, height) as a Vector2.")
        .Note("center", "The middle point.")
        .Note("Contains",
              "Whether point lies inside: the left and bottom edges count, the right and top do not.",
              P{"point"})
        .Note("Overlaps", "Whether the two rectangles share any area (touching edges do not count).",
              P{"other"});
}

}  // namespace mrv::lua_engine
