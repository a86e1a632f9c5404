/*
 * Turns the --shot and --overlay values into frame captures of a running world and sums up the
 * result as an exit code. The constructor collects malformed requests as errors instead of
 * stopping the run; Finish adds the failures met since then and prints them together.
 */
#include "apps/mrv/frame_output.h"

#include <cstdio>

#include "engine/render/screen_capture.h"
#include "host/render_overlays.h"

namespace mrv::app {

void AddFrameOptions(CLI::App* cmd, FrameOptions& options) {
    cmd->add_option("--shot", options.shots,
                    "write the frame after N frames as a PNG file (N:FILE.png, repeatable)");
    cmd->add_flag("--overlay", options.overlay,
                  "draw the debug overlay on shots: colliders, the block grid, spot links, the last routes");
}

FrameOutput::FrameOutput(engine::World& world, const FrameOptions& options) {
    std::vector<engine::ShotRequest> requests;
    for (const auto& s : options.shots) {
        engine::ShotRequest r;
        std::string error;
        if (engine::ParseShot(s, r, error))
            requests.push_back(r);
        else
            errors_.push_back(error);
    }
    // Without a valid request there is no capture object, and Finish has only the parse errors to
    // report.
    if (requests.empty()) return;
    shots_ = std::make_unique<engine::FrameShots>(world, std::move(requests), options.overlay);
    if (auto* r = shots_->renderer()) AddDebugOverlays(*r);
}

// Defined here because the header only declares FrameShots, and unique_ptr needs the full type to
// delete it.
FrameOutput::~FrameOutput() = default;

// Call it once, after the last step: shots still pending count as failed, and a second call would
// append the same errors again.
int FrameOutput::Finish(const char* command) {
    if (shots_) {
        errors_.insert(errors_.end(), shots_->errors().begin(), shots_->errors().end());
        for (const auto& p : shots_->pending())
            errors_.push_back(p.path + ": the run ended before frame " + std::to_string(p.frame));
        if (shots_->written() > 0) std::printf("mrv %s: %d frame(s) written\n", command, shots_->written());
    }
    for (const auto& e : errors_) std::fprintf(stderr, "mrv %s: shot %s\n", command, e.c_str());
    return errors_.empty() ? 0 : 1;
}

}  // namespace mrv::app
