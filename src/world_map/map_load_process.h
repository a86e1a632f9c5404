#pragma once
// The loader of one map file: asks the asset bundle manager for the file as a text asset and hands its
// content (text or bytes) or nothing to `onCompleted`.
#include <rapidjson/fwd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace MRV {

class MapLoadProcess : public std::enable_shared_from_this<MapLoadProcess> {
  public:
    // The file's content (text or raw bytes, both as a byte string), or nothing.
    using Content = std::optional<std::string>;
    using Completed = std::function<void(const Content&)>;

    bool isOver = false;
    // Public slots for scripts; the loader never fills them.
    std::shared_ptr<rapidjson::Document> mapData;
    std::vector<uint8_t> bytes;
    Completed onCompleted;

    static std::shared_ptr<MapLoadProcess> Create() { return std::make_shared<MapLoadProcess>(); }

    void LoadMap(const std::string& mapCode);
    void LoadBlocks(const std::string& mapCode);
    void LoadAlpha(const std::string& mapCode);
    void LoadSpotPaths(const std::string& mapCode);
    bool IsDone() const { return isOver; }

    // "MapAttr/{0}..." with the map code in place of {0}.
    static std::string AssetPath(const char* pattern, const std::string& mapCode);

  private:
    enum class Kind { Map, Blocks, Alpha, SpotPaths };
    void Start(Kind kind, const std::string& mapCode);
    void Complete(Kind kind, const std::string& mapCode, const Content& content);
    void Hand(const Content& content);
};

}  // namespace MRV

namespace MRV {

// Tells a load's answer whether it is still wanted: the part is alive and no later load has started.
// A file of an earlier map arriving after a new LoadMap is dropped instead of mixing two maps.
class LoadGuard {
  public:
    LoadGuard() : m_serial(std::make_shared<uint32_t>(0)) {}
    LoadGuard(const LoadGuard&) : LoadGuard() {}
    // Each guard keeps its own serial: assigning one (itself included) changes nothing.
    LoadGuard& operator=(const LoadGuard&) { return *this; }  // NOLINT(bugprone-unhandled-self-assignment)

    std::function<bool()> Begin() {
        const uint32_t serial = ++*m_serial;
        std::weak_ptr<uint32_t> weak = m_serial;
        return [weak, serial] {
            auto s = weak.lock();
            return s && *s == serial;
        };
    }

  private:
    std::shared_ptr<uint32_t> m_serial;
};

}  // namespace MRV
