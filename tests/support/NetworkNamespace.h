#pragma once

#include <QString>
#include <QStringList>

// A network namespace of its own, reached from this host over a veth pair, for servers that make and
// configure tunnel devices without touching the host's addresses and routes. The namespace and the
// host's end of the pair are named after this process ("vantrel-<pid>-<n>", "vtr<pid>h<n>"), so a
// later run finds and removes what a run that was killed or crashed left (removeLeftovers()). Needs
// root; create() says why when a namespace cannot be made.
class NetworkNamespace
{
public:
    NetworkNamespace() = default;
    NetworkNamespace(const NetworkNamespace&) = delete;
    NetworkNamespace& operator=(const NetworkNamespace&) = delete;
    ~NetworkNamespace() { remove(); }

    // Makes the namespace and the pair on a free /30 of 10.0.0.0/8; false with a reason otherwise.
    bool create(QString* reason);
    // Deletes the namespace (which ends the pair) and the host's end when it is still there.
    void remove();

    QString name() const { return name_; }
    QString hostAddress() const { return hostAddress_; } // the host's end of the pair
    QString innerAddress() const { return innerAddress_; } // the namespace's end, what servers listen on
    // The program and arguments that run program inside the namespace (for QProcess::start).
    QString wrapperProgram() const;
    QStringList wrappedArguments(const QString& program, const QStringList& arguments) const;

    // The first three parts ("10.a.b") of a /24 of 10.0.0.0/8 that no address or route of this host
    // covers and that this process has not handed out before.
    static QString freeNetwork24();
    // Removes namespaces and host links left by runs whose process is gone (and ends what still runs
    // inside those namespaces).
    static void removeLeftovers();

private:
    QString name_;
    QString hostLink_;
    QString hostAddress_;
    QString innerAddress_;
};
