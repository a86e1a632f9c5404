#pragma once
// Scene components of the map that carry no behaviour of their own.
#include <string>

namespace MRV {

class MapActor {
public:
    void LoadMap(const std::string& mapCode) {}
};

class PlayerGrid {};

}  // namespace MRV
