/*
 * Runs one ping on a pool thread and reports it through a single pingFinished on either path,
 * because PingManager counts these signals, failures included, to tell when its batch has ended.
 */
#include "api/PingWrapper.h"

#include "platform/Ping.h"

namespace {
constexpr int kQuickReplyWaitMs = 300;
constexpr int kReplyWaitMs = 2000;
constexpr int kRunLimitMs = 30000;
} // namespace

PingWrapper::PingWrapper(const QString& id, const QString& host, bool quick, QObject* parent)
    : QObject(parent)
    , id_(id)
    , host_(host)
    , quick_(quick)
{ }

void PingWrapper::run()
{
    // A leading "-" would make the command read the host as an option.
    if (host_.startsWith(QLatin1Char('-'))) {
        emit pingFinished(false, 0, id_, host_);
        return;
    }

    const QByteArray output = Ping::run(host_, quick_ ? kQuickReplyWaitMs : kReplyWaitMs, kRunLimitMs);
    const std::optional<double> time = Ping::replyTime(output);
    // Without a reply time the signal carries false and 0.
    emit pingFinished(time.has_value(), time.value_or(0), id_, host_);
}
