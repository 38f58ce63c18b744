#include "ui/DoubleClickGuard.h"

#include <QMouseEvent>
#include <QWidget>

DoubleClickGuard::DoubleClickGuard(QObject* parent)
    : QObject(parent)
{ }

bool DoubleClickGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The window receives each mouse event before the widget it is meant for: only widgets count.
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        // A press a widget left alone travels on to its parents: the first widget keeps it.
        const bool passedOn = pressed_ && press->timestamp() == pressTime_ && pressed_->isWidgetType()
            && widget->isAncestorOf(static_cast<QWidget*>(pressed_.data()));
        if (!passedOn) {
            pressed_ = watched;
            pressTime_ = press->timestamp();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        const bool sameWidget = pressed_ == watched
            || (pressed_ && pressed_->isWidgetType()
                && widget->isAncestorOf(static_cast<QWidget*>(pressed_.data())));
        return !sameWidget;
    }
    return false;
}
