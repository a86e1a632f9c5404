/*
 * Calls write(2) in a loop, moving past the bytes each call took, until none remain or a real
 * error occurs.
 */
#include "engine/base/fd_write.h"

#include <unistd.h>

#include <cerrno>

namespace engine {

bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

}  // namespace engine
