#pragma once

#include <QString>

// A small tmpfs mounted over a folder, so that a test can fill a disk or make it read-only for
// real, even as root. The mounts live in a mount namespace of the test program's own: no other
// process sees them, and they vanish with the program however it ends.
class TmpfsMount
{
public:
    // Moves the program into a mount namespace of its own. Call it before any thread starts (a
    // static initialiser does); false where the system does not allow it (not root, a container).
    static bool enterPrivateNamespace();
    static bool inPrivateNamespace();

    ~TmpfsMount() { unmount(); }

    // Mounts an empty tmpfs of the given size over the folder (created when missing).
    bool mount(const QString& folder, qint64 bytes, QString* error);
    bool remountReadOnly(QString* error);
    // Fills the tmpfs until not one more block fits; the filler file is returned.
    QString fill();
    void unmount();
    QString folder() const { return folder_; }

private:
    QString folder_;
    qint64 bytes_ = 0;
};
