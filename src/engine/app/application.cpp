/*
 * Keeps process-wide settings in one static record that setters overwrite and getters read;
 * nothing here writes them to disk. Getters of text return references into that record, so a later
 * setter changes what a holder of the reference sees. Pause, focus and quit go to the current
 * world instead, and have a defined result when there is none.
 */
#include "engine/app/application.h"

#include <openssl/evp.h>

#include <fstream>
#include <sstream>

#include "engine/scene/world.h"

namespace engine {
namespace {

struct Facts {
    std::string streaming = "package";
    std::string persistent = "data";
    std::string data = ".";
    RuntimePlatform platform = RuntimePlatform::Android;
    bool editor = false;
    std::string model = "mrv-desktop";
    // Empty means not computed yet; deviceUniqueIdentifier fills it.
    std::string id;
    bool runInBackground = false;
    std::string version = "1.0";
    std::string identifier = "com.mrv.game";
    int width = 1334, height = 750;
    int sleepTimeout = SleepTimeout::SystemSetting;
};

// Built on the first call, so code running during static initialisation elsewhere already finds
// the defaults in place.
Facts& F() {
    static Facts f;
    return f;
}

// Hashes the machine's id file with SHA-1, giving 40 hex digits that stay the same while the file
// does.
std::string MachineId() {
    std::ifstream in("/etc/machine-id");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string seed = ss.str();
    // A missing or unreadable file leaves the seed empty; machines in that case share one
    // identifier.
    if (seed.empty()) seed = "mrv-desktop";
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(seed.data(), seed.size(), md, &len, EVP_sha1(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // High half of the byte first: 0x3f gives "3", then "f".
    for (unsigned i = 0; i < len; ++i) out += hex[md[i] >> 4], out += hex[md[i] & 15];
    return out;
}

}  // namespace

const std::string& Application::streamingAssetsPath() {
    return F().streaming;
}
const std::string& Application::persistentDataPath() {
    return F().persistent;
}
const std::string& Application::dataPath() {
    return F().data;
}
void Application::SetStreamingAssetsPath(std::string p) {
    F().streaming = std::move(p);
}
void Application::SetPersistentDataPath(std::string p) {
    F().persistent = std::move(p);
}
void Application::SetDataPath(std::string p) {
    F().data = std::move(p);
}
RuntimePlatform Application::platform() {
    return F().platform;
}
void Application::SetPlatform(RuntimePlatform p) {
    F().platform = p;
}
bool Application::isEditor() {
    return F().editor;
}
void Application::SetIsEditor(bool e) {
    F().editor = e;
}
const std::string& Application::deviceModel() {
    return F().model;
}
const std::string& Application::deviceUniqueIdentifier() {
    // Computed once and kept; setting an empty id makes the next call compute it again.
    if (F().id.empty()) F().id = MachineId();
    return F().id;
}

void Application::SetDeviceModel(std::string m) {
    F().model = std::move(m);
}
void Application::SetDeviceUniqueIdentifier(std::string id) {
    F().id = std::move(id);
}
bool Application::runInBackground() {
    return F().runInBackground;
}
void Application::SetRunInBackground(bool on) {
    F().runInBackground = on;
}
const std::string& Application::version() {
    return F().version;
}
void Application::SetVersion(std::string v) {
    F().version = std::move(v);
}
const std::string& Application::identifier() {
    return F().identifier;
}
void Application::SetIdentifier(std::string id) {
    F().identifier = std::move(id);
}
bool Application::isPaused() {
    World* w = World::current();
    return w && w->isPaused();
}
bool Application::isFocused() {
    World* w = World::current();
    // Without a world the application counts as focused, and as not paused.
    return !w || w->isFocused();
}
void Application::Quit() {
    if (World* w = World::current()) w->Quit();
}

int Screen::width() {
    return F().width;
}
int Screen::height() {
    return F().height;
}
void Screen::SetResolution(int w, int h) {
    // Both sizes must be positive, else neither changes: (800, 0) keeps the old width too.
    if (w > 0 && h > 0) F().width = w, F().height = h;
}
int Screen::sleepTimeout() {
    return F().sleepTimeout;
}
void Screen::SetSleepTimeout(int v) {
    F().sleepTimeout = v;
}
float Screen::dpi() {
    return 326.0f;
}

}  // namespace engine
