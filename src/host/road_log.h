#pragma once
// What the demo scripts report as they walk the road (launcher, updater dialogs, game start), kept in
// order so that `mrv demo` can print a summary and tests can check the road. Main thread only.
#include <string>
#include <vector>

namespace mrv {

struct RoadNote {
    std::string kind;  // "launcher", "target", "dialog", "answer", "status", "finish", "game", "hotfix"
    std::string text;
    int frame = 0;
};

class RoadLog {
  public:
    // Logs the note as an information line and keeps it.
    static void Note(const std::string& kind, const std::string& text);
    static const std::vector<RoadNote>& Notes();
    static void Clear();
    // Whether a note of this kind whose text contains `part` was made.
    static bool Has(const std::string& kind, const std::string& part = {});
    static int Count(const std::string& kind, const std::string& part = {});
    // Notes kept at most; a script that reports every frame must not grow memory without bound.
    static constexpr size_t kMaxNotes = 10000;
};

}  // namespace mrv
