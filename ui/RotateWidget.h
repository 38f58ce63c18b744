#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The ring that turns around the connect button while a connection is being prepared. It covers
// its parent and turns for as long as it exists.
class RotateWidget : public QWidget
{
    Q_OBJECT
public:
    RotateWidget(const QString& image, QWidget* parent);

    int angle() const { return angle_; }
    const QPixmap& pixmap() const { return pixmap_; }

public slots:
    void rotate_disc();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int angle_ = 0;
    QPixmap pixmap_;
    QTimer timer_;
};
