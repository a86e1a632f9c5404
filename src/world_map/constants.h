#pragma once
// Default bounds of a map, in tiles and in blocks.
namespace MRV {

class Constants {
  public:
    static constexpr int MaxHeight = 1000;
    static constexpr int MaxWidth = 1000;
};

}  // namespace MRV
