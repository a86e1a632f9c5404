#pragma once
// Values passed to and returned from Java methods.
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace kit {

using JavaValue = std::variant<std::monostate, bool, int, long long, float, double, std::string>;
using JavaArgs = std::vector<JavaValue>;

// A Java method threw, or the class or method does not exist.
class JavaException : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads a result as the wanted type: numbers convert between each other, a missing (void) result gives
// the type's empty value, and a text reads as itself only.
template <class R>
R JavaValueAs(const JavaValue& v);
template <>
std::string JavaValueAs<std::string>(const JavaValue& v);
template <>
bool JavaValueAs<bool>(const JavaValue& v);
template <>
int JavaValueAs<int>(const JavaValue& v);
template <>
long long JavaValueAs<long long>(const JavaValue& v);
template <>
float JavaValueAs<float>(const JavaValue& v);
template <>
double JavaValueAs<double>(const JavaValue& v);
template <>
void JavaValueAs<void>(const JavaValue& v);
template <>
JavaValue JavaValueAs<JavaValue>(const JavaValue& v);

// Argument conversion: texts stay texts (a character pointer never becomes a bool).
inline JavaValue ToJavaValue(const char* s) {
    return std::string(s ? s : "");
}
inline JavaValue ToJavaValue(std::string s) {
    return s;
}
inline JavaValue ToJavaValue(const JavaValue& v) {
    return v;
}
template <class T>
requires std::is_arithmetic_v<std::decay_t<T>> JavaValue ToJavaValue(T v) {
    return JavaValue(v);
}

std::string JavaValueToText(const JavaValue& v);

}  // namespace kit
