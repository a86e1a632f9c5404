/*
 * Forwards scene calls to whichever world is current when they are made, holding no state of its
 * own. Without a world, a registration is dropped silently, a load logs an error, and the queries
 * return an empty scene or 0.
 */
#include "engine/scene/scene_manager.h"

#include "engine/base/debug.h"

namespace engine {
namespace {
std::shared_ptr<AsyncOperation> Done() {
    Debug::LogError("SceneManager: no world to load scenes in");
    return std::make_shared<AsyncOperation>();
}
}  // namespace

void SceneManager::RegisterScene(int buildIndex, std::string name, std::function<void()> builder) {
    if (World* w = World::current()) w->RegisterScene(buildIndex, std::move(name), std::move(builder));
}
// The returned operation is dropped; the request itself stays pending in the world.
void SceneManager::LoadScene(int buildIndex) {
    LoadSceneAsync(buildIndex);
}
void SceneManager::LoadScene(const std::string& name) {
    LoadSceneAsync(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    World* w = World::current();
    return w ? w->LoadScene(buildIndex) : Done();
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    World* w = World::current();
    return w ? w->LoadScene(name) : Done();
}
Scene SceneManager::GetActiveScene() {
    World* w = World::current();
    return w ? w->activeScene() : Scene{};
}
// Counts registered scenes, not the highest index: registering 0 and 5 gives 2.
int SceneManager::sceneCountInBuildSettings() {
    World* w = World::current();
    return w ? w->sceneCount() : 0;
}

}  // namespace engine
