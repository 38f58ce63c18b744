#pragma once

#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Several byte strings looked for in one pass over a line: which of them occur anywhere in it. OpenVPN's
// log lines are each tested for a handful of texts; one walk through the line replaces a search per
// text. The walk moves a window as long as the shortest pattern and skips by a table built from all
// patterns' starts (Horspool's rule for a set), so no place where a pattern starts is passed over.
// Each pattern keeps its own letter case rule; caseless ones ignore ASCII letter case only.
class BytePatternSet
{
public:
    static constexpr int kMaxPatterns = 32;
    using Found = std::uint32_t; // bit i: pattern i occurs

    // Returns the new pattern's index, or -1 when the set is full.
    int add(std::string_view text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    int count() const { return int(patterns_.size()); }

    Found foundIn(std::string_view line) const
    {
        const std::size_t length = line.size();
        Found found = emptyPatterns_;
        if (window_ == 0 || length < window_)
            return found;
        const unsigned char* const text = reinterpret_cast<const unsigned char*>(line.data());
        const Found all = (patterns_.size() == kMaxPatterns ? ~Found(0) : (Found(1) << patterns_.size()) - 1);
        for (std::size_t at = 0; at + window_ <= length;) {
            const unsigned char last = fold(text[at + window_ - 1]);
            Found candidates = endingWith_[last] & ~found;
            while (candidates != 0) {
                const int index = __builtin_ctz(candidates);
                candidates &= candidates - 1;
                if (matchesAt(patterns_[std::size_t(index)], text + at, length - at))
                    found |= Found(1) << index;
            }
            if (found == all)
                break;
            at += skip_[last];
        }
        return found;
    }

private:
    struct Pattern
    {
        std::string text; // lower case when caseless
        bool caseless = false;
    };
    static unsigned char fold(unsigned char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    }
    static bool matchesAt(const Pattern& pattern, const unsigned char* at, std::size_t room);
    void build();

    std::vector<Pattern> patterns_;
    Found emptyPatterns_ = 0;
    std::size_t window_ = 0; // the shortest non-empty pattern's length
    std::array<unsigned char, 256> skip_ {};
    std::array<Found, 256> endingWith_ {}; // by folded byte: patterns whose window ends in it
};
