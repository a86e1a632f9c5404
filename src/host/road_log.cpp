/*
 * Keeps notes in the order they were made, in one static list shared by all callers.
 */
#include "host/road_log.h"

#include "core/logger.h"
#include "engine/frame/time.h"

namespace mrv {
namespace {
std::vector<RoadNote> g_notes;
}

void RoadLog::Note(const std::string& kind, const std::string& text) {
    Logger::Log("[{0}] {1}", kind, text);
    // At 10000 notes the oldest 5000 go at once, so the costly shift is rare; counts then cover
    // only what remains.
    if (g_notes.size() >= kMaxNotes) g_notes.erase(g_notes.begin(), g_notes.begin() + kMaxNotes / 2);
    g_notes.push_back({kind, text, engine::Time::frameCount()});
}

const std::vector<RoadNote>& RoadLog::Notes() {
    return g_notes;
}

void RoadLog::Clear() {
    g_notes.clear();
}

int RoadLog::Count(const std::string& kind, const std::string& part) {
    int n = 0;
    // An empty part is found in every text, so it counts by kind alone.
    for (const auto& note : g_notes)
        if (note.kind == kind && note.text.find(part) != std::string::npos) ++n;
    return n;
}

bool RoadLog::Has(const std::string& kind, const std::string& part) {
    return Count(kind, part) > 0;
}

}  // namespace mrv
