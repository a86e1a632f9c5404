#pragma once
// Scene components of the map that carry no behaviour of their own.
#include <string>

#include "engine/scene/behaviour.h"

namespace MRV {

class MapActor : public engine::Behaviour {
  public:
    void LoadMap(const std::string&) {}
};

class PlayerGrid : public engine::Behaviour {};

}  // namespace MRV
