// --audio-out: the world's sound output mixes on the loopback device and writes what it mixed.
#include <cstdio>

#include "apps/mrv/commands.h"
#include "engine/audio/audio_output.h"
#include "engine/scene/world.h"

namespace mrv::app {

bool StartAudioRecording(engine::World& world, const std::string& path) {
    if (path.empty()) return true;
    std::string error;
    if (!engine::AudioOutput::Of(world)->RecordTo(path, error)) {
        std::fprintf(stderr, "mrv: --audio-out: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace mrv::app
