#pragma once
// A world on the virtual clock with the two bundle roots in a temp folder, and map files put into real
// bundle files (scrambled as the build stores them) that the asset bundle manager loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/bundle/container.h"
#include "engine/scene/world.h"

namespace mrv::test {

struct BundleAsset {
    engine::AssetType type = engine::AssetType::TextAsset;
    std::string bytes;
    // Named by the assets map but missing from the bundle: its load answers with nothing.
    bool listedOnly = false;
};
// Logical bundle name -> package path -> asset.
using BundleSet = std::map<std::string, std::map<std::string, BundleAsset>>;

// The files of a small map under code `code`: a 6 x 4 grid with a wall at column 2 except in row 3
// (cell (5, 0) carries bits 1 and 2 only), tile (1, 2) with two objects, one layer, two linked spots at
// (0, 0) and (5, 3), one alpha cell (3, 1) = 200.
std::map<std::string, BundleAsset> MapFiles(const std::string& code);

class MapBundleTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the bundles with the manifest, assets map and resource map, then runs the manager's start.
    void Install(const BundleSet& bundles);
    void Frame() { world->Step(); }
    // Steps frames until `done` holds. While file reads are pending on the worker, frames wait a little for
    // it, so the number of frames a read takes does not depend on the machine's speed.
    bool RunUntil(const std::function<bool()>& done, int maxFrames = 600);
    // Lines of the engine log holding `text`.
    int Logged(const std::string& text) const;

    std::unique_ptr<engine::World> world;
    std::filesystem::path base;
    std::vector<std::string> log;
    uint64_t listener = 0;
};

}  // namespace mrv::test
