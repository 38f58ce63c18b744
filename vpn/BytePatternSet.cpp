#include "vpn/BytePatternSet.h"

#include <algorithm>
#include <cstring>
#include <limits>

int BytePatternSet::add(std::string_view text, Qt::CaseSensitivity cs)
{
    if (patterns_.size() == kMaxPatterns)
        return -1;
    Pattern pattern { std::string(text), cs == Qt::CaseInsensitive };
    if (pattern.caseless) {
        for (char& c : pattern.text)
            c = char(fold(static_cast<unsigned char>(c)));
    }
    patterns_.push_back(std::move(pattern));
    // A set is filled once and then searched for every line: the tables are simply made again.
    build();
    return int(patterns_.size()) - 1;
}

// The window is the shortest pattern's length, and every pattern is known by its first window's worth
// of bytes. Tables are indexed by the folded byte: a case-sensitive pattern's bytes fold too, which can
// only shorten a skip, never lengthen it past an occurrence.
void BytePatternSet::build()
{
    window_ = 0;
    emptyPatterns_ = 0;
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::size_t length = patterns_[i].text.size();
        if (length == 0)
            emptyPatterns_ |= Found(1) << i;
        else if (window_ == 0 || length < window_)
            window_ = length;
    }
    const unsigned char widest = static_cast<unsigned char>(
        std::min<std::size_t>(window_, std::numeric_limits<unsigned char>::max()));
    skip_.fill(widest);
    endingWith_.fill(0);
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::string& text = patterns_[i].text;
        if (text.empty())
            continue;
        for (std::size_t k = 0; k + 1 < window_; ++k) {
            const unsigned char c = fold(static_cast<unsigned char>(text[k]));
            const std::size_t shift = window_ - 1 - k;
            if (shift < skip_[c])
                skip_[c] = static_cast<unsigned char>(shift);
        }
        endingWith_[fold(static_cast<unsigned char>(text[window_ - 1]))] |= Found(1) << i;
    }
}

bool BytePatternSet::matchesAt(const Pattern& pattern, const unsigned char* at, std::size_t room)
{
    const std::size_t length = pattern.text.size();
    if (length > room)
        return false;
    const unsigned char* const text = reinterpret_cast<const unsigned char*>(pattern.text.data());
    if (!pattern.caseless)
        return std::memcmp(at, text, length) == 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (fold(at[i]) != text[i])
            return false;
    }
    return true;
}
