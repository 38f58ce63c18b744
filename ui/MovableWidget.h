#pragma once

#include "ui_MovableWidget.h"

#include <QPoint>
#include <QWidget>

// A title bar for a frameless window: close and minimise buttons, the application name and
// version, and a left-button drag that moves the target window.
class MovableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MovableWidget(QWidget* parent = nullptr);
    ~MovableWidget() override;

    void setMoveTarget(QWidget* target);

    Ui::MovableWidget ui;

signals:
    void closeClick();
    void hideClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QWidget* target();

    QWidget* moveTarget_ = nullptr;
    QPoint dragOffset_;
    bool dragging_ = false;
};
