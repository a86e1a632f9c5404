#pragma once
// A sequence held in chunks of a few hundred items, so an insert or erase anywhere moves one chunk's items
// (plus one number per chunk), not everything after it; reaching an item by index is a binary search over
// the chunks. The scroll lists keep their entries in one, so inserting above the view costs the same at
// 1,000 entries as at 100,000.
#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

template <class T>
class ChunkedList {
  public:
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t i) {
        auto [c, at] = Locate(i);
        return chunks_[c][at];
    }
    const T& operator[](size_t i) const {
        auto [c, at] = Locate(i);
        return chunks_[c][at];
    }

    void push_back(T value) { insert(size_, std::move(value)); }

    // Inserts before index i (i == size() appends).
    void insert(size_t i, T value) {
        if (chunks_.empty()) chunks_.emplace_back().reserve(kChunk);
        size_t c = chunks_.size() - 1, at = chunks_.back().size();
        if (i < size_) std::tie(c, at) = Locate(i);
        auto& chunk = chunks_[c];
        chunk.insert(chunk.begin() + std::ptrdiff_t(at), std::move(value));
        ++size_;
        if (chunk.size() >= 2 * kChunk) {
            // Split in halves: both keep room to grow without another split soon.
            std::vector<T> tail(std::make_move_iterator(chunk.begin() + std::ptrdiff_t(kChunk)),
                                std::make_move_iterator(chunk.end()));
            chunk.resize(kChunk);
            chunks_.insert(chunks_.begin() + std::ptrdiff_t(c) + 1, std::move(tail));
        }
        Touched(c);
    }

    void erase(size_t i) {
        auto [c, at] = Locate(i);
        auto& chunk = chunks_[c];
        chunk.erase(chunk.begin() + std::ptrdiff_t(at));
        --size_;
        if (chunk.empty()) chunks_.erase(chunks_.begin() + std::ptrdiff_t(c));
        Touched(c);
    }

    void clear() {
        chunks_.clear();
        firsts_.clear();
        size_ = 0;
        valid_ = 0;
    }

    template <class F>
    void ForEach(F&& f) const {
        for (const auto& chunk : chunks_)
            for (const auto& item : chunk) f(item);
    }

  private:
    static constexpr size_t kChunk = 256;

    void Touched(size_t c) { valid_ = std::min(valid_, c); }

    // The chunk holding index i (< size()) and the place in it.
    std::pair<size_t, size_t> Locate(size_t i) const {
        if (valid_ < chunks_.size()) {
            firsts_.resize(chunks_.size());
            size_t first = valid_ == 0 ? 0 : firsts_[valid_ - 1] + chunks_[valid_ - 1].size();
            for (size_t c = valid_; c < chunks_.size(); ++c) {
                firsts_[c] = first;
                first += chunks_[c].size();
            }
            valid_ = chunks_.size();
        }
        firsts_.resize(chunks_.size());
        const size_t c = size_t(std::upper_bound(firsts_.begin(), firsts_.end(), i) - firsts_.begin()) - 1;
        return {c, i - firsts_[c]};
    }

    std::vector<std::vector<T>> chunks_;
    mutable std::vector<size_t> firsts_;  // index of each chunk's first item, right below chunk valid_
    mutable size_t valid_ = 0;
    size_t size_ = 0;
};
