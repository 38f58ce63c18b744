#pragma once

// A flag that one thread raises to cut short the blocking waits of another at once: those waits
// poll fd() beside their own descriptor. It stays raised until cleared.
class Interrupter
{
public:
    Interrupter();
    ~Interrupter();
    Interrupter(const Interrupter&) = delete;
    Interrupter& operator=(const Interrupter&) = delete;

    void raise();
    void clear();
    bool isRaised() const;
    // Readable while raised; -1 when it could not be made (then nothing can be interrupted).
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};
