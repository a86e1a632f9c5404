#pragma once
// The resource map "res_map.txt": name,md5,size[,flag] per line. The table keeps the order of the lines
// (the updaters walk it in that order) and finds entries by name.
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assetbundles/download_item.h"

namespace mrv {

class ResMap {
  public:
    // False (nothing added) when the name is already there.
    bool Add(DownloadItem item);
    const DownloadItem* Find(std::string_view name) const;
    // False when the name is not there; the other entries keep their order.
    bool Remove(std::string_view name);
    bool ContainsKey(std::string_view name) const { return Find(name) != nullptr; }
    std::size_t Count() const { return items_.size(); }
    void Clear();
    const std::vector<DownloadItem>& Items() const { return items_; }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

  private:
    std::vector<DownloadItem> items_;
    std::unordered_map<std::string, std::size_t> index_;
};

// Reads `text` into `out` (which is not cleared). A size or flag that is not a number, or a repeated name,
// stops the reading: the entries before it stay, the error is logged and false returned.
bool ReadResMap(std::string_view text, ResMap& out, std::string* error = nullptr);

// One "name,md5,size,flag\n" line per entry, in order.
std::string WriteResMap(const ResMap& map);

}  // namespace mrv
