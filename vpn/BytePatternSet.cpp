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

// Every pattern is known by its first window's worth of bytes. For each block of bytes in that
// start, the window may move until the block lines up with the start's end; no further. Keys are
// made of folded bytes: a case-sensitive pattern's bytes fold too, which can only shorten a move.
void BytePatternSet::build()
{
    window_ = 0;
    emptyPatterns_ = 0;
    all_ = patterns_.size() == kMaxPatterns ? ~Found(0) : (Found(1) << patterns_.size()) - 1;
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const std::size_t length = patterns_[i].text.size();
        if (length == 0)
            emptyPatterns_ |= Found(1) << i;
        else if (window_ == 0 || length < window_)
            window_ = length;
    }
    block_ = window_ >= 2 ? 2 : 1;
    const std::size_t longest = window_ - block_ + 1; // no block of a start lies in the window
    shift_.fill(static_cast<unsigned char>(
        std::min<std::size_t>(longest, std::numeric_limits<unsigned char>::max())));
    endingWith_.fill(0);
    for (std::size_t i = 0; i < patterns_.size(); ++i) {
        const auto* text = reinterpret_cast<const unsigned char*>(patterns_[i].text.data());
        if (patterns_[i].text.empty())
            continue;
        for (std::size_t end = block_ - 1; end < window_; ++end) {
            const unsigned key = block_ == 2 ? keyOf(text[end - 1], text[end]) : fold(text[end]);
            const std::size_t shift = window_ - 1 - end;
            if (shift < shift_[key])
                shift_[key] = static_cast<unsigned char>(shift);
            if (shift == 0)
                endingWith_[key] |= Found(1) << i;
        }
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
