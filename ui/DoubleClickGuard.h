#pragma once

#include <QObject>
#include <QPointer>

// The second click of a double click belongs to the widget its first click pressed. When that
// press changed the page (a location chosen on the press brings the connect page up at once),
// Qt hands the double click to whatever widget is under the pointer now, which takes it for a
// press of its own: the connect button would cancel the connection just started. Installed on
// the application, this guard drops a double click that lands on another widget than the first
// press; a double click on one and the same widget goes through unchanged.
class DoubleClickGuard : public QObject
{
    Q_OBJECT
public:
    explicit DoubleClickGuard(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> pressed_; // the widget the last press was delivered to first
    ulong pressTime_ = 0;
};
