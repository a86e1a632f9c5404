/*
 * Static entry points for registering and loading scenes. The class holds no state: each call goes
 * to the world that is current at that moment, so a world must exist before scenes are registered.
 */
#pragma once
// Scene loading on the current world.
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/game_object.h"
#include "engine/scene/world.h"

namespace engine {

class SceneManager {
  public:
    static void RegisterScene(int buildIndex, std::string name, std::function<void()> builder);
    static void LoadScene(int buildIndex);
    static void LoadScene(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static Scene GetActiveScene();
    static int sceneCountInBuildSettings();
};

}  // namespace engine
