#pragma once
// Frames compared with stored PNG files within a tolerance. MRV_UPDATE_GOLDEN=1 rewrites the stored files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/render_target.h"

namespace golden {

inline std::string Path(const std::string& name) {
    return std::string(MRV_SOURCE_DIR) + "/tests/render/golden/" + name;
}

// Pixels whose channels differ by more than `channelTolerance`, as a share of all pixels.
inline double DifferentShare(const engine::FrameImage& a, const engine::FrameImage& b, int channelTolerance) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 1.0;
    size_t differ = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > channelTolerance) {
                ++differ;
                break;
            }
    return static_cast<double>(differ) / (a.rgba.size() / 4);
}

// Fails when more than `share` of the pixels differ from the stored frame; writes the frame beside the
// build for inspection.
inline void Expect(const engine::FrameImage& frame, const std::string& name, double share = 0.01) {
    std::string error;
    std::filesystem::create_directories(std::string(MRV_BINARY_DIR) + "/golden-out");
    engine::WritePng(std::string(MRV_BINARY_DIR) + "/golden-out/" + name, frame, error);
    if (const char* u = std::getenv("MRV_UPDATE_GOLDEN"); u && std::string(u) == "1") {
        ASSERT_TRUE(engine::WritePng(Path(name), frame, error)) << error;
        return;
    }
    engine::FrameImage stored;
    ASSERT_TRUE(engine::ReadPng(Path(name), stored, error)) << error << " (MRV_UPDATE_GOLDEN=1 writes it)";
    double d = DifferentShare(frame, stored, 40);
    EXPECT_LE(d, share) << name << ": " << d * 100 << "% of the pixels differ; this frame is in "
                        << MRV_BINARY_DIR << "/golden-out/" << name;
}

inline const uint8_t* Pixel(const engine::FrameImage& f, int x, int y) {
    return &f.rgba[(static_cast<size_t>(y) * f.width + x) * 4];
}

}  // namespace golden
