/*
 * Reads a JavaValue as a wanted C++ type, or as text, by looking at which alternative it holds.
 * The numeric readers share one conversion, which the bool reader falls back on.
 */
#include "kit/java_bridge/java_value.h"

#include "engine/base/string_format.h"

namespace kit {
namespace {

template <class N>
N Number(const JavaValue& v) {
    return std::visit(
        [](const auto& x) -> N {
            using X = std::decay_t<decltype(x)>;
            // A text is not parsed, so "12" gives 0 just as void does. A bool counts as 0 or 1,
            // and fractions are cut towards zero: 2.9 read as int is 2.
            if constexpr (std::is_same_v<X, std::monostate> || std::is_same_v<X, std::string>)
                return N{};
            else
                return static_cast<N>(x);
        },
        v);
}

}  // namespace

template <>
std::string JavaValueAs<std::string>(const JavaValue& v) {
    // An int 5 gives "" here; JavaValueToText is the call that formats numbers.
    if (auto s = std::get_if<std::string>(&v)) return *s;
    return {};
}
template <>
bool JavaValueAs<bool>(const JavaValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    // Going through double keeps 0.5 true, where int would cut it to 0.
    return Number<double>(v) != 0;
}
template <>
int JavaValueAs<int>(const JavaValue& v) {
    return Number<int>(v);
}
template <>
long long JavaValueAs<long long>(const JavaValue& v) {
    return Number<long long>(v);
}
template <>
float JavaValueAs<float>(const JavaValue& v) {
    return Number<float>(v);
}
template <>
double JavaValueAs<double>(const JavaValue& v) {
    return Number<double>(v);
}
template <>
void JavaValueAs<void>(const JavaValue&) {}
template <>
JavaValue JavaValueAs<JavaValue>(const JavaValue& v) {
    return v;
}

std::string JavaValueToText(const JavaValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate>)
                return "null";
            else
                return engine::ToDisplayString(x);
        },
        v);
}

}  // namespace kit
