// The scroll lists' chunked entries and blocked prefix sums against plain vectors, through random inserts,
// erases and resizes that cross chunk boundaries (chunks split at 512 entries and go when empty).
#include "ui/scroll_list/entry_offsets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "ui/scroll_list/chunked_list.h"

namespace {

// Checks two containers by random editing against a plain copy that is simple enough to trust by
// reading. Plain holds the sizes, padding and gap and sums them anew for each question, while
// EntryOffsets gets the same edits and must give equal answers. A ChunkedList of running numbers
// is edited alongside and compared with a vector. Sizes are compared after each step, positions
// and contents on every seventh, and the whole list is walked once at the end. The generator has a
// fixed seed, so a failing step number can be reached again.
struct Plain {
    std::vector<float> sizes;
    double pad = 0, gap = 0;
    double Start(size_t i) const {
        double at = pad;
        for (size_t j = 0; j < i && j < sizes.size(); ++j) at += sizes[j] + gap;
        return at;
    }
    // Compares pos with the farthest end so far, not with the entry's own end, since a negative
    // size can pull a later end back. With no padding or gap and sizes 10, -5, 3 the ends are 10,
    // 5, 8, so 9 gives entry 0 and 11 gives 3, the entry count.
    size_t FirstReaching(double pos) const {
        double at = pad, far = -std::numeric_limits<double>::infinity();
        for (size_t i = 0; i < sizes.size(); ++i) {
            far = std::max(far, at + sizes[i]);
            if (far >= pos) return i;
            at += sizes[i] + gap;
        }
        return sizes.size();
    }
};

TEST(EntryOffsets, MatchesPlainSumsThroughEdits) {
    std::mt19937 rng(5);
    EntryOffsets offsets;
    ChunkedList<int> list;
    std::vector<int> plainList;
    Plain plain;
    // Sizes are whole numbers (a few negative), so blocked and running sums agree exactly.
    std::uniform_int_distribution<int> size(-20, 200);
    int next = 0;
    for (int step = 0; step < 3000; ++step) {
        const int op = int(rng() % 10);
        // An empty list must take an insert, because the erase and set branches take a remainder
        // by the entry count.
        if (op < 5 || plain.sizes.empty()) {
            const size_t at = rng() % (plain.sizes.size() + 1);
            // Step 0 and each 97th step that inserts add 700 entries at once, more than one chunk
            // holds.
            std::vector<float> added(step % 97 == 0 ? 700 : 1 + rng() % 3);
            for (auto& s : added) s = float(size(rng));
            offsets.Insert(at, added);
            plain.sizes.insert(plain.sizes.begin() + std::ptrdiff_t(at), added.begin(), added.end());
            // This list gains one entry where the sizes gain up to 700, so the position is clamped
            // to its shorter length.
            list.insert(std::min(at, list.size()), next);
            plainList.insert(plainList.begin() + std::ptrdiff_t(std::min(at, plainList.size())), next++);
        } else if (op < 8) {
            const size_t at = rng() % plain.sizes.size();
            const size_t count =
                std::min<size_t>(1 + rng() % (step % 50 == 0 ? 600 : 2), plain.sizes.size() - at);
            offsets.Erase(at, count);
            plain.sizes.erase(plain.sizes.begin() + std::ptrdiff_t(at),
                              plain.sizes.begin() + std::ptrdiff_t(at + count));
            if (!plainList.empty()) {
                const size_t i = at % plainList.size();
                list.erase(i);
                plainList.erase(plainList.begin() + std::ptrdiff_t(i));
            }
        } else if (op < 9) {
            const size_t at = rng() % plain.sizes.size();
            plain.sizes[at] = float(size(rng));
            offsets.Set(at, plain.sizes[at]);
        } else {
            plain.pad = double(rng() % 30);
            // The cast to int comes before the subtraction, as an unsigned 0 - 5 would wrap; the
            // gap runs from -5 to 14.
            plain.gap = double(int(rng() % 20) - 5);
            offsets.SetSpacing(plain.pad, plain.gap);
        }
        ASSERT_EQ(offsets.size(), plain.sizes.size());
        ASSERT_EQ(list.size(), plainList.size());
        if (step % 7 != 0) continue;
        for (size_t i = 0; i <= plain.sizes.size(); i += 1 + plain.sizes.size() / 40)
            ASSERT_EQ(offsets.Start(i), plain.Start(i)) << "step " << step << " entry " << i;
        // The stride above can step over the end position, so it is asked for by itself.
        ASSERT_EQ(offsets.Start(plain.sizes.size()), plain.Start(plain.sizes.size()));
        const double end = plain.Start(plain.sizes.size());
        for (double pos : {-1e9, 0.0, end / 3, end / 2, end - 1, end + 500})
            ASSERT_EQ(offsets.FirstReaching(pos), plain.FirstReaching(pos))
                << "step " << step << " at " << pos;
        for (size_t i = 0; i < plainList.size(); i += 1 + plainList.size() / 30)
            ASSERT_EQ(list[i], plainList[i]);
    }
    std::vector<int> walked;
    list.ForEach([&](int v) { walked.push_back(v); });
    EXPECT_EQ(walked, plainList);
    EXPECT_GT(plain.sizes.size(), 600u);  // the lists grew past several chunks
}

}  // namespace
