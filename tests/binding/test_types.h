/*
 * Declares small host types whose members cover the shapes a binding layer meets: overloads, out
 * and by-reference parameters, thrown exceptions, callbacks, containers, shared ownership, static
 * members and inheritance. Node gathers most of these and holds Color, Vec2 and Listeners as
 * fields, while Leaf derives from it and overrides Kind. Several methods depend on instance state,
 * so a call that reaches the wrong object gives a different result.
 */
#pragma once
// Small host types exercised by the binding tests.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <stack>
#include <string>
#include <vector>

#include "binding/binding.h"

namespace demo {

enum class Color { Red = 0, Green = 1, Blue = 5 };
inline constexpr binding::EnumName<Color> kColorNames[] = {
    {"Red", Color::Red}, {"Green", Color::Green}, {"Blue", Color::Blue}};

struct Vec2 {
    double x = 0, y = 0;
};

class Listeners {
  public:
    uint64_t AddListener(std::function<void(int)> f) {
        // The counter is incremented before use, so the first id is 1 and 0 is never a listener's
        // id.
        fns_[++next_] = std::move(f);
        return next_;
    }
    void RemoveListener(uint64_t id) { fns_.erase(id); }
    void Invoke(int v) {
        // Iterating over a copy lets a callback add or remove listeners without invalidating the
        // loop. A listener removed during the round still runs in it; one added waits for the next
        // Invoke.
        auto copy = fns_;
        for (auto& [id, f] : copy) f(v);
    }
    size_t size() const { return fns_.size(); }

  private:
    std::map<uint64_t, std::function<void(int)>> fns_;
    uint64_t next_ = 0;
};

class Node {
  public:
    Node() = default;
    explicit Node(std::string n) : name(std::move(n)) {}
    virtual ~Node() = default;
    std::string name = "node";
    int hits = 0;
    bool destroyed = false;
    bool IsNull() const { return destroyed; }
    virtual std::string Kind() const { return "Node"; }
    // The result includes hits: Add(1, 2) is 3 on a fresh node and 5 once hits is 2.
    double Add(double a, double b) { return a + b + hits; }
    std::string Describe(int v) { return "int " + std::to_string(v); }
    std::string Describe(const std::string& s) { return "string " + s; }
    std::string Describe(int a, int b) { return "pair " + std::to_string(a + b); }
    int GetLevel() const { return level_; }
    void SetLevel(int l) {
        // Throws before the assignment, so a rejected level leaves the old one in place; 0 is
        // accepted.
        if (l < 0) throw std::invalid_argument("level must not be negative");
        level_ = l;
    }
    bool TryDivide(int a, int b, int& q, int& r) const {
        // A zero divisor returns before q and r are written, so they keep the caller's values. 7
        // by 2 gives q = 3, r = 1.
        if (b == 0) return false;
        q = a / b;
        r = a % b;
        return true;
    }
    void Grow(binding::Ref<int> v) { *v *= 2; }
    Color color = Color::Green;
    Vec2 pos;
    std::function<int(int)> transform;
    std::stack<int> undo;
    std::queue<std::string> inbox;
    std::map<std::string, int> scores;
    Listeners changed;
    std::vector<int> values{1, 2, 3};
    std::shared_ptr<Node> child;
    static int created;
    static std::shared_ptr<Node> Make(const std::string& n) { return std::make_shared<Node>(n); }
    static Node& Root() {
        // Built on the first call and then shared, so changes made through one reference show
        // through the next.
        static Node root("root");
        return root;
    }

  private:
    int level_ = 1;
};

class Leaf : public Node {
  public:
    using Node::Node;
    std::string Kind() const override { return "Leaf"; }
    int leafOnly = 7;
};

struct Grid {
    std::vector<int> cells = std::vector<int>(4, 0);
};

void Register(binding::Registry& r);

}  // namespace demo
