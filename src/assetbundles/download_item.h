#pragma once
// One line of a resource map: a downloadable file with its digest text, size and download set.
#include <cstdint>
#include <string>

class DownloadItem {
  public:
    DownloadItem() = default;
    DownloadItem(std::string n, std::string m, int32_t s, uint8_t f)
        : name(std::move(n)), md5(std::move(m)), size(s), flag(f) {}

    std::string name;
    std::string md5;
    int32_t size = 0;
    uint8_t flag = 0;  // 1: background set

    bool operator==(const DownloadItem&) const = default;
};
