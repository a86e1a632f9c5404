/*
 * Holds entry sizes in chunks and turns them into positions on demand. Edits change only the
 * sizes, mark the chunk dirty and lower clean_; the next query runs Update, which recomputes dirty
 * chunks and the chunk-level arrays from clean_ on. Offsets inside a chunk count from its own
 * start, so a change before it leaves them valid.
 */
#include "ui/scroll_list/entry_offsets.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {
// Starting the running maximum here rather than at 0 lets an edge at a negative position count.
constexpr double kNone = -std::numeric_limits<double>::infinity();
}

void EntryOffsets::Clear() {
    chunks_.clear();
    first_.clear();
    start_.clear();
    reach_.clear();
    clean_ = 0;
    size_ = 0;
}

// After Erase drops the last chunk, c equals the chunk count; then there is nothing to mark dirty.
void EntryOffsets::Touched(size_t c) {
    if (c < chunks_.size()) chunks_[c].dirty = true;
    clean_ = std::min(clean_, c);
}

std::pair<size_t, size_t> EntryOffsets::Locate(size_t i) const {
    Update();
    // The chunk before the first one that begins after i holds it: with firsts 0, 256, 512, index
    // 300 gives chunk 1, place 44. Callers check i < size_, since an empty list would underflow
    // here.
    const size_t c = size_t(std::upper_bound(first_.begin(), first_.end(), i) - first_.begin()) - 1;
    return {c, i - first_[c]};
}

void EntryOffsets::Insert(size_t index, const std::vector<float>& sizes) {
    if (sizes.empty()) return;
    index = std::min(index, size_);
    if (chunks_.empty()) chunks_.emplace_back();
    size_t c = chunks_.size() - 1, at = chunks_.back().sizes.size();
    if (index < size_) std::tie(c, at) = Locate(index);
    auto& s = chunks_[c].sizes;
    s.insert(s.begin() + std::ptrdiff_t(at), sizes.begin(), sizes.end());
    size_ += sizes.size();
    Touched(c);
    if (s.size() < 2 * kChunk) return;
    // Cut the grown chunk into chunks of kChunk (the last takes the rest).
    std::vector<float> all = std::move(s);
    std::vector<Chunk> parts;
    for (size_t from = 0; from < all.size(); from += kChunk) {
        // A remainder under 2 * kChunk stays whole, so no tiny chunk is left: 600 sizes become 256
        // and 344.
        const size_t to = all.size() - from < 2 * kChunk ? all.size() : from + kChunk;
        Chunk part;
        part.sizes.assign(all.begin() + std::ptrdiff_t(from), all.begin() + std::ptrdiff_t(to));
        parts.push_back(std::move(part));
        if (to == all.size()) break;
    }
    chunks_.erase(chunks_.begin() + std::ptrdiff_t(c));
    chunks_.insert(chunks_.begin() + std::ptrdiff_t(c), std::make_move_iterator(parts.begin()),
                   std::make_move_iterator(parts.end()));
}

void EntryOffsets::Erase(size_t index, size_t count) {
    // Later entries slide down to index, so it stays put while count shrinks. Erasing 20 at 250
    // from two chunks of 256 takes 6, then 14 from the next.
    while (count > 0 && index < size_) {
        auto [c, at] = Locate(index);
        auto& s = chunks_[c].sizes;
        const size_t n = std::min(count, s.size() - at);
        s.erase(s.begin() + std::ptrdiff_t(at), s.begin() + std::ptrdiff_t(at + n));
        size_ -= n;
        count -= n;
        if (s.empty()) chunks_.erase(chunks_.begin() + std::ptrdiff_t(c));
        Touched(c);
    }
}

void EntryOffsets::Set(size_t index, float size) {
    if (index >= size_) return;
    auto [c, at] = Locate(index);
    chunks_[c].sizes[at] = size;
    Touched(c);
}

void EntryOffsets::SetSpacing(double pad, double gap) {
    if (pad == pad_ && gap == gap_) return;
    pad_ = pad;
    gap_ = gap;
    for (auto& chunk : chunks_) chunk.dirty = true;
    clean_ = 0;
}

void EntryOffsets::Update() const {
    const size_t n = chunks_.size();
    // Dropping the last chunk can leave clean_ equal to n; only the length of first_ then shows
    // the stale tail to cut off.
    if (clean_ >= n && first_.size() == n) return;
    first_.resize(n);
    start_.resize(n);
    reach_.resize(n);
    size_t first = clean_ > 0 ? first_[clean_ - 1] + chunks_[clean_ - 1].sizes.size() : 0;
    double start = clean_ > 0 ? start_[clean_ - 1] + chunks_[clean_ - 1].length : pad_;
    double reach = clean_ > 0 ? reach_[clean_ - 1] : kNone;
    for (size_t c = clean_; c < n; ++c) {
        Chunk& chunk = chunks_[c];
        if (chunk.dirty) {
            const size_t k = chunk.sizes.size();
            chunk.starts.resize(k);
            chunk.reach.resize(k);
            double at = 0, far = kNone;
            for (size_t i = 0; i < k; ++i) {
                chunk.starts[i] = at;
                // Sizes 30 and 10 with gap -25 start at 0 and 5; the second ends at 15, yet its
                // reach stays 30, which keeps the array sorted for binary search.
                far = std::max(far, at + chunk.sizes[i]);
                chunk.reach[i] = far;
                at += chunk.sizes[i] + gap_;
            }
            chunk.length = at;
            chunk.dirty = false;
        }
        first_[c] = first;
        start_[c] = start;
        reach = std::max(reach, chunk.reach.empty() ? kNone : start + chunk.reach.back());
        reach_[c] = reach;
        first += chunk.sizes.size();
        start += chunk.length;
    }
    clean_ = n;
}

double EntryOffsets::Start(size_t i) const {
    Update();
    // Pad 3, sizes 10 and 20, gap 5: Start(2) is 43, trailing gap included.
    if (i >= size_) return chunks_.empty() ? pad_ : start_.back() + chunks_.back().length;
    auto [c, at] = Locate(i);
    return start_[c] + chunks_[c].starts[at];
}

size_t EntryOffsets::FirstReaching(double pos) const {
    Update();
    const size_t c = size_t(std::lower_bound(reach_.begin(), reach_.end(), pos) - reach_.begin());
    if (c == chunks_.size()) return size_;
    // Entries before this chunk all end before pos; inside it the chunk's own running maximum decides.
    const auto& r = chunks_[c].reach;
    const double base = start_[c];
    auto it = std::partition_point(r.begin(), r.end(), [&](double far) { return base + far < pos; });
    return first_[c] + std::min(size_t(it - r.begin()), r.size() - 1);
}
