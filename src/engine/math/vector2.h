/*
 * Provides two small value types: a float vector for geometry and an integer point for grid cells.
 * Binary operators return new values, and the float type's compound assignments go through them,
 * so a change to a binary operator carries over to its compound form. Conversion from grid point
 * to float vector must be written out.
 */
#pragma once
// 2-component float vector and integer grid point.
#include <cmath>

namespace engine {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 zero() { return {0, 0}; }
    static constexpr Vector2 one() { return {1, 1}; }
    static constexpr Vector2 up() { return {0, 1}; }
    static constexpr Vector2 down() { return {0, -1}; }
    static constexpr Vector2 left() { return {-1, 0}; }
    static constexpr Vector2 right() { return {1, 0}; }

    float magnitude() const { return std::sqrt(x * x + y * y); }
    constexpr float sqrMagnitude() const { return x * x + y * y; }
    // Lengths of 1e-5 or less give the zero vector, which avoids dividing by zero, so callers
    // can't count on a unit-length result.
    Vector2 normalized() const {
        float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : Vector2();
    }
    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).magnitude(); }
    // t is held to [0, 1], so the result stays between the ends: from (0, 0) to (10, 4), t = 0.25
    // gives (2.5, 1) and t = 3 gives (10, 4).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        t = t < 0 ? 0 : (t > 1 ? 1 : t);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    // Approximate equality, as the engine compares vectors.
    bool operator==(Vector2 o) const { return (*this - o).sqrMagnitude() < 9.99999944e-11f; }
};
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector2Int {
    int x = 0, y = 0;
    constexpr Vector2Int() = default;
    constexpr Vector2Int(int x_, int y_) : x(x_), y(y_) {}
    constexpr Vector2Int operator+(Vector2Int o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2Int operator-(Vector2Int o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2Int operator*(int s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vector2Int&) const = default;
    // Converting to float before multiplying keeps the squares out of int arithmetic, where large
    // coordinates would overflow.
    float magnitude() const { return std::sqrt(float(x) * x + float(y) * y); }
    constexpr int sqrMagnitude() const { return x * x + y * y; }
    static float Distance(Vector2Int a, Vector2Int b) { return (a - b).magnitude(); }
    constexpr explicit operator Vector2() const { return {float(x), float(y)}; }
};

}  // namespace engine
