/*
 * Spins a picture by timer: each tick advances the angle and requests a repaint, which draws the
 * pixmap turned about its own centre.
 */
#include "ui/RotateWidget.h"

#include <QPainter>

namespace {
const int kTickMs = 10;
const int kStepDegrees = 2;
} // namespace

RotateWidget::RotateWidget(const QString& image, QWidget* parent)
    : QWidget(parent)
{
    const QSize size = parent ? parent->size() : QSize();
    resize(size);
    move(0, 0);
    // Scaled once here, so a tick only changes the angle.
    pixmap_ = QPixmap(image);
    if (!pixmap_.isNull())
        pixmap_ = pixmap_.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
    angle_ = 0;
    connect(&timer_, &QTimer::timeout, this, &RotateWidget::rotate_disc);
    timer_.start(kTickMs);
    show();
}

void RotateWidget::rotate_disc()
{
    angle_ += kStepDegrees;
    // 358 steps to 360, which wraps to 0, so a turn takes 180 ticks.
    if (angle_ >= 360)
        angle_ = 0;
    update();
}

void RotateWidget::paintEvent(QPaintEvent*)
{
    if (pixmap_.isNull())
        return;
    QPainter painter(this);
    const qreal halfWidth = pixmap_.width() / 2.0;
    const qreal halfHeight = pixmap_.height() / 2.0;
    // Transforms reach the pixmap in reverse order: its centre goes to the origin, turns there and
    // is moved back.
    painter.translate(halfWidth, halfHeight);
    painter.rotate(angle_);
    painter.translate(-halfWidth, -halfHeight);
    painter.drawPixmap(0, 0, pixmap_);
}
