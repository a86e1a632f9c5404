#pragma once
// The pictures and the sound of the starter game of `mrv new`, drawn here pixel by pixel: the hero
// (Sprites/hero.png), a ground tile and the earth below it (Sprites/ground.png, earth.png) and a jump
// blip (MapA/Sounds/jump.wav).
#include <filesystem>
#include <string>

namespace mrv::app {

// Writes them under `assets` (the game's AssetsPackage/). False with the reason.
bool WriteStarterArt(const std::filesystem::path& assets, std::string& error);

}  // namespace mrv::app
