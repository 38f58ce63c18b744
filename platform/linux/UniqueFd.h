#pragma once

#include <unistd.h>

// Owns a file descriptor and closes it when it goes, so that no early return leaks one.
class UniqueFd
{
public:
    explicit UniqueFd(int fd)
        : fd_(fd)
    { }
    ~UniqueFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};
