/*
 * Prepares the folded text and skip table that findIn() searches with, and compares the rest of a
 * window once its last byte has matched.
 */
#include "vpn/BytePattern.h"

#include <algorithm>
#include <limits>

namespace {

// Longer patterns keep the largest skip an entry holds; the search stays correct, it only moves in
// shorter steps.
unsigned char clampedSkip(std::size_t skip)
{
    return static_cast<unsigned char>(std::min<std::size_t>(skip, std::numeric_limits<unsigned char>::max()));
}

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

} // namespace

BytePattern::BytePattern(std::string_view text, Qt::CaseSensitivity cs)
    : text_(text)
    , caseless_(cs == Qt::CaseInsensitive)
{
    if (caseless_)
        std::transform(text_.begin(), text_.end(), text_.begin(), lowerAscii);
    const std::size_t length = text_.size();
    skip_.fill(clampedSkip(length));
    // The last byte is left out, since its skip would be 0 and the search would stall. Later
    // positions overwrite earlier ones, keeping the shortest skip: "abcab" gives c 2, b 3, a 1 and
    // other bytes 5.
    for (std::size_t i = 0; i + 1 < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(text_[i]);
        skip_[c] = clampedSkip(length - 1 - i);
        // findIn() looks up the line's unfolded byte, so the capital needs the same entry.
        if (caseless_ && c >= 'a' && c <= 'z')
            skip_[c - ('a' - 'A')] = skip_[c];
    }
}

bool BytePattern::matchesBefore(const char* from, std::size_t count) const
{
    if (!caseless_)
        return std::memcmp(from, text_.data(), count) == 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (fold(static_cast<unsigned char>(from[i])) != static_cast<unsigned char>(text_[i]))
            return false;
    }
    return true;
}
