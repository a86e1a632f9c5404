#pragma once
// Where the entries of a linear list lie along its axis: entry i starts at pad + the sum over the entries
// before it of (size + gap). Blocked prefix sums: the sizes sit in chunks, each with its entries' offsets
// from the chunk's start, and the chunks' own starts are summed over the chunks; a change recomputes one
// chunk and the short list of chunk starts, so it costs the same at any length.
#include <cstddef>
#include <vector>

class EntryOffsets {
  public:
    size_t size() const { return size_; }
    void Clear();
    void Insert(size_t index, const std::vector<float>& sizes);
    void Erase(size_t index, size_t count);
    void Set(size_t index, float size);
    // The padding before the first entry and the gap after each; a change moves every entry.
    void SetSpacing(double pad, double gap);

    // Where entry i begins; Start(size()) lies past the last entry's gap.
    double Start(size_t i) const;
    // Index of the first entry whose far edge (the farthest of it and every entry before it, so the
    // order holds even when a negative size or gap folds entries back) is at or beyond pos; size() when
    // there is none.
    size_t FirstReaching(double pos) const;

  private:
    static constexpr size_t kChunk = 256;
    struct Chunk {
        std::vector<float> sizes;
        std::vector<double> starts;  // from the chunk's start
        std::vector<double> reach;   // farthest edge of entries 0..i of the chunk, from its start
        double length = 0;           // sum of (size + gap)
        bool dirty = true;
    };
    void Touched(size_t c);
    // Brings the chunks and the chunk starts up to date.
    void Update() const;
    // The chunk of entry i (< size()) and the place in it.
    std::pair<size_t, size_t> Locate(size_t i) const;

    mutable std::vector<Chunk> chunks_;
    mutable std::vector<size_t> first_;  // index of each chunk's first entry
    mutable std::vector<double> start_;  // where each chunk begins
    mutable std::vector<double> reach_;  // farthest edge of every entry up to the end of each chunk
    mutable size_t clean_ = 0;           // chunk-level values right below this chunk
    size_t size_ = 0;
    double pad_ = 0, gap_ = 0;
};
