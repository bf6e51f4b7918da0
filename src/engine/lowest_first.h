// A set of free indices that always hands out the lowest one, in constant time for the patterns
// the scheduler sees: a bit per index, and a summary bit per 64 indices with any free.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

namespace tv {

class LowestFirst {
public:
    // Number of indices known, free or not.
    std::uint32_t size() const { return size_; }

    // Appends `count` indices, free or taken.
    void extend(std::uint32_t count, bool free) {
        const std::uint32_t end = size_ + count;
        words_.resize((end + 63) / 64, 0);
        summary_.resize((words_.size() + 63) / 64, 0);
        if (free)
            for (std::uint32_t i = size_; i < end; ++i) give(i);
        size_ = end;
    }

    // Takes the lowest free index; false when none is free.
    bool take(std::uint32_t& index) {
        while (hint_ < summary_.size() && summary_[hint_] == 0) ++hint_;
        if (hint_ == summary_.size()) return false;
        const std::size_t w =
            hint_ * 64 + static_cast<std::size_t>(std::countr_zero(summary_[hint_]));
        std::uint64_t& word = words_[w];
        index =
            static_cast<std::uint32_t>(w * 64 + static_cast<std::size_t>(std::countr_zero(word)));
        word &= word - 1;
        if (word == 0) summary_[hint_] &= ~(std::uint64_t{1} << (w & 63));
        return true;
    }

    void give(std::uint32_t index) {
        const std::size_t w = index / 64;
        if (words_[w] == 0) summary_[w / 64] |= std::uint64_t{1} << (w & 63);
        words_[w] |= std::uint64_t{1} << (index & 63);
        hint_ = std::min(hint_, w / 64);
    }

    void clear() {
        words_.clear();
        summary_.clear();
        hint_ = 0;
        size_ = 0;
    }

private:
    std::vector<std::uint64_t> words_;    // bit set: free
    std::vector<std::uint64_t> summary_;  // bit set: that word has a free index
    std::size_t hint_ = 0;                // no summary word below it has a bit set
    std::uint32_t size_ = 0;
};

}  // namespace tv
