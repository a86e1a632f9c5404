#pragma once
// Errors crossing the binding: Lua errors seen from C++ and argument errors raised by conversions.
#include <stdexcept>
#include <string>

namespace binding {

// A Lua error caught by C++ (a failed chunk, a callback that raised). what() is the message followed by the
// traceback; message() and traceback() give the parts.
class LuaError : public std::runtime_error {
  public:
    LuaError(std::string message, std::string traceback);
    const std::string& message() const { return message_; }
    const std::string& traceback() const { return traceback_; }

  private:
    std::string message_;
    std::string traceback_;
};

// Thrown by host code or conversions inside a binding entry; becomes a Lua error with this text.
class ArgumentError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace binding
