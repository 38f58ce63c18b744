#pragma once

#include <Qt>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Several byte strings looked for in one pass over a line: which of them occur anywhere in it.
// OpenVPN's log lines are each tested for a handful of texts; one walk through the line replaces a
// search per text. The walk moves a window as long as the shortest pattern and looks at the window's
// last two bytes: a table built from every pattern's start tells how far the window may move without
// passing a place where a pattern starts (Wu and Manber's rule). Two bytes rather than one, as
// single letters and digits occur in nearly every pattern and would allow only short moves.
// Each pattern keeps its own letter case rule; caseless ones ignore ASCII letter case only.
class BytePatternSet
{
public:
    static constexpr int kMaxPatterns = 32;
    using Found = std::uint32_t; // bit i: pattern i occurs

    // Returns the new pattern's index, or -1 when the set is full.
    int add(std::string_view text, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    Found foundIn(std::string_view line) const
    {
        const std::size_t length = line.size();
        Found found = emptyPatterns_;
        if (window_ == 0 || length < window_)
            return found;
        const unsigned char* const text = reinterpret_cast<const unsigned char*>(line.data());
        for (std::size_t at = 0; at + window_ <= length;) {
            const unsigned char* const last = text + at + window_ - 1;
            const unsigned key = block_ == 2 ? keyOf(last[-1], last[0]) : fold(last[0]);
            if (const unsigned char shift = shift_[key]) {
                at += shift;
                continue;
            }
            Found candidates = endingWith_[key] & ~found;
            while (candidates != 0) {
                const int index = __builtin_ctz(candidates);
                candidates &= candidates - 1;
                if (matchesAt(patterns_[std::size_t(index)], text + at, length - at))
                    found |= Found(1) << index;
            }
            if (found == all_)
                break;
            ++at;
        }
        return found;
    }

private:
    static constexpr std::size_t kKeys = 4096;
    struct Pattern
    {
        std::string text; // lower case when caseless
        bool caseless = false;
    };
    static unsigned char fold(unsigned char c)
    {
        return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + 32) : c;
    }
    // Two folded bytes to a table entry. Bytes that share an entry only make moves shorter.
    static unsigned keyOf(unsigned char first, unsigned char second)
    {
        return ((unsigned(fold(first)) << 5) ^ fold(second)) & (kKeys - 1);
    }
    static bool matchesAt(const Pattern& pattern, const unsigned char* at, std::size_t room);
    void build();

    std::vector<Pattern> patterns_;
    Found emptyPatterns_ = 0;
    Found all_ = 0;
    std::size_t window_ = 0; // the shortest non-empty pattern's length
    std::size_t block_ = 1; // bytes looked at per window: 2, or 1 when a pattern has a single byte
    // By the key of the window's last bytes: how far the window may move (0: a pattern may start at
    // the window), and which patterns' first window ends in them.
    std::array<unsigned char, kKeys> shift_ {};
    std::array<Found, kKeys> endingWith_ {};
};
