#pragma once

#include <Qt>

#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// A byte string searched for in many short lines. The skip table is built once, so a search moves
// through the line by up to the pattern's length at a time and sets nothing up per call. A caseless
// pattern ignores ASCII letter case without a lower-cased copy of the line.
class BytePattern
{
public:
    explicit BytePattern(std::string_view text = {}, Qt::CaseSensitivity cs = Qt::CaseSensitive);

    bool isEmpty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }

    // The leftmost occurrence in [from, end); nullptr when there is none. An empty pattern is found
    // at once. Horspool's search: compare at the window's last byte, skip by the table entry of the
    // byte there. Inline, as it runs for every line OpenVPN writes.
    const char* findIn(const char* from, const char* end) const
    {
        const std::size_t length = text_.size();
        if (length == 0)
            return from;
        const char* const pattern = text_.data();
        const unsigned char last = static_cast<unsigned char>(pattern[length - 1]);
        while (static_cast<std::size_t>(end - from) >= length) {
            const unsigned char atLast = static_cast<unsigned char>(from[length - 1]);
            if (fold(atLast) == last && matchesBefore(from, length - 1))
                return from;
            from += skip_[atLast];
        }
        return nullptr;
    }
    bool isIn(std::string_view haystack) const
    {
        return findIn(haystack.data(), haystack.data() + haystack.size()) != nullptr;
    }

private:
    unsigned char fold(unsigned char c) const
    {
        return caseless_ && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
    }
    bool matchesBefore(const char* from, std::size_t count) const;

    std::string text_; // lower case when caseless
    bool caseless_ = false;
    // Byte-sized: the table stays in the first-level cache beside the line.
    std::array<unsigned char, 256> skip_ {};
};
