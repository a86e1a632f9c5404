#pragma once
// Text files compiled into the program (see embed_files.cmake); a table ends with {nullptr, nullptr}.

namespace mrv::app {

struct EmbeddedFile {
    const char* path;
    const char* text;
};

extern const EmbeddedFile kStarterFiles[];

}  // namespace mrv::app
