#include "core/FittingMessageBox.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

FittingMessageBox::FittingMessageBox(QWidget* parent)
    : QMessageBox(parent)
{ }

bool FittingMessageBox::event(QEvent* event)
{
    // QMessageBox sizes itself when it is shown and on every layout request, each time with its
    // text unwrapped; the limit is applied after it.
    const bool result = QMessageBox::event(event);
    if (event->type() == QEvent::Show)
        fitWidth(true);
    else if (event->type() == QEvent::LayoutRequest)
        fitWidth(false);
    return result;
}

void FittingMessageBox::fitWidth(bool recentre)
{
    auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !layout() || width() <= qMin(windowLimit(), screenLimit()))
        return;
    label->setWordWrap(true);
    // Not narrower than the wrapped text allows (a long word), and never wider than the screen.
    const int target = qMin(qMax(windowLimit(), layout()->totalMinimumSize().width()), screenLimit());
    const int excess = width() - target;
    if (excess > 0) {
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(target)
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(target, height);
        if (recentre)
            placeAgain(excess);
    }
    // Changing the wrap asked for another layout pass, which would size the box anew, and so on.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

// The box was placed for its unwrapped width: it is centred again over its window (or over the
// spot it was given), and kept on the screen.
void FittingMessageBox::placeAgain(int excess)
{
    const int frameWidth = frameGeometry().width();
    int left = x() + excess / 2;
    if (parentWidget()) {
        const QRect window = parentWidget()->window()->frameGeometry();
        left = window.left() + (window.width() - frameWidth) / 2;
    }
    if (const QScreen* shownOn = screen()) {
        const QRect available = shownOn->availableGeometry();
        left = qBound(available.left(), left, available.right() + 1 - frameWidth);
    }
    move(left, y());
}

int FittingMessageBox::windowLimit() const
{
    return parentWidget() ? parentWidget()->window()->width() : QWIDGETSIZE_MAX;
}

int FittingMessageBox::screenLimit() const
{
    const QScreen* shownOn = screen();
    if (!shownOn)
        return QWIDGETSIZE_MAX;
    return shownOn->availableGeometry().width() - (frameGeometry().width() - width());
}
