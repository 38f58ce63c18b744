/*
 * Turns a left-button drag into moves of the target window: a press stores the cursor's offset
 * from the window's frame, and later moves subtract it again.
 */
#include "ui/MovableWidget.h"

#include "core/Version.h"

#include <QMouseEvent>

MovableWidget::MovableWidget(QWidget* parent)
    : QWidget(parent)
{
    ui.setupUi(this);
    dragOffset_ = QPoint(0, 0);
    dragging_ = false;
    ui.lbAppName->setText(QStringLiteral("%1 %2").arg(QStringLiteral("Vantrel"), kAppVersion));
    connect(ui.pbClose, &QPushButton::clicked, this, &MovableWidget::closeClick);
    connect(ui.pbMinimize, &QPushButton::clicked, this, &MovableWidget::hideClick);
}

MovableWidget::~MovableWidget() = default;

void MovableWidget::setMoveTarget(QWidget* target)
{
    // Only the pointer is kept, so the target must stay alive while drags can reach it.
    moveTarget_ = target;
}

QWidget* MovableWidget::target()
{
    return moveTarget_ ? moveTarget_ : this;
}

void MovableWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press at (500, 300) on a window at (480, 290) stores (20, 10); dragging to (600, 400) then
    // moves it to (580, 390).
    dragOffset_ = event->globalPos() - target()->frameGeometry().topLeft();
    dragging_ = true;
    event->accept();
}

void MovableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && dragging_)
        dragging_ = false;
}

void MovableWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !dragging_)
        return;
    target()->move(event->globalPos() - dragOffset_);
    event->accept();
}
