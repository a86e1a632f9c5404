#pragma once
// Writing a whole buffer to a file descriptor: write(2) may write less than asked, or be interrupted.
#include <cstddef>
#include <cstdint>

namespace engine {

// Writes all n bytes at p to fd, going on after short writes and EINTR; false (errno set) on a failure.
bool WriteAll(int fd, const uint8_t* p, size_t n);

}  // namespace engine
