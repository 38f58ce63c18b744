#pragma once

#include <QApplication>
#include <memory>

// A QApplication of which one instance runs per user and identifier. The first instance listens
// for messages; later ones can hand it a message and learn whether it was taken.
class SingleApplication : public QApplication
{
    Q_OBJECT
public:
    SingleApplication(const QString& id, int& argc, char** argv);
    ~SingleApplication() override;

    // True when another instance with this identifier runs for this user. The first call of the
    // first instance makes it the one that receives messages.
    bool isRunning();
    // True only when a running instance acknowledged the message within the time-out.
    bool sendMessage(const QString& message, int timeoutMs = 5000);

signals:
    void messageReceived(const QString& message);

private:
    class Private;
    std::unique_ptr<Private> d;
};
