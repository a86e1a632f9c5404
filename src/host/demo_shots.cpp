#include "host/demo_shots.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "engine/app/application.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/render_target.h"
#include "host/road_log.h"

namespace mrv {

namespace {
// The share of the latest status line when it is a download line ("... 42%(0.01M/0.02M) ..."), else -1.
// Only the latest counts: the bar moves with it, while an older line may belong to a finished download or
// to a launcher run before the restart, whose bar is full or not yet drawn.
double DownloadShare() {
    const std::vector<RoadNote>& notes = RoadLog::Notes();
    auto last =
        std::find_if(notes.rbegin(), notes.rend(), [](const RoadNote& n) { return n.kind == "status"; });
    if (last == notes.rend()) return -1;
    const std::string& text = last->text;
    size_t pct = text.find("%(");
    if (pct == std::string::npos) return -1;
    size_t start = pct;
    while (start > 0 && (std::isdigit(static_cast<unsigned char>(text[start - 1])) || text[start - 1] == '.'))
        --start;
    return start < pct ? std::atof(text.substr(start, pct - start).c_str()) : -1;
}
}  // namespace

DemoShots::DemoShots(std::filesystem::path dir, std::function<void(const std::string&)> say)
    : dir_(std::move(dir)), say_(std::move(say)) {
    // The launcher's screen is drawn from the frame after it was made (its canvas lays out in a frame).
    auto launcherShown = [seen = 0]() mutable {
        if (RoadLog::Has("launcher", "update server")) ++seen;
        return seen > 1;
    };
    moments_ = {
        {"1_login.png", launcherShown},
        // The script bundle pauses half-way (the road holds it there until this frame is written).
        {"2_download.png", [] { return DownloadShare() >= 20 && DownloadShare() < 100; }},
        {"3_map.png", [] { return RoadLog::Has("view", "ready"); }},
        {"4_walked.png", [] { return RoadLog::Has("view", "walked"); }},
    };
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::string error;
    target_ = engine::RenderTarget::CreateOffscreen(engine::Screen::width(), engine::Screen::height(), error);
    if (!target_) {
        errors_.push_back(error);
        return;
    }
    renderer_ = std::make_unique<engine::FrameRenderer>(*target_);
}

DemoShots::~DemoShots() = default;

void DemoShots::AfterFrame(engine::World& world) {
    if (!renderer_) return;
    for (auto& m : moments_) {
        if (m.done || !m.reached()) continue;
        m.done = true;
        renderer_->Draw(world);
        engine::FrameImage image;
        std::string error;
        std::string path = (dir_ / m.file).string();
        if (!target_->ReadPixels(image))
            error = "the frame could not be read back";
        else
            engine::WritePng(path, image, error);
        if (error.empty()) {
            written_.push_back(path);
            if (say_) say_("frame " + path);
            if (onWritten) onWritten(m.file);
        } else {
            errors_.push_back(path + ": " + error);
        }
        break;  // one moment per frame: the next one shows a later frame
    }
}

std::vector<std::string> DemoShots::missing() const {
    std::vector<std::string> out = errors_;
    for (const auto& m : moments_)
        if (!m.done) out.push_back("frame " + m.file);
    return out;
}

}  // namespace mrv
